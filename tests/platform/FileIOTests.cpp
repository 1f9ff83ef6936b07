#include "platform/FileIO.h"
#include "platform/UserFacingError.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::TemporaryDirectory;

mode_t modeOf(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(FileIO, WritesAtomicallyWithTheRequestedModeDespiteTheUmask) {
    TemporaryDirectory dir;
    mode_t previous = ::umask(0077);
    FileIO::writeAtomically(dir / "a/b/secret.json", "{}", 0644);
    ::umask(0);
    FileIO::writeAtomically(dir / "open.json", "x");
    ::umask(previous);
    EXPECT_EQ(testing::readFile(dir / "a/b/secret.json"), "{}");
    EXPECT_EQ(modeOf(dir / "a/b/secret.json"), 0644u);
    EXPECT_EQ(modeOf(dir / "open.json"), 0600u);
    // No temporary file is left beside the destination.
    int entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(FileIO, WritesThroughASymbolicLinkSoTheLinkSurvives) {
    TemporaryDirectory dir;
    testing::writeFile(dir / "real/config.json", "old");
    fs::create_directories(dir / "home");
    fs::create_symlink("../real/config.json", dir / "home/config.json");
    FileIO::writeAtomically(dir / "home/config.json", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "home/config.json"));
    EXPECT_EQ(testing::readFile(dir / "real/config.json"), "new");
}

TEST(FileIO, CanReplaceALinkInsteadOfWritingThroughIt) {
    TemporaryDirectory dir;
    testing::writeFile(dir / "elsewhere", "untouched");
    fs::create_symlink(dir / "elsewhere", dir / ".env");
    FileIO::writeAtomically(dir / ".env", "SECRET=1", 0600, FileIO::Links::replace);
    EXPECT_FALSE(fs::is_symlink(dir / ".env"));
    EXPECT_EQ(testing::readFile(dir / ".env"), "SECRET=1");
    EXPECT_EQ(testing::readFile(dir / "elsewhere"), "untouched");
}

TEST(FileIO, UnusedFileNamesNeverReplaceEachOther) {
    TemporaryDirectory dir;
    EXPECT_EQ(FileIO::unusedFileName(dir.path(), "config-1", "json"), dir / "config-1.json");
    testing::writeFile(dir / "config-1.json", "a");
    fs::create_symlink(dir / "gone", dir / "config-1-2.json");
    EXPECT_EQ(FileIO::unusedFileName(dir.path(), "config-1", "json"), dir / "config-1-3.json");
}

TEST(FileIO, OnlyAMissingFileReadsAsAbsent) {
    TemporaryDirectory dir;
    EXPECT_FALSE(FileIO::readIfExists(dir / "missing").has_value());
    fs::create_directories(dir / "folder");
    EXPECT_THROW(FileIO::readIfExists(dir / "folder"), UserFacingError);
    testing::writeFile(dir / "locked", "x");
    ::chmod((dir / "locked").c_str(), 0);
    if (::geteuid() != 0) EXPECT_THROW(FileIO::readIfExists(dir / "locked"), UserFacingError);
}

// Every layer reports a failed file operation in one sentence, and a
// failure to look is never taken for "nothing there".
TEST(FileIO, AFailureToLookIsAnErrorNotAbsence) {
    TemporaryDirectory dir;
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    EXPECT_FALSE(FileIO::exists(dir / "missing"));
    try {
        FileIO::exists(dir / "loop-a");
        ADD_FAILURE() << "a link loop reads as missing";
    } catch (const UserFacingError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not check " + (dir / "loop-a").string() + ": Too many levels of symbolic links.");
    }
    EXPECT_NO_THROW(FileIO::removeAll(dir / "missing"));
    FileIO::removeAll(dir / "loop-a");
    EXPECT_FALSE(fs::is_symlink(dir / "loop-a")) << "the link itself goes, its target is never followed";
}

TEST(FileIO, RefusesTextThatIsNotUTF8) {
    TemporaryDirectory dir;
    testing::writeFile(dir / "bad", std::string("ok \xC3\x28", 5));
    EXPECT_THROW(FileIO::readTextIfExists(dir / "bad"), UserFacingError);
    testing::writeFile(dir / "good", "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(*FileIO::readTextIfExists(dir / "good"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(FileIO, ValidatesUTF8) {
    struct Case { const char* description; std::string text; bool valid; };
    const Case cases[] = {
        {"ascii", "plain", true},
        {"two-byte", "\xC3\xA9", true},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"truncated", "\xE2\x82", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"stray continuation", "\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(FileIO::isValidUTF8(c.text), c.valid);
    }
}

} // namespace
} // namespace velmo
