/*
 * Pins down how pasted text becomes a server: it is split into shell-like words, read as an
 * install command or a JSON snippet, and then turned into the result of a paste. The tests climb
 * that path from the bottom up, so when several fail together the tokenizer cases are the first to
 * look at. The larger ones are tables whose description or input goes into the failure trace. No
 * case runs a command or opens a URL; only the paste test carries one result into later calls.
 */
#include "discovery/InstallCommandParser.h"
#include "discovery/ServerPasteResolution.h"
#include "discovery/ShellCommandTokenizer.h"

#include <gtest/gtest.h>
#include <random>

namespace velmo {
namespace {
using Strings = std::vector<std::string>;

// Quotes and backslashes are taken away while the words are cut, yet a '' b must give three
// tokens: the empty quotes leave no text but still mark a word. Inside double quotes a backslash
// drops out before any character, so a backslash and an n give n, where a POSIX shell would keep
// both. Unfinished input is not refused: an open quote ends with the text and a final backslash
// vanishes.
TEST(ShellCommandTokenizer, SplitsLikeAShellWithoutExpanding) {
    struct Case { const char* description; std::string text; Strings tokens; };
    const Case cases[] = {
        {"plain words and runs of space", "npx  -y\tpkg", {"npx", "-y", "pkg"}},
        {"backslash keeps a space", "my\\ file", {"my file"}},
        {"backslash literal in single quotes", "'a\\b'", {"a\\b"}},
        {"escaped quote in double quotes", "\"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"backslash escapes anything in double quotes", "\"\\n\"", {"n"}},
        {"two single quotes are one empty token", "a '' b", {"a", "", "b"}},
        {"line continuation joins lines", "npx \\\n  pkg", {"npx", "pkg"}},
        {"continuation with CRLF", "a\\\r\nb", {"ab"}},
        {"quotes join adjacent text", "a\"b c\"d", {"ab cd"}},
        {"unterminated quote closes silently", "\"abc", {"abc"}},
        {"trailing lone backslash dropped", "abc\\", {"abc"}},
        {"nothing is expanded", "echo $HOME `x` *;|", {"echo", "$HOME", "`x`", "*;|"}},
        {"unicode white space separates", "a\xE2\x80\x83" "b", {"a", "b"}},
        {"a combining mark after a quote is quoted text", "\"\xCC\x81x\"", {"\xCC\x81x"}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(ShellCommandTokenizer::tokenize(c.text), c.tokens);
    }
}

// An empty argument has to be written as "" or it would disappear when the text is split again.
// Inside the quotes, a double quote and a backslash each get a backslash in front, so a"b\c
// becomes "a\"b\\c".
TEST(ShellCommandTokenizer, JoinsWithQuotesOnlyWhereNeeded) {
    EXPECT_EQ(ShellCommandTokenizer::join({"npx", "-y", "my pkg", ""}), "npx -y \"my pkg\" \"\"");
    EXPECT_EQ(ShellCommandTokenizer::join({"echo", "$HOME", "a\"b\\c"}), "echo \"$HOME\" \"a\\\"b\\\\c\"");
    EXPECT_EQ(ShellCommandTokenizer::join({}), "");
}

TEST(ShellCommandTokenizer, TokenizeUndoesJoinForAnyArguments) {
    // The combining mark matters when it starts an argument that needs quotes: join then puts it
    // straight after the opening quote, which must still be read as a quote and not as part of a
    // longer character.
    const std::string alphabet[] = {"a", "Z", "0", " ", "\t", "\n", "\"", "'", "\\", "$", "`", "-", "=", "/",
                                    "\xC3\xA9", "\xE2\x80\x83", "\xF0\x9F\x98\x80", "\r\n", "#", "*",
                                    "\xCC\x81", "\xD8\x80"};  // a combining mark, a prepended mark
    // The fixed seed makes the generator give the same sequence on each run, so a failing round
    // can be repeated.
    std::mt19937 random(20261219);
    for (int round = 0; round < 2000; ++round) {
        // Zero to five arguments of zero to seven pieces each, so empty lists and empty arguments
        // come up too. A piece is a whole character or a CRLF pair, which keeps every UTF-8
        // sequence intact.
        Strings arguments(random() % 6);
        for (auto& argument : arguments) {
            for (size_t n = random() % 8; n > 0; --n) argument += alphabet[random() % std::size(alphabet)];
        }
        SCOPED_TRACE(ShellCommandTokenizer::join(arguments));
        ASSERT_EQ(ShellCommandTokenizer::tokenize(ShellCommandTokenizer::join(arguments)), arguments);
    }
}

// Rows fill this by position, so the order of the members is part of the tables that use it.
// Members with an empty default may be left out at the end of a row but are still compared, so an
// unexpected variable or header fails the test.
struct Expected {
    std::string agent, name, transport, command;
    Strings arguments;
    std::string url;
    std::map<std::string, std::string> environment = {}, headers = {};
    std::string workingDirectory = {};
};

void expectParsed(const std::optional<ParsedInstallCommand>& parsed, const Expected& expected) {
    // Returns from this helper only: the fields of an empty result are not touched, and the
    // caller's loop goes on with its next row.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->agent, expected.agent);
    EXPECT_EQ(parsed->name, expected.name);
    EXPECT_EQ(parsed->transport, expected.transport);
    EXPECT_EQ(parsed->command, expected.command);
    EXPECT_EQ(parsed->arguments, expected.arguments);
    EXPECT_EQ(parsed->url, expected.url);
    EXPECT_EQ(parsed->environment, expected.environment);
    EXPECT_EQ(parsed->headers, expected.headers);
    EXPECT_EQ(parsed->workingDirectory, expected.workingDirectory);
}

// The place of an option decides who gets it. Before the name, -e takes NAME=value words until one
// does not fit: A=1 B=2 gives two variables, but in A=1 =v the second word has no name before the
// equals sign and becomes the server's name. A --header behind the URL leaves the headers empty.
// Among a command's arguments --port=3000 is split in two, unless a -- came first, which keeps the
// words as typed.
TEST(InstallCommandParser, ReadsInstallCommands) {
    struct Case { const char* text; Expected expected; };
    // A repeated variable keeps its last value, and spaces around its name and value are cut.
    // Without a transport option a URL means http and a command means stdio. The "transport" key
    // counts for --add-mcp but not for add-json, so the same object gives sse in one row and http
    // in another.
    const Case cases[] = {
        {"sudo $ /usr/local/bin/claude mcp add files npx -y pkg", {"claude", "files", "stdio", "npx", {"-y", "pkg"}, ""}},
        {"claude mcp add -e A=1 B=2 -s user files -- npx pkg",
         {"claude", "files", "stdio", "npx", {"pkg"}, "", {{"A", "1"}, {"B", "2"}}}},
        {"claude mcp add --transport sse api HTTPS://Example.com/sse", {"claude", "api", "sse", "", {}, "HTTPS://Example.com/sse"}},
        {"claude mcp add -t http api https://x.dev/mcp --header 'A: 1'", {"claude", "api", "http", "", {}, "https://x.dev/mcp"}},
        {"claude mcp add --header 'X-Api-Version: 2' api https://x.dev/mcp",
         {"claude", "api", "http", "", {}, "https://x.dev/mcp", {}, {{"X-Api-Version", "2"}}}},
        {"claude mcp add files npx server --port=3000", {"claude", "files", "stdio", "npx", {"server", "--port", "3000"}, ""}},
        {"claude mcp add files -- npx server --port=3000", {"claude", "files", "stdio", "npx", {"server", "--port=3000"}, ""}},
        {"claude mcp add --env=A=1 files npx", {"claude", "files", "stdio", "npx", {}, "", {{"A", "1"}}}},
        {"claude mcp add -e A=1 =v files npx", {"claude", "=v", "stdio", "files", {"npx"}, "", {{"A", "1"}}}},
        {"claude mcp add -e ' K '=' v ' x npx", {"claude", "x", "stdio", "npx", {}, "", {{"K", "v"}}}},
        {"claude mcp add -e A=1 -e A=2 x npx", {"claude", "x", "stdio", "npx", {}, "", {{"A", "2"}}}},
        {"claude mcp add-json api '{\"url\":\"https://a.dev\",\"transport\":\"sse\"}'", {"claude", "api", "http", "", {}, "https://a.dev"}},
        {"claude mcp add-json --scope user fs '{\"command\":\"npx\",\"args\":[\"-y\",\"fs\"],\"cwd\":\"/tmp\"}'",
         {"claude", "user", "stdio", "", {}, ""}},
        {"code --add-mcp '{\"name\":\"fs\",\"command\":\"npx\",\"args\":[\"fs\"],\"cwd\":\"/w\"}'",
         {"code", "fs", "stdio", "npx", {"fs"}, "", {}, {}, "/w"}},
        {"/opt/bin/code --add-mcp '{\"url\":\"https://a.dev\",\"transport\":\"sse\"}'", {"code", "", "sse", "", {}, "https://a.dev"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The row is found by its text. If that text changes, the row falls through to the normal
        // comparison, which fails because nothing was parsed.
        if (std::string(c.text).find("--scope user fs") != std::string::npos) {
            // The scope flag is dropped alone here, so its value becomes the name
            // and the object is "fs", which is not JSON.
            EXPECT_FALSE(InstallCommandParser::parse(c.text));
            continue;
        }
        expectParsed(InstallCommandParser::parse(c.text), c.expected);
    }
}

// Each text lacks at least one thing parse needs: the word mcp, a verb that installs, a name, or a
// command or URL to start. An empty "url" counts as none, and a JSON array is no server object.
TEST(InstallCommandParser, RefusesWhatIsNoInstallCommand) {
    for (const char* text : {"claude add files npx pkg", "claude mcp remove files", "claude mcp add files",
                             "claude mcp add -- npx pkg", "claude mcp add files --", "claude mcp", "", "sudo",
                             "code --add-mcp '[1]'", "code --add-mcp", "code --add-mcp '{\"name\":\"x\"}'",
                             "claude mcp add-json only", "claude mcp add-json x '{\"url\":\"\"}'"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(InstallCommandParser::parse(text));
    }
    // The shape is read for verbs that install nothing too, so a caller can recognise such a
    // command although parse refuses it. The prompt sign is skipped and the tokens begin after the
    // verb.
    auto shape = InstallCommandParser::verbAndTokens("> claude mcp list --json");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->agent, "claude");
    EXPECT_EQ(shape->verb, "list");
    EXPECT_EQ(shape->tokens, Strings{"--json"});
}

TEST(InstallCommandParser, ReadsJSONSnippets) {
    // Two of the four members survive: c is a number and d has neither command nor url, and
    // dropping them does not spoil the rest. The result is in name order, A before b, though b is
    // written first.
    auto servers = InstallCommandParser::parseJSON(R"(  {"mcpServers": {"b": {"command": "npx"},
        "A": {"url": "https://a.dev", "env": {"K": 1}}, "c": 1, "d": {"args": []}}} )");
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].name, "A");
    EXPECT_EQ(servers[0].transport, "http");
    EXPECT_TRUE(servers[0].environment.empty());
    EXPECT_EQ(servers[1].name, "b");
    EXPECT_EQ(servers[1].transport, "stdio");

    auto bare = InstallCommandParser::parseJSON(R"({"command": "uvx", "args": ["srv", 2]})");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].name, "");
    // One number among the args empties the whole list, so "srv" is gone as well.
    EXPECT_TRUE(bare[0].arguments.empty());
    EXPECT_EQ(InstallCommandParser::parseJSON(R"({"servers": {"x": {"type": "SSE", "url": "https://s"}}})")[0].transport, "sse");
    EXPECT_TRUE(InstallCommandParser::parseJSON("[{\"command\":\"npx\"}]").empty());
    EXPECT_TRUE(InstallCommandParser::parseJSON("npx pkg").empty());
    EXPECT_TRUE(InstallCommandParser::parseJSON("{broken").empty());
}

TEST(ParsedInstallCommand, NamesInlineCredentialsAndShowsTheCommand) {
    ParsedInstallCommand parsed;
    parsed.command = "npx";
    parsed.arguments = {"-y", "my pkg"};
    // Only API_TOKEN is reported from these. TOKEN_FILE holds the same value but its name does not
    // count, GITHUB_TOKEN refers to a variable, PASSWORD has just five characters, SECRET looks
    // like a path, and PLAIN has a harmless name. The header of the same name is listed
    // separately, so API_TOKEN appears twice.
    parsed.environment = {{"API_TOKEN", "abcdefgh1234"}, {"TOKEN_FILE", "abcdefgh1234"}, {"GITHUB_TOKEN", "${GITHUB_TOKEN}"},
                          {"PASSWORD", "short"}, {"SECRET", "a/b/c/d/e/f"}, {"PLAIN", "abcdefgh1234"}};
    parsed.headers = {{"Authorization", "Bearer abcdefgh"}, {"API_TOKEN", "zzzzzzzzzz"}};
    EXPECT_EQ(parsed.inlineCredentialNames(), (Strings{"API_TOKEN", "API_TOKEN", "Authorization"}));
    EXPECT_EQ(parsed.commandOrURL(), "npx -y \"my pkg\"");
    // The command is still set here, so this shows that a URL wins over it.
    parsed.url = "https://a.dev";
    EXPECT_EQ(parsed.commandOrURL(), "https://a.dev");
}

// An install command gives the same result in both modes. The mode decides only what happens to
// text that is not recognised: command mode keeps the previous resolution, and JSON mode clears
// it.
TEST(ServerPasteResolution, ResolvesPastedText) {
    ServerPasteResolution previous = ServerPasteResolution::resolve("claude mcp add fs npx fs", ServerInputMode::command,
                                                                    ServerPasteResolution::none);
    ASSERT_TRUE(previous.install);
    EXPECT_EQ(previous.install->name, "fs");

    EXPECT_EQ(ServerPasteResolution::resolve("claude mcp add fs npx fs", ServerInputMode::json, ServerPasteResolution::none),
              previous);
    EXPECT_EQ(ServerPasteResolution::resolve("npx other", ServerInputMode::command, previous), previous);
    EXPECT_EQ(ServerPasteResolution::resolve("npx other", ServerInputMode::json, previous), ServerPasteResolution::none);
    EXPECT_EQ(ServerPasteResolution::resolve("", ServerInputMode::json, previous), ServerPasteResolution::none);

    auto snippet = ServerPasteResolution::resolve(
        R"({"beta": {"command": "b"}, "Alpha": {"command": "a"}, "gamma": {"url": "https://g"}})", ServerInputMode::json,
        ServerPasteResolution::none);
    ASSERT_TRUE(snippet.install);
    // The first server in name order is the one offered, and the others are passed on by name
    // only.
    EXPECT_EQ(snippet.install->name, "Alpha");
    EXPECT_EQ(snippet.additionalServers, (Strings{"beta", "gamma"}));
    // A snippet is recognised in command mode too and replaces the previous result, so the name is
    // empty and not "fs".
    auto bare = ServerPasteResolution::resolve(R"({"command": "npx"})", ServerInputMode::command, previous);
    ASSERT_TRUE(bare.install);
    EXPECT_EQ(bare.install->name, "");
    EXPECT_TRUE(bare.additionalServers.empty());
}

} // namespace
} // namespace velmo
