/*
 * Checks how discovery finds other clients' configuration files and judges the names and lines in
 * them. The name and comment tests are tables of plain calls, and the client list is built from a
 * home folder that need not exist, because only paths are compared. The two tests that walk
 * folders need real files, so each fills its own temporary home and passes in the files and roots
 * to look at. Their results depend on limits of depth and of entries met, so adding a file to a
 * layout can change what is found.
 */
#include "discovery/MCPDiscoveryService.h"

#include "TemporaryDirectory.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Format = MCPDiscoveryService::ConfigurationFormat;

// Case is ignored, and "api" and "key" may be joined or have an underscore between them, but a
// hyphen there does not match: x-api_key counts and API-KEY does not.
TEST(MCPDiscoveryServiceTest, TellsCredentialNames) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"GITHUB_TOKEN", true},  {"x-api_key", true},     {"Authorization", true}, {"DB_PASSWORD", true},
        {"ApiKey", true},        {"client_secret", true}, {"AWS_CREDENTIALS", true}, {"--api-key", false},
        {"API-KEY", false},      {"LOG_LEVEL", false},    {"", false},
    };
    for (const auto& [name, sensitive] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MCPDiscoveryService::isSensitiveName(name), sensitive);
    }
}

// Only the text from the # on is cut, so the space before it stays. A quote of the other kind does
// not end a string, and in a string that never closes the # is still quoted text and is kept.
TEST(MCPDiscoveryServiceTest, StripsTOMLComments) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"key = \"a#b\" # note", "key = \"a#b\" "},
        {"key = 'a#b'", "key = 'a#b'"},
        {"key = \"it's # here\" # cut", "key = \"it's # here\" "},
        {"key = 'say \"#\"' #x", "key = 'say \"#\"' "},
        {"key = \"a\\\"#b\"", "key = \"a\\\""},
        {"# whole line", ""},
        {"  no comment  ", "  no comment  "},
        {"open = \"never closed # kept", "open = \"never closed # kept"},
    };
    for (const auto& [line, stripped] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(MCPDiscoveryService::stripTOMLComment(line), stripped);
    }
}

TEST(MCPDiscoveryServiceTest, ListsTheSevenClientsWithTheirFiles) {
    const fs::path home = "/home/someone";
    const auto clients = MCPDiscoveryService::clientDescriptors(home);

    std::vector<std::string> names;
    for (const auto& client : clients) {
        names.push_back(client.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Antigravity", "Claude Desktop", "Claude Code", "Cursor",
                                               "OpenAI Codex", "Devin Desktop", "Visual Studio Code"}));
    // The checks below index by position, so a wrong count has to stop the test here. Where a path
    // comes from Paths, they prove that the service uses that helper, not what the helper returns.
    ASSERT_EQ(clients.size(), 7u);
    EXPECT_EQ(clients[0].configurationPaths,
              (std::vector<fs::path>{home / ".gemini/antigravity/mcp_config.json",
                                     home / ".antigravity/mcp_config.json",
                                     Paths::configHome(home) / "Antigravity/User/mcp_config.json"}));
    EXPECT_EQ(clients[0].recursiveConfigurationRoots, std::vector<fs::path>{home / ".gemini"});
    EXPECT_EQ(clients[1].configurationPaths, std::vector<fs::path>{Paths::claudeDesktopConfiguration(home)});
    EXPECT_EQ(clients[2].configurationPaths, std::vector<fs::path>{home / ".claude.json"});
    EXPECT_EQ(clients[3].configurationPaths, std::vector<fs::path>{home / ".cursor/mcp.json"});
    EXPECT_EQ(clients[4].configurationPaths, std::vector<fs::path>{home / ".codex/config.toml"});
    EXPECT_EQ(clients[5].configurationPaths, std::vector<fs::path>{home / ".codeium/windsurf/mcp_config.json"});
    EXPECT_EQ(clients[6].configurationPaths, std::vector<fs::path>{Paths::visualStudioCodeConfiguration(home)});
    for (const auto& client : clients) {
        SCOPED_TRACE(client.name);
        EXPECT_EQ(client.format, client.name == "OpenAI Codex" ? Format::toml : Format::json);
        EXPECT_EQ(client.recursiveConfigurationRoots.empty(), client.name != "Antigravity");
    }
}

TEST(MCPDiscoveryServiceTest, FindsExistingFilesAndNestedConfigurations) {
    testing::TemporaryDirectory home;
    const fs::path root = home / ".gemini";
    for (const auto* relative : {"b/mcp_config.json", "a/b/c/mcp_config.json", "a/b/c/d/mcp_config.json",
                                 ".hidden/mcp_config.json", "a/other.json"}) {
        testing::writeFile(root / relative, "{}");
    }
    testing::writeFile(home / ".cursor/mcp.json", "{}");

    // The file b/mcp_config.json is both listed and met by the walk, yet it must come back once. A
    // missing file or root is passed over without an error.
    const auto found = MCPDiscoveryService{}.existingConfigurationURLs(
        {home / ".cursor/mcp.json", home / "missing.json", root / "b/mcp_config.json"},
        {root, home / "no-such-folder"});

    // Depth 4 is found, depth 5 and hidden folders are not; sorted by path text.
    EXPECT_EQ(found, (std::vector<fs::path>{home / ".cursor/mcp.json", root / "a/b/c/mcp_config.json",
                                            root / "b/mcp_config.json"}));
}

TEST(MCPDiscoveryServiceTest, StopsWalkingARootAfterFourHundredEntries) {
    testing::TemporaryDirectory home;
    // Each folder holds one file, so the walk meets folder, file, folder, file...
    for (int index = 0; index < 401; ++index) {
        testing::writeFile(home / ("d" + std::to_string(index)) / "mcp_config.json", "{}");
    }

    // The 401 folders make 802 entries. Stopping after 400 leaves 200 pairs of folder and file,
    // whichever folders the system lists first; without the limit the answer would be 401.
    EXPECT_EQ(MCPDiscoveryService{}.existingConfigurationURLs({}, {home.path()}).size(), 200u);
}

} // namespace
} // namespace velmo
