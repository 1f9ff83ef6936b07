#include "ui/servers/ServerInspectorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Inspector = ServerInspectorContent;
using Inspector::ActionState;

constexpr auto ready = ServerReadinessState::ready;
constexpr auto notReady = ServerReadinessState::notReady;

TEST(ServerInspectorContent, ThePrimaryTitleFollowsTheFirstRuleThatHolds) {
    const struct {
        const char* name;
        ActionState state;
        const char* title;
    } rows[] = {
        {"1 a sign-in beats a running check", {.signingIn = true, .activating = true, .checking = true},
         "Cancel sign-in"},
        {"2 activating", {.activating = true, .checking = true}, "Activating"},
        {"3 checking", {.checking = true, .readiness = ready}, "Refreshing"},
        {"4 ready, though a failure was kept", {.readiness = ready, .failure = ServerFailureKind::crashed()},
         "Refresh"},
        {"5 no failure", {.readiness = notReady}, "Activate"},
        {"6", {.failure = ServerFailureKind::dependencyNotRunning(":5432")}, "Check"},
        {"7", {.failure = ServerFailureKind::unresolvablePath("uvx")}, "Edit"},
        {"8", {.failure = ServerFailureKind::runtimeNotInstalled("Node.js")}, "How to install"},
        {"9", {.failure = ServerFailureKind::missingCredential()}, "Add key"},
        {"10", {.failure = ServerFailureKind::needsAuthorization()}, "Sign in"},
        {"11", {.failure = ServerFailureKind::keychainNotAuthorised()}, "Retry"},
        {"12", {.failure = ServerFailureKind::crashed()}, "Retry"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Inspector::primaryActionTitle(row.state), row.title);
    }
}

TEST(ServerInspectorContent, ThePrimarySymbolLooksAtTheCheckReadinessAndHealthOnly) {
    MCPServer checked;
    checked.lastCheckedAt = Dates::TimePoint{};
    const auto withHealth = [&](HealthState health) {
        MCPServer server = checked;
        server.health = health;
        return server;
    };
    const struct {
        const char* name;
        MCPServer server;
        ActionState state;
        const char* symbol;
    } rows[] = {
        {"1 checking", withHealth(HealthState::offline), {.checking = true, .readiness = ready}, "progress.indicator"},
        {"2 ready", withHealth(HealthState::healthy), {.readiness = ready}, "arrow.clockwise"},
        {"3 never checked, whatever the sign-in", MCPServer{}, {.signingIn = true}, "play.circle.fill"},
        {"4 healthy without a client", withHealth(HealthState::healthy), {}, "play.circle.fill"},
        {"5 offline", withHealth(HealthState::offline), {}, "arrow.clockwise.circle.fill"},
        {"5 needs attention", withHealth(HealthState::warning), {}, "arrow.clockwise.circle.fill"},
        {"5 checked, health unchecked", withHealth(HealthState::unchecked), {}, "arrow.clockwise.circle.fill"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Inspector::primaryActionSymbol(row.server, row.state), row.symbol);
    }
}

TEST(ServerInspectorContent, ThePrimaryActionIgnoresTheFailureKind) {
    EXPECT_EQ(Inspector::primaryAction({.signingIn = true, .readiness = ready}), Inspector::PrimaryAction::cancelSignIn);
    EXPECT_EQ(Inspector::primaryAction({.readiness = ready}), Inspector::PrimaryAction::check);
    EXPECT_EQ(Inspector::primaryAction({.failure = ServerFailureKind::needsAuthorization()}),
              Inspector::PrimaryAction::checkAndActivate)
        << "Sign in runs a check with activation, not a sign-in";
}

TEST(ServerInspectorContent, TheToolsTabGivesWayToTheOverviewForADiscoveredServer) {
    const struct {
        const char* chosen;
        bool discovered;
        Inspector::Tab shown;
    } rows[] = {
        {"Overview", false, Inspector::Tab::overview}, {"Tools", false, Inspector::Tab::tools},
        {"Config", false, Inspector::Tab::config},     {"Tools", true, Inspector::Tab::overview},
        {"Config", true, Inspector::Tab::config},      {"tools", false, Inspector::Tab::overview},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.chosen) + (row.discovered ? " discovered" : ""));
        EXPECT_EQ(Inspector::shownTab(row.chosen, row.discovered), row.shown);
    }
    EXPECT_EQ(Inspector::tabs(false), (std::vector<std::string>{"Overview", "Tools", "Config"}));
    EXPECT_EQ(Inspector::tabs(true), (std::vector<std::string>{"Overview", "Config"}));
}

TEST(ServerInspectorContent, TheFormFollowsTheServersOrigin) {
    MCPServer server;
    EXPECT_EQ(Inspector::actionForm(server), Inspector::ActionForm::bar);
    server.isDiscovered = true;
    EXPECT_EQ(Inspector::actionForm(server), Inspector::ActionForm::adoption);
    server.isGlobalNPMInstallation = true;
    EXPECT_EQ(Inspector::actionForm(server), Inspector::ActionForm::connect);
}

TEST(ServerInspectorContent, TheSummarySymbolHasAShorterTableThanTheRow) {
    const std::pair<const char*, const char*> rows[] = {
        {"deployment utility", "cloud.fill"}, {"APPLE", "hammer.fill"}, {"", "server.rack"},
        {"Database", "server.rack"},          {"Utility", "wrench.and.screwdriver.fill"},
    };
    for (const auto& [category, symbol] : rows) {
        SCOPED_TRACE(category);
        EXPECT_EQ(Inspector::summaryIcon(category), symbol);
    }
}

TEST(ServerInspectorContent, StatusAndDetailFollowReadinessAndTheLastCheck) {
    EXPECT_EQ(Inspector::status(ready, false).value, "Ready to use");
    EXPECT_EQ(Inspector::status(ready, true).tone, Inspector::Tone::healthy);
    EXPECT_EQ(Inspector::status(notReady, false).tone, Inspector::Tone::tertiary);
    EXPECT_EQ(Inspector::status(notReady, true).tone, Inspector::Tone::error);
    EXPECT_EQ(Inspector::status(notReady, true).value, "Not ready");

    EXPECT_EQ(Inspector::readinessDetail(ready, {"Cursor"}, std::nullopt), "Connected in Cursor.");
    EXPECT_EQ(Inspector::readinessDetail(ready, {"Claude Code", "Codex", "Cursor"}, "ignored"),
              "Connected in 3 MCP Clients.");
    EXPECT_EQ(Inspector::readinessDetail(notReady, {}, "Connection refused"), "Connection refused");
    EXPECT_EQ(Inspector::readinessDetail(notReady, {}, ""), "Select Activate to connect and verify this server.");
    EXPECT_EQ(Inspector::readinessDetail(notReady, {}, std::nullopt),
              "Select Activate to connect and verify this server.");
}

TEST(ServerInspectorContent, TheOverviewRowsWriteCountsTimesAndPhases) {
    EXPECT_EQ(Inspector::clientsValue(0), "None");
    EXPECT_EQ(Inspector::clientsValue(2), "2");
    EXPECT_EQ(Inspector::startupValue(0), "0 ms");
    EXPECT_EQ(Inspector::lastCheckedValue(std::nullopt), "Never");
    const auto march = Dates::parseISO8601("2025-03-14T09:30:00Z");
    ASSERT_TRUE(march);
    EXPECT_EQ(Inspector::lastCheckedValue(*march, "en_US", "UTC"), "Mar 14, 2025, 9:30\u202fAM");
    EXPECT_EQ(Inspector::phase(ServerHealthCheckPhase::keychainAccess).text, "Accessing keyring");
    EXPECT_EQ(Inspector::phase(ServerHealthCheckPhase::connecting).symbol, "point.3.connected.trianglepath.dotted");
    EXPECT_EQ(Inspector::phase(ServerHealthCheckPhase::listingTools).text, "Listing tools");
}

TEST(ServerInspectorContent, TheLaunchLineNeverShowsACredentialValue) {
    const std::pair<const char*, const char*> rows[] = {
        {"npx -y @acme/server --api-key sk-live-123 --port 3", "npx -y @acme/server --api-key •••• --port 3"},
        {"uvx tool GITHUB_TOKEN=ghp_abc", "uvx tool GITHUB_TOKEN=••••"},
        {"https://user:pw@mcp.example.com/mcp?token=abc&x=1", "https://mcp.example.com/mcp?token=%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2&x=1"},
        {"HTTPS://mcp.example.com/mcp", "https://mcp.example.com/mcp"},
        {"node srv.js --token=abc --token-file /run/key API_KEY=x", "node srv.js --token=•••• --token-file /run/key API_KEY=••••"},
        {"npx -y @acme/server --api-key ••••", "npx -y @acme/server --api-key ••••"},
        {"node /srv/token-service/index.js --port 3000", "node /srv/token-service/index.js --port 3000"},
        {"npx -y @acme/secrets-server --api-key k", "npx -y @acme/secrets-server --api-key ••••"},
        {"server --secret --api-key k", "server --secret --api-key ••••"},
        {"npx -y @modelcontextprotocol/server-postgres postgresql://admin:s3cret@localhost:5432/db",
         "npx -y @modelcontextprotocol/server-postgres postgresql://admin:••••@localhost:5432/db"},
        {"redis-mcp redis://:pw@cache:6379/0 DATABASE_URL=postgres://u:pw@db/app",
         "redis-mcp redis://:••••@cache:6379/0 DATABASE_URL=postgres://u:••••@db/app"},
        {"npx mcp-remote https://mcp.example.com/mcp?team=a&token=t1#top --header Authorization: Bearer sk-1",
         "npx mcp-remote https://mcp.example.com/mcp?team=a&token=••••#top --header Authorization: Bearer ••••"},
        {"server -H Authorization: token ghp_1 --url https://me@host/x?plain=1",
         "server -H Authorization: token •••• --url https://me@host/x?plain=1"},
        {"node server.js", "node server.js"},
        {"", ""},
    };
    for (const auto& [stored, shown] : rows) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(Inspector::launchLine(stored), shown);
    }
}

} // namespace
} // namespace velmo
