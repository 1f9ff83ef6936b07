/*
 * Checks two text rules through tables: how one typed line is split into launch fields, and which
 * name a copy gets when others are taken. The tests share nothing, and each row is traced so that
 * a failure names its input.
 */
#include "store/AppStore.h"
#include "store/ServerCommandLine.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ServerCommandLine, SplitsOneTextIntoTheLaunchFields) {
    struct Case {
        std::string text;
        bool isRemote;
        std::string command;
        std::vector<std::string> arguments;
        std::string url;
        std::string transport;
    };
    const std::vector<Case> cases{
        {R"(npx -y "some pkg" --flag)", false, "npx", {"-y", "some pkg", "--flag"}, "", "stdio"},
        {"HTTPS://Example.com/MCP", true, "", {}, "HTTPS://Example.com/MCP", "http"},
        {"http://127.0.0.1:8080/mcp --ignored", true, "", {}, "http://127.0.0.1:8080/mcp --ignored", "http"},
        {"", false, "", {}, "", "stdio"},
        {"   ", false, "", {}, "", "stdio"},
        {R"(uvx 'it''s' a\ b)", false, "uvx", {"its", "a b"}, "", "stdio"},
        {"httpie-server --port 1", false, "httpie-server", {"--port", "1"}, "", "stdio"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const auto line = ServerCommandLine::split(row.text);
        EXPECT_EQ(line.isRemote, row.isRemote);
        EXPECT_EQ(line.command, row.command);
        EXPECT_EQ(line.arguments, row.arguments);
        EXPECT_EQ(line.url, row.url);
        EXPECT_EQ(line.derivedTransport(), row.transport);
    }
}

TEST(AvailableCopyName, TakesTheFirstFreeCopyName) {
    struct Case {
        std::string base;
        std::vector<std::string> taken;
        std::string expected;
    };
    // Numbering starts at 2 after the plain copy and takes the first gap: with "FILES COPY" and
    // "Files copy 3" taken, "Files copy 2" is free. Case is ignored, but a leading space makes a
    // different name.
    const std::vector<Case> cases{
        {"Dev", {}, "Dev copy"},
        {"Dev", {"Dev"}, "Dev copy"},
        {"Dev", {"Dev", "Dev copy"}, "Dev copy 2"},
        {"Search", {"Search copy", "search copy 2"}, "Search copy 3"},
        {"Files", {"FILES COPY", "Files copy 3"}, "Files copy 2"},
        {"Current setup", {"Current setup copy", "current setup copy 2"}, "Current setup copy 3"},
        {"Dev", {" Dev copy"}, "Dev copy"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.base + " / " + std::to_string(row.taken.size()) + " taken");
        EXPECT_EQ(AppStore::availableCopyName(row.base, row.taken), row.expected);
    }
}

} // namespace
} // namespace velmo
