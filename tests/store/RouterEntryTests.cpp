#include "store/RouterEntry.h"

#include "workspace/CanonicalMCPServer.h"
#include "workspace/MCPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(RouterEntry, IsAnArgumentExactlyRouterAndNothingLikeIt) {
    struct Case { const char* description; std::vector<std::string> arguments; bool isRouter; };
    const Case cases[] = {
        {"the router's entry", {"--router"}, true},
        {"among other arguments", {"--verbose", "--router"}, true},
        {"no arguments", {}, false},
        {"a longer flag", {"--router-mode"}, false},
        {"another case", {"--ROUTER"}, false},
        {"inside an argument", {"run --router"}, false},
        {"the launcher", {"--launch-mcp", "1234"}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(isRouterEntry(row.arguments), row.isRouter);
        CanonicalMCPServer server;
        server.arguments = row.arguments;
        EXPECT_EQ(isRouterEntry(server), row.isRouter);
    }
}

TEST(RouterEntry, ReadsARowsArgumentsFromTheCommandItShows) {
    struct Case { const char* description; std::string command; bool isRouter; };
    const Case cases[] = {
        {"the worker as router", "/home/me/.corvane/bin/velmo-worker --router", true},
        {"the flag among others", "velmo-worker --quiet --router", true},
        {"a longer flag", "npx router-docs --router-mode", false},
        {"the command itself is no argument", "--router", false},
        {"a remote address", "https://example.com/--router", false},
        {"a folder named like the flag", "/opt/--router/bin/server", false},
        {"nothing", "", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        MCPServer server;
        server.command = row.command;
        EXPECT_EQ(isRouterEntry(server), row.isRouter);
    }
}

} // namespace
} // namespace velmo
