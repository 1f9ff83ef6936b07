// The bytes of a server file as the store writes it into a workspace root:
// other processes (the router, every launcher) and older or newer Velmo
// builds read these files, so their form is fixed: every key on every save
// (the bearer variable only when set), keys sorted, slashes as written,
// whole-second UTC dates, private permissions.

#include "workspace/CanonicalWorkspaceService.h"

#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <regex>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;

mode_t permissionsOf(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
    // type.
    return info.st_mode & 07777;
}

// Restores the process's file-creation mask when the test ends.
class FileCreationMask {
public:
    // umask sets the new mask and returns the old one in a single call, so this is the only moment
    // to save it. The mask belongs to the whole process, not to one thread.
    explicit FileCreationMask(mode_t mask) : previous_(::umask(mask)) {}
    ~FileCreationMask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// The values are chosen so that saving has to change them: the UUID is lower case here and upper
// case in the file, and "Windsurf" before "Cursor" is stored as "Cursor", "Devin Desktop", renamed
// and then sorted.
CanonicalMCPServer remoteDocs() {
    CanonicalMCPServer server;
    server.id = *UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    server.name = "docs/search";
    server.transport = "streamable-http";
    server.url = "https://mcp.example.com/v1/mcp?team=a/b";
    server.headers = {{"X-Team", "a/b"}};
    server.sourceClients = {"Windsurf", "Cursor"};
    // 750 ms past the second: the file keeps whole seconds only.
    server.importedAt = Dates::TimePoint(std::chrono::milliseconds(1736937000750));
    return server;
}

// Compared byte for byte, so indentation, empty values and the missing newline after the last
// brace all count. Slashes stay unescaped.
const std::string remoteDocsFile = R"({
  "arguments": [],
  "codexOptions": "",
  "command": "",
  "disabledTools": [],
  "enabled": true,
  "environment": {},
  "forwardedEnvironmentVariables": [],
  "headers": {
    "X-Team": "a/b"
  },
  "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
  "importedAt": "2025-01-15T10:30:00Z",
  "name": "docs/search",
  "secretBindings": [],
  "secretReferences": [],
  "sourceClients": [
    "Cursor",
    "Devin Desktop"
  ],
  "transport": "streamable-http",
  "url": "https://mcp.example.com/v1/mcp?team=a/b",
  "usesOAuth": false,
  "workingDirectory": ""
})";

class ServerFileBytesTest : public ::testing::Test {
protected:
    // The slash in the name "docs/search" becomes a hyphen in the file name, which keeps the file
    // directly inside the servers folder.
    fs::path serverFile() const { return root / "servers" / "docs-search.json"; }

    // Members are initialised in the order of declaration: root needs temporary, and service needs
    // both, so these three lines must not be reordered.
    testing::TemporaryDirectory temporary;
    fs::path root = temporary / ".corvane";
    CanonicalWorkspaceService service{root, temporary.path()};
};

TEST_F(ServerFileBytesTest, AServerFileHoldsEveryKeyButAnAbsentBearerVariable) {
    service.saveServers({remoteDocs()});
    EXPECT_EQ(testing::readFile(serverFile()), remoteDocsFile);

    auto withBearer = remoteDocs();
    withBearer.bearerTokenEnvironmentVariable = "DOCS_TOKEN";
    service.saveServers({withBearer});
    std::string expected = remoteDocsFile;
    // "bearerTokenEnvironmentVariable" sorts between "arguments" and "codexOptions". The search
    // text includes the two spaces of indentation, so the insertion lands at the start of that
    // line.
    expected.insert(expected.find("  \"codexOptions\""), "  \"bearerTokenEnvironmentVariable\": \"DOCS_TOKEN\",\n");
    EXPECT_EQ(testing::readFile(serverFile()), expected);
}

TEST_F(ServerFileBytesTest, WhatIsReadBackIsWhatWasSavedToTheSecond) {
    service.saveServers({remoteDocs()});

    auto expected = remoteDocs();
    // The sample carries 750 ms that the file does not keep, so the expected date is cut to
    // 10:30:00 before comparing.
    expected.importedAt = Dates::wholeSeconds(expected.importedAt);
    expected.sourceClients = {"Cursor", "Devin Desktop"};
    EXPECT_EQ(service.loadServers(), CanonicalWorkspaceService::ServerList{expected});
}

TEST_F(ServerFileBytesTest, TheManifestRecordsTheSaveInWholeSecondsUTC) {
    service.saveServers({remoteDocs()}, "Windsurf");
    const auto manifest = nlohmann::json::parse(testing::readFile(root / "workspace.json"));
    EXPECT_EQ(manifest.at("schemaVersion"), 1);
    EXPECT_EQ(manifest.at("serverFiles"), nlohmann::json::array({"docs-search.json"}));
    // The client passed as "Windsurf" is recorded under the same new name as in the server files.
    EXPECT_EQ(manifest.at("importedClients"), nlohmann::json::array({"Devin Desktop"}));
    // The time of the save is not known in advance, so only its form is checked. regex_match must
    // cover the whole text, which rules out fractions of a second and other zone suffixes.
    EXPECT_TRUE(std::regex_match(manifest.at("updatedAt").get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)")))
        << manifest.at("updatedAt");
}

TEST_F(ServerFileBytesTest, FilesArePrivateWhateverTheMaskAndTheirEarlierMode) {
    service.saveServers({remoteDocs()});
    ::chmod(serverFile().c_str(), 0644);
    ::chmod((root / "workspace.json").c_str(), 0666);

    // A mask of 0 takes no permissions away from new files, so privacy has to come from the store
    // itself. The object needs a name: an unnamed one would restore the mask at the end of this
    // statement.
    const FileCreationMask open(0);
    auto other = remoteDocs();
    other.id = UUID::generate();
    other.name = "other";
    // Rewrites two files whose modes were widened above and creates other.json, so existing and
    // new files are both covered.
    service.saveServers({remoteDocs(), other});

    for (const auto& file : {serverFile(), root / "servers" / "other.json", root / "workspace.json"}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(permissionsOf(file), 0600u);
    }
}

TEST(ServerFilePermissionsTest, AFailureToMakeAFilePrivateIsReported) {
    // The kernel refuses every mode change of this file, also to root.
    const fs::path unchangeable = "/proc/self/status";
    try {
        CanonicalWorkspaceService::setPrivatePermissions(unchangeable);
        ADD_FAILURE() << "permissions were set";
    } catch (const UserFacingError& error) {
        // The message must name the path and the system's reason.
        EXPECT_STREQ(error.what(), "Could not set permissions on /proc/self/status: Operation not permitted.");
    }
}

} // namespace
} // namespace velmo
