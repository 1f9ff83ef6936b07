#include "discovery/MCPDiscoveryService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

const std::string mask = "\u2022\u2022\u2022\u2022";
const std::string encodedMask = "%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2";

TEST(SanitizedCommand, MasksTheValuesOfCredentialArguments) {
    struct Row {
        std::string description;
        std::string command;
        std::vector<std::string> arguments;
        std::string shown;
    };
    const std::vector<Row> rows = {
        {"flag then value", "npx", {"-y", "server", "--token", "abc123"}, "npx -y server --token " + mask},
        {"inline pair masks only itself", "run", {"GITHUB_TOKEN=abc", "next"}, "run GITHUB_TOKEN=" + mask + " next"},
        {"flag=value of a sensitive flag", "run", {"--auth-token=abc", "x"}, "run --auth-token=" + mask + " x"},
        {"hyphenated api key is not a credential name", "run", {"--api-key", "abc"}, "run --api-key abc"},
        {"a value after the mask is kept", "run", {"--secret", "one", "two"}, "run --secret " + mask + " two"},
        {"two flags in a row: the second is masked as a value", "run", {"--token", "--password", "p"},
         "run --token " + mask + " p"},
        {"empty arguments are left out", "run", {"", "a", ""}, "run a"},
        {"no command", "", {"a", "b"}, "a b"},
        {"sensitive word after the equals sign only", "run", {"mode=token"}, "run mode=token"},
        {"last argument is a credential flag", "run", {"--token"}, "run --token"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MCPDiscoveryService::sanitizedCommand(row.command, row.arguments), row.shown);
    }
}

TEST(SanitizedURL, DropsUserInfoAndMasksCredentialQueryItems) {
    struct Row {
        std::string description;
        std::string url;
        std::string shown;
    };
    const std::vector<Row> rows = {
        {"user and password removed", "https://ann:hunter2@mcp.example.com/sse", "https://mcp.example.com/sse"},
        {"credential query item masked, others kept", "https://mcp.example.com/mcp?api_key=abc&region=eu",
         "https://mcp.example.com/mcp?api_key=" + encodedMask + "&region=eu"},
        {"item without a value gets the mask", "https://h.example/p?token", "https://h.example/p?token=" + encodedMask},
        {"port, path and fragment survive", "http://127.0.0.1:8080/a/b?x=1#top", "http://127.0.0.1:8080/a/b?x=1#top"},
        {"not a URL is returned unchanged", "not a url at all", "not a url at all"},
        {"empty text is returned unchanged", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MCPDiscoveryService::sanitizedURL(row.url), row.shown);
    }
}

TEST(BlankConfiguration, OnlyWhiteSpaceOfValidUTF8IsBlank) {
    EXPECT_TRUE(MCPDiscoveryService::isBlankConfiguration(""));
    EXPECT_TRUE(MCPDiscoveryService::isBlankConfiguration("  \n\t\r\n  "));
    EXPECT_FALSE(MCPDiscoveryService::isBlankConfiguration(" {} "));
    EXPECT_FALSE(MCPDiscoveryService::isBlankConfiguration(std::string("\xff\xfe", 2)));
    EXPECT_FALSE(MCPDiscoveryService::isBlankConfiguration(std::string(" \xc3", 2)));
}

TEST(TOMLText, SplitPathCutsAtEveryDotAndTrimsQuotes) {
    struct Row {
        std::string path;
        std::vector<std::string> pieces;
    };
    const std::vector<Row> rows = {
        {R"(mcp_servers."my.server")", {"mcp_servers", "my", "server"}},
        {"mcp_servers.github.env", {"mcp_servers", "github", "env"}},
        {"a..b.", {"a", "b"}},
        {R"('quoted'.x)", {"quoted", "x"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(MCPDiscoveryService::splitTOMLPath(row.path), row.pieces);
    }
}

} // namespace
} // namespace velmo
