#include "ui/servers/ServerRowContent.h"

#include "mcp/ServerFailureClassifier.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using ServerRowContent::RowState;
using ServerRowContent::Trailing;

MCPServer server(bool isActive, HealthState health, bool discovered = false, bool npm = false) {
    MCPServer row;
    row.name = "files";
    row.isActive = isActive;
    row.health = health;
    row.isDiscovered = discovered;
    row.isGlobalNPMInstallation = npm;
    return row;
}

TEST(ServerRowContent, TheFirstStateThatHoldsDecidesTheTrailingContent) {
    const auto failure = ServerFailureKind::unresolvablePath("/opt/files");
    const struct {
        const char* name;
        MCPServer server;
        RowState state;
        Trailing kind;
        const char* key;
        const char* title;
        const char* tooltip;
        bool enabled;
    } rows[] = {
        {"a check beats an earlier failure", server(true, HealthState::offline), {.working = true, .failure = failure},
         Trailing::working, "working", "", "", true},
        {"ready", server(true, HealthState::healthy), {.ready = true}, Trailing::ready, "ready", "", "", true},
        {"an npm package also discovered connects", server(false, HealthState::unchecked, true, true), {},
         Trailing::connect, "action", "Connect", "Add files to the workspace, then configure and sync it", true},
        {"a discovered server waits while the workspace is busy", server(false, HealthState::unchecked, true),
         {.workspaceBusy = true}, Trailing::manage, "action", "Manage",
         "Copy files into Velmo without changing its source MCP Client", false},
        {"healthy but carried by no client", server(true, HealthState::healthy), {}, Trailing::syncClients, "deploy",
         "Sync clients", "files is healthy but no client has it yet", true},
        {"a known failure offers its remedy", server(true, HealthState::offline), {.failure = failure},
         Trailing::remedy, "action", "Edit", "", true},
        {"a running sign-in can be cancelled", server(true, HealthState::warning),
         {.signingIn = true, .failure = ServerFailureKind::needsAuthorization()}, Trailing::remedy, "action",
         "Cancel sign-in", "", true},
        {"never checked", server(false, HealthState::unchecked), {}, Trailing::activate, "action", "Activate",
         "Connect files and make it ready in an MCP Client", true},
        {"inactive with a healthy result", server(false, HealthState::healthy), {}, Trailing::activate, "action",
         "Activate", "Connect files and make it ready in an MCP Client", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto look = ServerRowContent::trailing(row.server, row.state);
        EXPECT_EQ(look.kind, row.kind);
        EXPECT_EQ(look.stateKey, row.key);
        EXPECT_EQ(look.title, row.title);
        if (look.kind == Trailing::remedy)
            EXPECT_EQ(look.tooltip, row.state.failure->direction("files"));
        else
            EXPECT_EQ(look.tooltip, row.tooltip);
        EXPECT_EQ(look.enabled, row.enabled);
    }
}

TEST(ServerRowContent, MarksWithoutAButtonAreSpokenByName) {
    EXPECT_EQ(ServerRowContent::trailing(server(true, HealthState::healthy), {.working = true}).accessibilityLabel,
              "Checking files");
    EXPECT_EQ(ServerRowContent::trailing(server(true, HealthState::healthy), {.ready = true}).accessibilityLabel,
              "files is ready to use");
}

TEST(ServerRowContent, EachFailureKindHasItsRemedyTitle) {
    using Kind = ServerFailureKind::Kind;
    const std::pair<Kind, const char*> rows[] = {
        {Kind::dependencyNotRunning, "Check"}, {Kind::unresolvablePath, "Edit"},
        {Kind::runtimeNotInstalled, "How to install"}, {Kind::missingCredential, "Add key"},
        {Kind::needsAuthorization, "Sign in"}, {Kind::keychainNotAuthorised, "Retry"}, {Kind::crashed, "Retry"},
    };
    for (const auto& [kind, title] : rows) {
        SCOPED_TRACE(title);
        EXPECT_EQ(ServerRowContent::remedyTitle(kind, false), title);
        EXPECT_EQ(ServerRowContent::remedyTitle(kind, true), "Cancel sign-in");
    }
}

TEST(ServerRowContent, TheEarliestCategoryWordChoosesTheSymbol) {
    const std::pair<const char*, const char*> rows[] = {
        {"Database Tools", "cylinder.split.1x2.fill"},
        {"", "server.rack"},
        {"Webhooks", "globe"},
        {"web deployment", "cloud.fill"},
        {"Apple Native", "hammer.fill"},
        {"Source Control", "arrow.triangle.branch"},
        {"Slack messaging", "bubble.left.and.bubble.right.fill"},
        {"Documentation", "book.closed.fill"},
        {"Orchestration", "point.3.connected.trianglepath.dotted"},
        {"Utility", "wrench.and.screwdriver.fill"},
        {"Browser", "server.rack"},
    };
    for (const auto& [category, symbol] : rows) {
        SCOPED_TRACE(category);
        EXPECT_EQ(ServerRowContent::iconName(category), symbol);
    }
}

TEST(ServerRowContent, TheDescriptionSaysWhereAnOutsideServerWasFound) {
    MCPServer row = server(false, HealthState::unchecked, true, true);
    row.name = "notes";
    EXPECT_EQ(ServerRowContent::description(row), "Installed · Use notes tools from your connected AI apps");
    row.isGlobalNPMInstallation = false;
    EXPECT_EQ(ServerRowContent::description(row), "Discovered · Use notes tools from your connected AI apps");
    row.isDiscovered = false;
    EXPECT_EQ(ServerRowContent::description(row), "Use notes tools from your connected AI apps");
}

} // namespace
} // namespace velmo

namespace velmo {
namespace {

// The Edit tooltip of a command that is not at its path quotes the launch
// line the way the configuration tab shows it: no credential in it.
TEST(ServerRowContent, TheEditTooltipMasksTheCredentialsOfTheLaunchLine) {
    MCPServer row = server(true, HealthState::offline);
    row.command = "/opt/missing/server --api-key sk-live-4f9a2c GITHUB_TOKEN=ghp_8e1d7b --token-file /run/token";
    row.healthDetail = "/opt/missing/server could not be found.";
    row.lastCheckedAt = std::chrono::system_clock::now();
    const auto failure = ServerFailureClassifier::failureKind(row);
    ASSERT_TRUE(failure);
    ASSERT_EQ(failure->kind(), ServerFailureKind::Kind::unresolvablePath);
    const auto look = ServerRowContent::trailing(row, {.failure = failure});
    EXPECT_EQ(look.title, "Edit");
    EXPECT_EQ(look.tooltip.find("sk-live-4f9a2c"), std::string::npos) << look.tooltip;
    EXPECT_EQ(look.tooltip.find("ghp_8e1d7b"), std::string::npos) << look.tooltip;
    EXPECT_NE(look.tooltip.find("/opt/missing/server --api-key •••• GITHUB_TOKEN=•••• --token-file /run/token"),
              std::string::npos)
        << look.tooltip;
}

} // namespace
} // namespace velmo
