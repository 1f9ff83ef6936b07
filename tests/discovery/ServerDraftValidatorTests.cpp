/*
 * Checks what a user is told about a server typed in by hand, comparing the exact messages. Errors
 * cover an empty or taken name, a missing command, an unusable URL and an install command pasted
 * in place of the server; doubts about whether it will start or about plain HTTP are only
 * warnings. The home folder, search path and taken names are all passed in, so the results do not
 * depend on the machine running the test.
 */
#include "discovery/ServerDraftValidator.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velmo {
namespace {
using Strings = std::vector<std::string>;

TEST(ServerDraftValidator, ChecksNameCommandAndURL) {
    testing::TemporaryDirectory home;
    // Two files in the one search folder, of which only the first is made executable, let the
    // table tell "found" from "present but cannot be run".
    testing::writeFile(home / "bin/tool", "#!/bin/sh\n");
    ::chmod((home / "bin/tool").c_str(), 0755);
    testing::writeFile(home / "bin/plain", "text");
    const std::string path = (home / "bin").string();

    struct Case {
        const char* description;
        std::string name, command;
        std::optional<std::string> searchPath;
        Strings errors, warnings;
    };
    // Input is trimmed before it is judged, so " " and a line break count as empty, and " github "
    // clashes with "GitHub" but is quoted as github. Only the first word of a command is looked
    // up. One with a slash is checked as a path and not searched for, which is why ~/bin/tool
    // passes without any PATH; the tilde stands for the home passed in, yet the warning repeats it
    // as typed.
    const Case cases[] = {
        {"both empty", " ", "\n", path, {"Name is required.", "Command or URL is required."}, {}},
        {"duplicate in another case", " github ", "tool", path, {"A server named \u201Cgithub\u201D already exists."}, {}},
        {"install command names the server",
         "x", "claude mcp add files npx -y pkg", path,
         {"That is the command that installs \u201C" "files\u201D, not the server itself. Use \u201Cnpx -y pkg\u201D."}, {}},
        {"other verb", "x", "claude mcp list", path,
         {"That is the command that installs an MCP server, not the server itself. Paste just the command or URL it ends with."}, {}},
        {"--add-mcp anywhere", "x", "tool --flag --add-mcp {", path,
         {"That is the command that installs an MCP server, not the server itself. Paste just the command or URL it ends with."}, {}},
        {"loopback http", "x", "http://localhost:3000/mcp", path, {}, {}},
        {"loopback ip with port", "x", "http://127.0.0.1:8080/mcp", path, {}, {}},
        {"plain http elsewhere", "x", "http://example.com/mcp", path, {},
         {"Plain HTTP sends traffic unencrypted. Prefer HTTPS for remote servers."}},
        {"https", "x", "HTTPS://example.com/mcp", path, {}, {}},
        {"scheme without host", "x", "http:///just/a/path", path, {"Not a valid MCP server URL."}, {}},
        {"found on PATH", "x", "tool --stdio", path, {}, {}},
        {"not on PATH", "x", "nope arg", path, {}, {"\u201Cnope\u201D was not found on PATH. The server may fail to start."}},
        {"no PATH at all", "x", "tool", std::nullopt, {}, {"\u201Ctool\u201D was not found on PATH. The server may fail to start."}},
        {"absolute, not executable", "x", (home / "bin/plain").string(), path, {},
         {"\u201C" + (home / "bin/plain").string() + "\u201D was not found or is not executable. The server may fail to start."}},
        {"tilde expanded, named as typed", "x", "~/bin/tool", std::nullopt, {}, {}},
        {"tilde missing", "x", "~/bin/gone", path, {},
         {"\u201C~/bin/gone\u201D was not found or is not executable. The server may fail to start."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto validation = ServerDraftValidator::validate(c.name, c.command, {"GitHub", "other"}, home.path(), c.searchPath);
        // Both lists are compared in full, so an extra message fails a row just as a missing one
        // does.
        EXPECT_EQ(validation.errors, c.errors);
        EXPECT_EQ(validation.warnings, c.warnings);
    }
}

} // namespace
} // namespace velmo
