/*
 * Checks that a client's configuration file can be recorded before it is changed and put back
 * later. capture writes a snapshot into the backups directory; restore checks that snapshot, keeps
 * a copy of the current file, lets an optional callback merge the two, and then writes or deletes
 * the client file. capture has to run before the change it is meant to undo. When restore refuses
 * or fails, the client file must be left as it was.
 */
#include "workspace/OriginalConfiguration.h"

#include "TemporaryDirectory.h"
#include "platform/UUID.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;
using EjectError = OriginalConfiguration::EjectError;
using FileError = OriginalConfiguration::FileError;

const std::string noOriginalText =
    "No verified pre-Velmo original is available. Review the older backups and restore the correct "
    "configuration before uninstalling.";

// True for mode 0600 exactly, so 0640 and 0400 both fail. The mask drops the set-id and sticky
// bits before comparing.
bool isPrivate(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write);
}

// The directory must exist, as directory_iterator throws otherwise. Entries come in no fixed
// order, so callers look at the count or at a single copy.
std::vector<fs::path> beforeEjectCopies(const fs::path& directory) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with("before-eject-")) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

class OriginalConfigurationTest : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it, and members are initialised in the
    // order of declaration.
    testing::TemporaryDirectory home;
    const fs::path clientFile = home / ".cursor/mcp.json";
    const fs::path backups = home / ".corvane/backups/cursor";
    const fs::path snapshot = backups / "original.snapshot";
    // The comment line makes this invalid as strict JSON, so the tests also show that the text is
    // kept byte for byte and not parsed and written anew.
    const std::string originalText = "{\n  // mine\n  \"mcpServers\": {}\n}\n";
};

TEST_F(OriginalConfigurationTest, CapturesTheFileOnceWithPrivatePermissions) {
    writeFile(clientFile, originalText);

    OriginalConfiguration::capture(clientFile, backups, "json");
    const std::string captured = readFile(snapshot);
    writeFile(clientFile, "{\"changed\": true}");
    // The second call finds a snapshot and leaves it alone. Otherwise the changed file would take
    // the place of the original.
    OriginalConfiguration::capture(clientFile, backups, "json");

    EXPECT_EQ(readFile(snapshot), captured);
    EXPECT_TRUE(isPrivate(snapshot));
    const auto document = nlohmann::json::parse(captured);
    EXPECT_EQ(document.at("target"), clientFile.string());
    // The contents are stored in an encoded form, not as the raw text.
    EXPECT_EQ(document.at("contents"), "ewogIC8vIG1pbmUKICAibWNwU2VydmVycyI6IHt9Cn0K");
}

TEST_F(OriginalConfigurationTest, CapturesAMissingFileWithoutContents) {
    OriginalConfiguration::capture(clientFile, backups, "json");

    // A snapshot with no contents key records that there was no file, which restore later takes as
    // the order to delete it.
    EXPECT_EQ(nlohmann::json::parse(readFile(snapshot)), (nlohmann::json{{"target", clientFile.string()}}));
}

TEST_F(OriginalConfigurationTest, AnOlderBackupWithoutSnapshotMeansNoVerifiedOriginal) {
    writeFile(clientFile, originalText);
    writeFile(backups / "config-20250101-101010-123.json", "{}");

    // A backup without a snapshot means the file may have been changed already, so capture
    // declines to record it as the original.
    OriginalConfiguration::capture(clientFile, backups, "json");
    EXPECT_FALSE(fs::exists(snapshot));

    try {
        OriginalConfiguration::restore(clientFile, backups, home.path());
        FAIL() << "no error";
    } catch (const EjectError& error) {
        EXPECT_EQ(error.errorCase(), EjectError::Case::noVerifiedOriginal);
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.what(), noOriginalText);
    }
    EXPECT_EQ(readFile(clientFile), originalText);
}

// capture accepts such a file; the refusal comes from restore and has its own code, 2. It comes
// before the copy of the current file is made, which is why no copy is found afterwards.
TEST_F(OriginalConfigurationTest, RefusesAnOriginalThatStartsTheWorker) {
    writeFile(clientFile, "{\"mcpServers\": {\"a\": {\"args\": [\"--launch-mcp\", \"X\"]}}}");
    OriginalConfiguration::capture(clientFile, backups, "json");
    writeFile(clientFile, "{}");

    try {
        OriginalConfiguration::restore(clientFile, backups, home.path());
        FAIL() << "no error";
    } catch (const EjectError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(std::string(error.what()),
                  "The original still references Velmo’s worker. Review this configuration before uninstalling.");
    }
    EXPECT_TRUE(beforeEjectCopies(backups).empty());
    EXPECT_EQ(readFile(clientFile), "{}");
}

TEST_F(OriginalConfigurationTest, RefusesASnapshotOfAnotherFile) {
    writeFile(clientFile, originalText);
    // This file does not exist, so the snapshot holds only its path. If restore did not compare
    // that path with the client file, it would take the missing contents as an order to delete the
    // wrong file.
    OriginalConfiguration::capture(home / "other.json", backups, "json");

    try {
        OriginalConfiguration::restore(clientFile, backups, home.path());
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorCase(), FileError::Case::invalidFileName);
        EXPECT_EQ(std::string(error.what()), "The file “mcp.json” couldn’t be opened because the file name is invalid.");
    }
    EXPECT_EQ(readFile(clientFile), originalText);
}

TEST_F(OriginalConfigurationTest, RestoresTheOriginalAfterKeepingTheCurrentBytes) {
    writeFile(clientFile, originalText);
    // Set before capture, so that 0640 is the mode the restored file is expected to have.
    fs::permissions(clientFile, static_cast<fs::perms>(0640));
    OriginalConfiguration::capture(clientFile, backups, "json");
    const std::string current = "{\n  /* Velmo's */ \"mcpServers\": {\"x\": {}}\n}\n";
    writeFile(clientFile, current);

    EXPECT_EQ(OriginalConfiguration::restore(clientFile, backups, home.path()), snapshot);

    EXPECT_EQ(readFile(clientFile), originalText);
    EXPECT_EQ(fs::status(clientFile).permissions(), static_cast<fs::perms>(0640)) << "the original mode";
    const auto copies = beforeEjectCopies(backups);
    // A fatal check, because calling front on an empty vector below would be undefined.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies.front()), current);
    EXPECT_TRUE(isPrivate(copies.front()));
    // The name is the prefix, a UUID and an extension. stem drops the extension and substr the
    // prefix, which leaves the UUID to parse.
    const std::string stem = copies.front().stem().string();
    EXPECT_TRUE(UUID::parse(stem.substr(std::string("before-eject-").size())).has_value()) << stem;
}

TEST_F(OriginalConfigurationTest, RemovesAFileThatDidNotExistBefore) {
    OriginalConfiguration::capture(clientFile, backups, "json");
    writeFile(clientFile, "{\"mcpServers\": {}}");

    OriginalConfiguration::restore(clientFile, backups, home.path());

    // The snapshot has no contents, so putting back the original means deleting the file, but its
    // current bytes are still kept as a copy first.
    EXPECT_FALSE(fs::exists(clientFile));
    EXPECT_EQ(beforeEjectCopies(backups).size(), 1u);
}

TEST_F(OriginalConfigurationTest, WritesTheOriginalWhenTheFileIsGoneWithoutMerging) {
    writeFile(clientFile, originalText);
    OriginalConfiguration::capture(clientFile, backups, "json");
    fs::remove(clientFile);
    bool merged = false;

    // With the client file gone there are no current bytes to merge or to copy, so the callback
    // must not run; the flag would show it if it did.
    OriginalConfiguration::restore(clientFile, backups, home.path(), [&](const auto& original, const std::string&) {
        merged = true;
        return original;
    });

    EXPECT_FALSE(merged);
    EXPECT_EQ(readFile(clientFile), originalText);
    EXPECT_TRUE(beforeEjectCopies(backups).empty());
}

TEST_F(OriginalConfigurationTest, AClientFileThatIsALinkKeepsItsLink) {
    const fs::path dotfile = home / "dotfiles/mcp.json";
    writeFile(dotfile, originalText);
    // create_symlink does not create missing parent directories.
    fs::create_directories(clientFile.parent_path());
    fs::create_symlink(dotfile, clientFile);
    OriginalConfiguration::capture(clientFile, backups, "json");
    writeFile(dotfile, "{}");

    OriginalConfiguration::restore(clientFile, backups, home.path());

    // The text has to be written through the link to its target. Renaming a new file over the link
    // would replace it with a plain file and leave the target unchanged.
    EXPECT_TRUE(fs::is_symlink(clientFile));
    EXPECT_EQ(readFile(dotfile), originalText);
}

TEST_F(OriginalConfigurationTest, AFailingMergeChangesNothing) {
    writeFile(clientFile, originalText);
    OriginalConfiguration::capture(clientFile, backups, "json");
    writeFile(clientFile, "{}");

    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit the callback.
    EXPECT_THROW(OriginalConfiguration::restore(clientFile, backups, home.path(),
                                                [](const auto&, const std::string&) -> std::optional<std::string> {
                                                    throw UserFacingError("merge failed");
                                                }),
                 UserFacingError);

    EXPECT_EQ(readFile(clientFile), "{}");
    // The copy is made before the merge runs, so it remains even though the restore failed.
    EXPECT_EQ(beforeEjectCopies(backups).size(), 1u);
}

} // namespace
} // namespace velmo
