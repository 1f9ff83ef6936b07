/*
 * Checks the queue of workspace issues in both directions: how the store derives it from the
 * deployment status, servers, clients and discovery warnings, and what opening one of its entries
 * does. The queue is asked for again after each change of state, so an issue vanishes once its
 * cause is gone. Opening an issue depends on its target, which either moves the selection or
 * starts a new scan.
 */
#include "StoreTestFixture.h"

#include "mcp/ServerFailureClassifier.h"

namespace velmo {
namespace {

MCPServer row(std::string name, std::string command, HealthState health)
{
    MCPServer server;
    server.name = std::move(name);
    server.command = std::move(command);
    server.health = health;
    return server;
}

AgentClient client(std::string name, ClientSyncState syncState)
{
    AgentClient client;
    client.name = std::move(name);
    client.syncState = syncState;
    return client;
}

std::vector<std::string> ids(const std::vector<WorkspaceIssue>& issues)
{
    std::vector<std::string> ids;
    for (const auto& issue : issues)
        ids.push_back(issue.id);
    return ids;
}

TEST_F(StoreTest, WithOnlyPendingChangesTheQueueHoldsExactlyThePendingSyncIssue) {
    EXPECT_TRUE(store->workspaceIssues().empty());
    store->setDeploymentStatus(DeploymentStatus::pending);
    const auto issues = store->workspaceIssues();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].id, "pending-sync");
    EXPECT_EQ(issues[0].title, "New changes are not in your MCP Clients yet");
    EXPECT_EQ(issues[0].detail,
              "Sync each connected client, then restart that agent; MCP clients only read their config at startup.");
    EXPECT_EQ(issues[0].symbol, "arrow.triangle.2.circlepath");
    EXPECT_EQ(issues[0].category, "Sync");
    EXPECT_EQ(issues[0].actionTitle, "Open MCP Clients");
    EXPECT_EQ(issues[0].target, WorkspaceIssueTarget::pendingSync());
}

TEST_F(StoreTest, LeadsWithPendingSyncThenServersClientsAndDiscoveryWarnings) {
    // Given a check time and an error text, so that the classifier has a failure to put into a
    // headline.
    auto offline = row("files", "npx files-server", HealthState::offline);
    offline.lastCheckedAt = fakes.runtime.wallNow();
    offline.healthDetail = "spawn npx ENOENT";
    const auto warning = row("github", "npx github-server", HealthState::warning);
    // Offline like the first server, yet left out of the expected ids, because the router is
    // recognised as the workspace's own entry.
    auto router = row("velmo-router", "/home/me/.corvane/bin/velmo-worker --router", HealthState::offline);
    const auto healthy = row("fetch", "uvx fetch", HealthState::healthy);
    store->setServers({offline, router, warning, healthy});
    const auto drifted = client("Cursor", ClientSyncState::drifted);
    store->setClients({client("Claude Code", ClientSyncState::current), drifted});
    store->setDiscoveryWarnings({"Could not read ~/.cursor/mcp.json"});
    store->setDeploymentStatus(DeploymentStatus::pending);

    const auto issues = store->workspaceIssues();
    // Of two clients only the drifted one appears; the current one needs no action. A discovery id
    // joins the warning's position, here 0, with its text.
    EXPECT_EQ(ids(issues), (std::vector<std::string>{"pending-sync", "server-" + offline.id().text(),
                                                     "server-" + warning.id().text(), "client-" + drifted.id().text(),
                                                     "discovery-0-Could not read ~/.cursor/mcp.json"}))
        << "the router's own entry raises no issue";
    // The headline comes from the classifier instead of being spelled out, so rewording it there
    // does not break this test. If there were no headline, value() would throw and fail the test.
    EXPECT_EQ(issues[1].title, ServerFailureClassifier::failureHeadline(offline).value());
    EXPECT_EQ(issues[2].title, "github needs attention");

    // Leaving pending removes the leading entry alone, and the offline server moves up to the
    // front.
    store->setDeploymentStatus(DeploymentStatus::deployed);
    EXPECT_EQ(store->workspaceIssues().front().id, "server-" + offline.id().text());
}

TEST_F(StoreTest, OpensWhatAnIssuePointsAt) {
    const UUID serverID = UUID::generate();
    const UUID clientID = UUID::generate();
    struct Case {
        const char* description;
        WorkspaceIssueTarget target;
        AppSection section;
        std::optional<UUID> selectedServerID;
        std::optional<UUID> selectedClientID;
    };
    const Case cases[] = {
        {"a server, even one that no longer exists", WorkspaceIssueTarget::server(serverID), AppSection::servers,
         serverID, std::nullopt},
        {"a client", WorkspaceIssueTarget::client(clientID), AppSection::clients, std::nullopt, clientID},
        {"the pending changes", WorkspaceIssueTarget::pendingSync(), AppSection::clients, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Cleared for each row, since a section or id left by the row before could satisfy the
        // checks even if opening the issue did nothing.
        store->setSelection(AppSection::overview);
        store->setSelectedServerID(std::nullopt);
        store->setSelectedClientID(std::nullopt);
        store->openWorkspaceIssue(WorkspaceIssue{.target = row.target});
        EXPECT_EQ(store->selection(), row.section);
        EXPECT_EQ(store->selectedServerID(), row.selectedServerID);
        EXPECT_EQ(store->selectedClientID(), row.selectedClientID);
        EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    }
}

TEST_F(StoreTest, ADiscoveryIssueScansAgainAndStaysInTheSection) {
    store->setSelection(AppSection::activity);
    store->openWorkspaceIssue(WorkspaceIssue{.target = WorkspaceIssueTarget::discovery()});
    // The queued job has not been run, so the scan is still under way here and the flag can be
    // seen set.
    EXPECT_TRUE(store->isDiscovering());
    EXPECT_EQ(store->selection(), AppSection::activity);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
}

} // namespace
} // namespace velmo
