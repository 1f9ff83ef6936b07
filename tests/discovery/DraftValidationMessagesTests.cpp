// The draft validator's finer rules: which plain-HTTP hosts are spared the
// warning, how the executable word is taken and looked up, and that name
// and command messages come together in their order.

#include "discovery/ServerDraftValidator.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const std::string plainHTTP = "Plain HTTP sends traffic unencrypted. Prefer HTTPS for remote servers.";
const std::string genericInstall = "That is the command that installs an MCP server, not the server itself. "
                                   "Paste just the command or URL it ends with.";

std::string notOnPath(const std::string& word) {
    return "\u201C" + word + "\u201D was not found on PATH. The server may fail to start.";
}

std::string notExecutable(const std::string& word) {
    return "\u201C" + word + "\u201D was not found or is not executable. The server may fail to start.";
}

TEST(DraftValidationMessages, OnlyTheTwoLoopbackNamesAsWrittenSkipThePlainHTTPWarning) {
    struct Row {
        std::string url;
        Strings errors;
        Strings warnings;
    };
    const std::vector<Row> rows = {
        {"http://localhost/mcp", {}, {}},
        {"http://127.0.0.1/mcp", {}, {}},
        {"http://user:pw@localhost:9/mcp", {}, {}},
        {"HTTP://example.com/mcp", {}, {plainHTTP}},
        {"http://LOCALHOST/mcp", {}, {plainHTTP}},
        {"http://localhost.example.com/mcp", {}, {plainHTTP}},
        {"http://127.0.0.2/mcp", {}, {plainHTTP}},
        {"http://[::1]:8080/mcp", {}, {plainHTTP}},
        {"https://", {"Not a valid MCP server URL."}, {}},
        {"http://exa mple.com/", {"Not a valid MCP server URL."}, {}},
        {"https://example.com", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const auto validation = ServerDraftValidator::validate("x", row.url, {}, "/nonexistent", std::nullopt);
        EXPECT_EQ(validation.errors, row.errors);
        EXPECT_EQ(validation.warnings, row.warnings);
    }
}

TEST(DraftValidationMessages, TheExecutableWordAndWhereItIsLookedFor) {
    testing::TemporaryDirectory home;
    testing::writeFile(home / "second/tool", "#!/bin/sh\n");
    ::chmod((home / "second/tool").c_str(), 0755);
    fs::create_directories(home / "first/tool");  // a folder of that name is no program
    fs::create_directories(home / "bin/folder");
    testing::writeFile(home / "bin/run", "#!/bin/sh\n");
    ::chmod((home / "bin/run").c_str(), 0755);
    const std::string first = (home / "first").string();
    const std::string second = (home / "second").string();

    struct Row {
        std::string description;
        std::string command;
        std::optional<std::string> searchPath;
        Strings warnings;
    };
    const std::vector<Row> rows = {
        {"the first folder that holds an executable file", "tool --stdio", first + ":" + second, {}},
        {"empty entries of the search path are skipped", "tool", "::" + second + ":", {}},
        {"an empty search path", "tool", std::string(), {notOnPath("tool")}},
        {"the word ends at the first space only", "tool\t--stdio", first + ":" + second, {notOnPath("tool\t--stdio")}},
        {"quotes are not read", "\"tool\"", second, {notOnPath("\"tool\"")}},
        {"runs of spaces", "tool   a   b", second, {}},
        {"an absolute folder is not executable", (home / "bin/folder").string(), std::nullopt,
         {notExecutable((home / "bin/folder").string())}},
        {"an absolute program", (home / "bin/run").string() + " --x", std::nullopt, {}},
        {"a tilde path is the home folder's", "~/bin/run", std::nullopt, {}},
        {"the tilde alone is the home folder, a folder", "~", std::nullopt, {notExecutable("~")}},
        {"a relative path with a slash is looked up on the search path", "bin/run", home.path().string(),
         {}},
        {"a tilde inside the word is not expanded", "x~/bin/run", std::nullopt, {notOnPath("x~/bin/run")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const auto validation = ServerDraftValidator::validate("x", row.command, {}, home.path(), row.searchPath);
        EXPECT_EQ(validation.errors, Strings{});
        EXPECT_EQ(validation.warnings, row.warnings);
    }
}

TEST(DraftValidationMessages, NameAndCommandMessagesComeTogetherInOrder) {
    struct Row {
        std::string description;
        std::string name;
        std::string command;
        Strings existing;
        Strings errors;
        Strings warnings;
    };
    const std::vector<Row> rows = {
        {"a duplicate name and a plain-HTTP URL", "Files", "http://example.com/mcp", {"other", "FILES", "files"},
         {"A server named \u201CFiles\u201D already exists."}, {plainHTTP}},
        {"a duplicate name and an install command", " GitHub ", "npx mcp add gh node index.js", {"github"},
         {"A server named \u201CGitHub\u201D already exists.",
          "That is the command that installs \u201Cgh\u201D, not the server itself. Use \u201Cnode index.js\u201D."},
         {}},
        {"no name and a missing program", "", "nothing-here --x", {}, {"Name is required."}, {notOnPath("nothing-here")}},
        {"existing names are not trimmed", "files", "https://a.dev", {" files "}, {}, {}},
        {"an install command names an empty server", "x", "claude mcp add-json '' '{}'", {}, {genericInstall}, {}},
        {"a URL that mentions --add-mcp", "x", "https://example.com/?q=--add-mcp", {}, {genericInstall}, {}},
        {"an install command of a remote server shows its URL", "x", "claude mcp add --transport sse api https://a.dev/sse",
         {}, {"That is the command that installs \u201C" "api\u201D, not the server itself. Use \u201Chttps://a.dev/sse\u201D."},
         {}},
        {"the target shows quoted arguments as typed for the shell", "x", "claude mcp add fs npx 'my pkg'", {},
         {"That is the command that installs \u201C" "fs\u201D, not the server itself. Use \u201Cnpx \"my pkg\"\u201D."},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        const auto validation =
            ServerDraftValidator::validate(row.name, row.command, row.existing, "/nonexistent", std::string("/nonexistent"));
        EXPECT_EQ(validation.errors, row.errors);
        EXPECT_EQ(validation.warnings, row.warnings);
    }
}

} // namespace
} // namespace velmo
