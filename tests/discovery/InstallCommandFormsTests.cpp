// The finer rules of reading a pasted install command or JSON snippet: the
// flag walk of "add", the narrower reading of "add-json", the first
// "--add-mcp" only, exact verbs, and what a snippet's server map is.

#include "discovery/InstallCommandParser.h"
#include "discovery/ParsedInstallCommand.h"
#include "discovery/ServerPasteResolution.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {
namespace {

using Strings = std::vector<std::string>;
using Pairs = std::map<std::string, std::string>;

ParsedInstallCommand stdio(std::string agent, std::string name, std::string command, Strings arguments,
                           Pairs environment = {}, Pairs headers = {}, std::string workingDirectory = {}) {
    ParsedInstallCommand parsed;
    parsed.agent = std::move(agent);
    parsed.name = std::move(name);
    parsed.transport = "stdio";
    parsed.command = std::move(command);
    parsed.arguments = std::move(arguments);
    parsed.environment = std::move(environment);
    parsed.headers = std::move(headers);
    parsed.workingDirectory = std::move(workingDirectory);
    return parsed;
}

ParsedInstallCommand remote(std::string agent, std::string name, std::string transport, std::string url,
                            Pairs environment = {}, Pairs headers = {}) {
    ParsedInstallCommand parsed;
    parsed.agent = std::move(agent);
    parsed.name = std::move(name);
    parsed.transport = std::move(transport);
    parsed.url = std::move(url);
    parsed.environment = std::move(environment);
    parsed.headers = std::move(headers);
    return parsed;
}

TEST(InstallCommandForms, EachRuleOfTheFlagWalk) {
    struct Row {
        std::string text;
        std::optional<ParsedInstallCommand> expected;
    };
    const std::vector<Row> rows = {
        // Leading prompt characters and sudo, in any order and number.
        {"> $ sudo > claude mcp add files npx", stdio("claude", "files", "npx", {})},
        // Options after the command belong to the server, -e included.
        {"claude mcp add files npx -e A=1 -t sse", stdio("claude", "files", "npx", {"-e", "A=1", "-t", "sse"})},
        // A value run stops at a token without "=", which the walk then takes as the name.
        {"claude mcp add -e NOEQUALS x npx", stdio("claude", "NOEQUALS", "x", {"npx"})},
        // ...and at a flag, whose value is then a positional.
        {"claude mcp add -e A=1 -x B=2 files npx", stdio("claude", "B=2", "files", {"npx"}, {{"A", "1"}})},
        // The inline split is at the first "=" only.
        {"claude mcp add --env=A=1=2 files npx", stdio("claude", "files", "npx", {}, {{"A", "1=2"}})},
        // A header splits at its first colon.
        {"claude mcp add -H 'X-Key: a:b' api https://a.dev",
         remote("claude", "api", "http", "https://a.dev", {}, {{"X-Key", "a:b"}})},
        // Flag names are case-sensitive: -h is an unknown flag, dropped alone.
        {"claude mcp add -h x api https://a.dev", stdio("claude", "x", "api", {"https://a.dev"})},
        // Short flags are not split at "=": -t=sse is dropped and the transport stays http.
        {"claude mcp add -t=sse api https://a.dev", remote("claude", "api", "http", "https://a.dev")},
        {"claude mcp add --transport=SSE api https://a.dev", remote("claude", "api", "sse", "https://a.dev")},
        // A transport word means nothing to a stdio server.
        {"claude mcp add -t sse files npx pkg", stdio("claude", "files", "npx", {"pkg"})},
        // Both scope flags drop their value.
        {"claude mcp add --scope project files npx pkg", stdio("claude", "files", "npx", {"pkg"})},
        // Environment given before the name stays with a remote server.
        {"claude mcp add -e K=v api https://a.dev", remote("claude", "api", "http", "https://a.dev", {{"K", "v"}})},
        // Tokens after a URL are ignored.
        {"claude mcp add api https://a.dev extra -e K=v", remote("claude", "api", "http", "https://a.dev")},
        // An empty name or an empty first command token gives nothing.
        {"claude mcp add '' npx", std::nullopt},
        {"claude mcp add files ''", std::nullopt},
        {"claude mcp add files -- '' npx", std::nullopt},
        // Verbs and the word mcp compare exactly.
        {"claude mcp ADD files npx", std::nullopt},
        {"claude MCP add files npx", std::nullopt},
        {"claude mcp add", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(InstallCommandParser::parse(row.text), row.expected);
    }
}

TEST(InstallCommandForms, AddJSONReadsLessThanTheObjectReader) {
    struct Row {
        std::string text;
        std::optional<ParsedInstallCommand> expected;
    };
    const std::vector<Row> rows = {
        // "cwd" is ignored here, unlike in "--add-mcp" and snippets.
        {R"(claude mcp add-json fs '{"command":"npx","args":["-y","fs"],"cwd":"/tmp","env":{"K":"v"}}')",
         stdio("claude", "fs", "npx", {"-y", "fs"}, {{"K", "v"}})},
        {R"(claude mcp add-json api '{"url":"https://a.dev","type":"SSE","headers":{"A":"1"}}')",
         remote("claude", "api", "sse", "https://a.dev", {}, {{"A", "1"}})},
        // Flags are dropped one by one; their values stay positionals.
        {R"(claude mcp add-json --verbose api '{"url":"https://a.dev"}')",
         remote("claude", "api", "http", "https://a.dev")},
        {R"(claude mcp add-json api '{"command":""}')", std::nullopt},
        {R"(claude mcp add-json api '[1]')", std::nullopt},
        {R"(claude mcp add-json '' '{"command":"npx"}')", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(InstallCommandParser::parse(row.text), row.expected);
    }
}

TEST(InstallCommandForms, TheAddMCPFlagFormTakesTheFirstFlagOnly) {
    // The first "--add-mcp" has broken JSON; the search does not go on.
    EXPECT_EQ(InstallCommandParser::parse(R"(code --add-mcp '{bad' --add-mcp '{"name":"x","command":"y"}')"),
              std::nullopt);
    // Leading words are not dropped here: the agent is the very first token.
    EXPECT_EQ(InstallCommandParser::parse(R"(sudo code --add-mcp '{"name":"x","command":"y"}')"),
              stdio("sudo", "x", "y", {}));
    // A name that is not text is the empty name; a URL wins over a command.
    EXPECT_EQ(InstallCommandParser::parse(R"(code --add-mcp '{"name":7,"url":"https://a.dev","command":"y","type":"sse"}')"),
              remote("code", "", "sse", "https://a.dev"));
}

TEST(InstallCommandForms, WhatASnippetsServerMapIs) {
    struct Row {
        std::string description;
        std::string text;
        std::vector<ParsedInstallCommand> expected;
    };
    const std::vector<Row> rows = {
        {"servers when mcpServers is no object", R"({"mcpServers": 5, "servers": {"x": {"command": "a"}}})",
         {stdio("", "x", "a", {})}},
        {"the top level itself, by name ignoring case",
         R"({"b": {"command": "x"}, "A": {"url": "https://a"}, "c": {"command": ""}})",
         {remote("", "A", "http", "https://a"), stdio("", "b", "x", {})}},
        {"a bare entry whose command is no text", R"({"command": 5})", {}},
        {"a bare entry with an empty URL falls to its command", R"({"url": "", "command": "npx"})",
         {stdio("", "", "npx", {})}},
        {"members of the wrong shape are ignored as a whole",
         R"({"mcpServers": {"x": {"command": "c", "args": "a b", "cwd": 5, "env": {"A": "1", "B": 2}}}})",
         {stdio("", "x", "c", {})}},
        {"the object reader keeps cwd", R"({"mcpServers": {"x": {"command": "c", "cwd": "/w"}}})",
         {stdio("", "x", "c", {}, {}, {}, "/w")}},
        {"a transport member when there is no type", R"({"x": {"url": "https://s", "transport": "SSE"}})",
         {remote("", "x", "sse", "https://s")}},
        {"white space before the brace", "\n\t {\"x\": {\"command\": \"c\"}}\n", {stdio("", "x", "c", {})}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(InstallCommandParser::parseJSON(row.text), row.expected);
    }
}

TEST(InstallCommandForms, InlineCredentialNamesNormaliseTheNameAndTestTheValue) {
    ParsedInstallCommand parsed = stdio("", "x", "npx", {});
    parsed.environment = {
        {"--Auth-Token", "abcdefgh12"},  // leading hyphens dropped, hyphens read as "_"
        {"API-KEY_FILE", "abcdefgh12"},  // a location, not a secret
        {"SECRET_DIR", "abcdefgh12"},
        {"PADDED_TOKEN", "  abcdef  "},  // eight characters counted untrimmed
        {"EMPTY_TOKEN", "        "},     // nothing left once trimmed
        {"REF_TOKEN", "x${TOKEN}yz"},    // a placeholder
        {"FLAG_TOKEN", "-abcdefgh"},     // another flag
        {"api-key", "abcdefgh12"},       // read as api_key, a credential name
        {"LOG_LEVEL", "abcdefgh12"},
    };
    parsed.headers = {{"x-api_key", "abcdefgh12"}};
    EXPECT_EQ(parsed.inlineCredentialNames(), (Strings{"--Auth-Token", "PADDED_TOKEN", "api-key", "x-api_key"}));
}

TEST(ServerPasteResolutionModes, EmptyTextAndSnippetsInCommandMode) {
    const ServerPasteResolution adopted = ServerPasteResolution::resolve(
        "claude mcp add fs npx fs", ServerInputMode::command, ServerPasteResolution::none);
    ASSERT_TRUE(adopted.install);
    EXPECT_EQ(ServerPasteResolution::resolve("", ServerInputMode::command, adopted), adopted);
    EXPECT_EQ(ServerPasteResolution::resolve("   \n", ServerInputMode::command, ServerPasteResolution::none),
              ServerPasteResolution::none);

    // A snippet is recognised in command mode too, and replaces what was adopted.
    const ServerPasteResolution snippet = ServerPasteResolution::resolve(
        R"({"mcpServers": {"zeta": {"command": "z"}, "Beta": {"url": "https://b"}}})", ServerInputMode::command,
        adopted);
    ASSERT_TRUE(snippet.install);
    EXPECT_EQ(snippet.install->name, "Beta");
    EXPECT_EQ(snippet.additionalServers, Strings{"zeta"});
    EXPECT_EQ(rawValue(ServerInputMode::command), "command");
    EXPECT_EQ(rawValue(ServerInputMode::json), "json");
}

} // namespace
} // namespace velmo
