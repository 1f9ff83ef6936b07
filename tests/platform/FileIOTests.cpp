#include "platform/FileIO.h"
#include "platform/UserFacingError.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::TemporaryDirectory;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

// A writer killed at any point of its write leaves the old text or the new,
// never a part, and after the next write of the file nothing of it.
TEST(FileIO, AWriterKilledAnywhereLeavesAWholeFileAndTheNextWriteLeavesNoTemporary) {
    TemporaryDirectory dir;
    const fs::path file = dir / "config.json";
    // Large enough that a write takes a while, so kills land all through it.
    const std::string first(2 << 20, 'a'), second(2 << 20, 'b');
    FileIO::writeAtomically(file, first);
    std::mt19937 random(20250115);
    for (int round = 0; round < 200; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            try {
                for (bool flip = false;; flip = !flip) FileIO::writeAtomically(file, flip ? first : second);
            } catch (...) {
                ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own in round " << round;
        const std::string text = testing::readFile(file);
        ASSERT_TRUE(text == first || text == second) << "round " << round << ": " << text.size() << " bytes";

        FileIO::writeAtomically(file, second);
        EXPECT_EQ(testing::readFile(file), second);
        ASSERT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.json"}) << "round " << round;
    }
    EXPECT_EQ(modeOf(file), 0600u);
}

// What a writer killed between naming its temporary and the rename leaves
// (or, where the file system cannot write a file without a name, one
// killed while writing): the next write into the folder removes it,
// whichever file of the folder it was meant for (a timestamped backup is
// never written again), and nothing else.
TEST(FileIO, TheNextWriteIntoTheFolderRemovesOnlyWritersStaleTemporaries) {
    TemporaryDirectory dir;
    const std::vector<std::string> stale{".config.json.tmp-abcdefghij", ".config.json.tmp-0123456789",
                                         ".other.json.tmp-abcdefghij",
                                         ".config-20250115-101112-131.json.tmp-k2j4h6g8f0"};
    const std::vector<std::string> others{".config.json.tmp-short",  ".config.json.tmp-ABCDEFGHIJ",
                                          ".config.json.tmp-abcdefghijk", "config.json.tmp-abcdefghij",
                                          "..tmp-abcdefghij",        ".config.json.tmp-abcdefghi-"};
    for (const auto& name : stale) testing::writeFile(dir / name, "half a file");
    for (const auto& name : others) testing::writeFile(dir / name, "not ours to remove");
    // Only files: a folder or a link of that pattern is nobody's leftover.
    fs::create_directory(dir / ".folder.tmp-abcdefghij");
    fs::create_symlink(dir / "config.json", dir / ".link.tmp-abcdefghij");
    testing::writeFile(dir / "nested/.config.json.tmp-abcdefghij", "another folder's");
    FileIO::writeAtomically(dir / "config.json", "{}");

    std::vector<std::string> expected = others;
    for (const char* name : {"config.json", ".folder.tmp-abcdefghij", ".link.tmp-abcdefghij", "nested"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(testing::readFile(dir / "config.json"), "{}");
    EXPECT_TRUE(fs::exists(dir / "nested/.config.json.tmp-abcdefghij"));
}

// A replacement written ahead changes nothing until its commit, and one
// dropped uncommitted leaves nothing; files of megabytes are replaced the
// same way, the old one still whole for whoever had it open.
TEST(FileIO, APendingReplacementTakesThePlaceOnlyAtItsCommit) {
    TemporaryDirectory dir;
    for (const std::size_t size : {std::size_t{2}, std::size_t{3} * 1024 * 1024}) {
        SCOPED_TRACE(size);
        const fs::path file = dir / "config.json";
        const std::string old(size, 'o');
        const std::string next(size + 1, 'n');
        FileIO::writeAtomically(file, old);
        const int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        { FileIO::PendingReplacement dropped = FileIO::prepareReplacement(file, "never"); }
        FileIO::PendingReplacement pending = FileIO::prepareReplacement(file, next, 0640);
        EXPECT_EQ(testing::readFile(file), old);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.json"});
        std::move(pending).commit();

        EXPECT_EQ(testing::readFile(file), next);
        EXPECT_EQ(modeOf(file), 0640u);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.json"});
        std::string kept(size, '\0');
        EXPECT_EQ(::pread(reader, kept.data(), kept.size(), 0), static_cast<ssize_t>(size));
        EXPECT_EQ(kept, old);
        ::close(reader);
    }
}

// Several files written together land whole and private, in their own
// folders, with no temporary left; one that cannot be written (its folder
// would be a file) stops the write before anything is replaced.
TEST(FileIO, SeveralFilesWrittenTogetherLandWholeOrNotAtAll) {
    TemporaryDirectory dir;
    FileIO::writeAtomically(dir / "a/kept.json", "old");
    std::vector<std::string> texts;
    std::vector<FileIO::FileBytes> files;
    for (int index = 0; index < 12; ++index) texts.push_back("server " + std::to_string(index));
    for (int index = 0; index < 12; ++index)
        files.push_back({dir / (index % 2 ? "a" : "b") / ("s" + std::to_string(index) + ".json"), texts[index]});
    files.push_back({dir / "a/kept.json", "new"});
    FileIO::writeAtomically(files);
    for (const auto& file : files) {
        SCOPED_TRACE(file.path.string());
        EXPECT_EQ(testing::readFile(file.path), file.bytes);
        EXPECT_EQ(modeOf(file.path), 0600u);
    }
    EXPECT_EQ(namesIn(dir / "a").size(), 7u);
    EXPECT_EQ(namesIn(dir / "b").size(), 6u);

    FileIO::writeAtomically(dir / "blocker", "a file");
    EXPECT_THROW(FileIO::writeAtomically({{dir / "a/kept.json", "newer"}, {dir / "blocker/s.json", "never"}}),
                 UserFacingError);
    EXPECT_EQ(testing::readFile(dir / "a/kept.json"), "new");
    EXPECT_EQ(namesIn(dir / "a").size(), 7u);
}

// A write of more files than are prepared at once goes a group at a time
// and still lands every file, across the groups' edges.
TEST(FileIO, AWriteOfManyFilesLandsThemAll) {
    TemporaryDirectory dir;
    std::vector<std::string> texts;
    for (int index = 0; index < 150; ++index) texts.push_back("server " + std::to_string(index));
    std::vector<FileIO::FileBytes> files;
    for (int index = 0; index < 150; ++index)
        files.push_back({dir / "servers" / ("s" + std::to_string(index) + ".json"), texts[index]});
    FileIO::writeAtomically(files);
    EXPECT_EQ(namesIn(dir / "servers").size(), 150u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.path.string());
        EXPECT_EQ(testing::readFile(file.path), file.bytes);
    }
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

// A FIFO nobody writes to would hold a plain open, and every read after
// it, for ever; a device never ends. Each reader refuses what is not a
// regular file at once, naming it, and keeps the reason for the probes.
TEST(FileIO, ReadersRefuseAnythingButARegularFileWithoutWaiting) {
    TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir / "socket").c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
    fs::create_directories(dir / "folder");
    const struct {
        fs::path path;
        std::string reason;
    } rows[]{{dir / "fifo", "Is a named pipe, not a regular file"},
             {dir / "socket", "Is a socket, not a regular file"},
             {"/dev/zero", "Is a device, not a regular file"},
             {dir / "folder", "Is a directory"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.string());
        const std::string expected = "Could not read " + row.path.string() + ": " + row.reason + ".";
        for (const auto& read : std::vector<std::function<void()>>{
                 [&] { FileIO::readIfExists(row.path); },
                 [&] { FileIO::readInPieces(row.path, [](std::string_view) {}); },
             }) {
            try {
                read();
                ADD_FAILURE() << "read " << row.path;
            } catch (const FileIO::OperationError& error) {
                EXPECT_EQ(error.what(), expected);
                EXPECT_NE(error.reason().value(), 0);
            }
        }
    }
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
