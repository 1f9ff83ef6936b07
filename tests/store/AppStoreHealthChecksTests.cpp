/*
 * Runs the store's server health check from request to result and compares what the user sees with
 * what lands on disk. A request marks the server as being checked and queues a background job;
 * run() then carries the job out, so state read before it is the in-progress state and state read
 * after it is the outcome. The outcome spreads over the server's row, its stored definition,
 * cached tools and health snapshot, the activity list, the workspace notice and the deployment
 * status. Rows are fetched again after run(), because an earlier copy does not follow the store.
 */
#include "LoopbackHTTPServer.h"
#include "StoreKeyringTest.h"
#include "StoreServerFixture.h"

#include "mcp/ServerFailureClassifier.h"
#include "mcp/ServerFailureKind.h"
#include "mcp/ServerHealthSnapshotStore.h"
#include "router/ToolSchemaCache.h"
#include "platform/PlatformTerms.h"
#include "secrets/KeychainSecretStore.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both fixtures share the server helpers and differ only in their base. Tests that name or save
// keychain secrets use the keyring one.
class HealthCheckTest : public StoreServerTest<StoreTest> {};
class KeyringHealthCheckTest : public StoreServerTest<StoreKeyringTest> {};

TEST_F(HealthCheckTest, AHealthyCheckWithActivationSwitchesTheServerOnAndLeavesItsTraces)
{
    storeServers({fakeStdioServer("fixture")});
    const auto id = row("fixture").id();

    // The request only queues the check. The phase and the activating mark are set before any job
    // runs, so a view can show progress at once.
    store->startServerCheck(id, true);
    EXPECT_EQ(store->serverHealthCheckPhases().at(id), ServerHealthCheckPhase::keychainAccess);
    EXPECT_TRUE(store->activatingServerIDs().contains(id));
    run();

    const auto checked = row("fixture");
    EXPECT_EQ(checked.health, HealthState::healthy);
    EXPECT_TRUE(checked.isActive);
    ASSERT_FALSE(checked.tools.empty());
    // Activation has to reach the stored definition as well as the row, otherwise the next
    // inventory rebuild would bring the old switch position back.
    EXPECT_TRUE(stored("fixture").enabled);
    EXPECT_TRUE(fs::exists(ToolSchemaCache(root()).fileURL("fixture")));
    EXPECT_TRUE(ServerHealthSnapshotStore(root()).load().contains(id));
    EXPECT_TRUE(store->checkingServerIDs().empty());
    EXPECT_TRUE(store->activatingServerIDs().empty());
    EXPECT_TRUE(store->serverHealthCheckPhases().empty());

    // front() on an empty list is undefined, so the test stops here if no event was recorded.
    ASSERT_FALSE(store->activity().empty());
    const auto& event = store->activity().front();
    EXPECT_EQ(event.title, "fixture activated");
    // Startup time varies between runs, so the expected text is built from the row. With 85 ms and
    // 3 tools it reads "Responded in 85 ms · 3 tools discovered".
    EXPECT_EQ(event.detail, "Responded in " + std::to_string(checked.startupMilliseconds.value_or(0)) + " ms · " +
                                std::to_string(checked.tools.size()) + " tools discovered");
    EXPECT_EQ(event.symbol, "checkmark.seal.fill");
    // Switching a server on makes the workspace differ from what the clients have, hence the
    // pending status, the notice asking for a sync and the issue at the head of the list.
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_EQ(store->workspaceNotice(), "fixture is activated. Sync MCP Clients to deploy it.");
    const auto issues = store->workspaceIssues();
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues.front().id, "pending-sync");
}

TEST_F(HealthCheckTest, AnActivatingCheckOfAServerAlreadyOnChangesNoStatus)
{
    auto server = fakeStdioServer("fixture");
    // The definition is already on, so the check still reports an activation but there is nothing
    // new to deploy.
    server.enabled = true;
    storeServers({server});
    store->startServerCheck(row("fixture").id(), true);
    run();

    EXPECT_EQ(store->activity().front().title, "fixture activated");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_EQ(store->workspaceNotice(), std::nullopt);
}

TEST_F(HealthCheckTest, ChecksThatMayNotRunLeaveNoTrace)
{
    storeServers({fakeStdioServer("fixture")});
    auto discovered = MCPServer();
    discovered.name = "found";
    discovered.command = "npx found";
    discovered.isDiscovered = true;
    auto router = MCPServer();
    router.name = "velmo-router";
    router.command = "/opt/velmo-worker --routerish";
    auto rows = store->servers();
    rows.push_back(discovered);
    rows.push_back(router);
    // The rows are extended rather than replaced, because the second half of the test still needs
    // the stored "fixture" row.
    store->setServers(rows);

    for (const auto& [label, id] : std::vector<std::pair<std::string, UUID>>{
             {"discovered", discovered.id()}, {"router", router.id()}, {"unknown", UUID::generate()}}) {
        SCOPED_TRACE(label);
        store->startServerCheck(id, true);
        EXPECT_TRUE(store->checkingServerIDs().empty());
        EXPECT_TRUE(store->serverHealthCheckPhases().empty());
        // No run() is needed before this: a refused request must not queue a job in the first
        // place.
        EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    }

    const auto id = row("fixture").id();
    // The plain check is queued first and is still waiting when the activating one arrives. The
    // second neither adds a job nor upgrades the first, so the event says "is healthy" instead of
    // "activated".
    store->startServerCheck(id, false);
    store->startServerCheck(id, true);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    EXPECT_FALSE(store->activatingServerIDs().contains(id)) << "the second request is ignored whole";
    run();
    EXPECT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(store->activity().front().title, "fixture is healthy");
}

TEST_F(HealthCheckTest, AServerDeletedAfterItsRowWasShownTurnsOffline)
{
    storeServers({fakeStdioServer("fixture")});
    const auto id = row("fixture").id();
    // This goes past the store, which keeps showing the row. The check finds the definition gone
    // and reports that on the row and in the activity.
    workspace().saveServers({}, "");

    store->startServerCheck(id, true);
    run();

    EXPECT_EQ(row("fixture").health, HealthState::offline);
    EXPECT_EQ(row("fixture").healthDetail, "This server is no longer in the local workspace.");
    EXPECT_EQ(store->activity().front().title, "fixture activation failed");
    EXPECT_EQ(store->activity().front().detail, "This server is no longer in the local workspace.");
}

TEST_F(HealthCheckTest, AFailingServerGetsTheRemedyOfItsFailure)
{
    auto server = fakeStdioServer("broken");
    // With a path that does not exist and no arguments, the check fails at starting the program,
    // before any MCP exchange.
    server.command = (fakes.home / "nowhere" / "server-binary").string();
    server.arguments.clear();
    storeServers({server});
    const auto id = row("broken").id();

    store->startServerCheck(id, true);
    run();
    const auto failed = row("broken");
    EXPECT_EQ(failed.health, HealthState::offline);
    EXPECT_FALSE(stored("broken").enabled);
    EXPECT_EQ(store->activity().front().title, "broken activation failed");

    // The kind is derived from the row's detail text and the command. The remedies below depend on
    // it, so a wrong kind ends the test and prints the detail.
    const auto kind = ServerFailureClassifier::classify(failed.healthDetail, server.command, "");
    ASSERT_EQ(kind.kind(), ServerFailureKind::Kind::unresolvablePath) << failed.healthDetail.value_or("");
    store->actOnFailure(kind, id);
    EXPECT_EQ(store->editingServer(), failed);
    EXPECT_EQ(store->selectedServerID(), id);
    EXPECT_EQ(store->workspaceNotice(), "broken's command was not found. Correct the path, then activate it.");

    // The suggested variable is made from the server's name: "broken" becomes BROKEN_API_KEY,
    // filled in ready for the secret editor.
    store->actOnFailure(ServerFailureKind::missingCredential(), id);
    EXPECT_EQ(store->selection(), AppSection::secrets);
    EXPECT_TRUE(store->showSecretEditor());
    EXPECT_EQ(store->prefilledSecretEnvironmentName(), "BROKEN_API_KEY");
    EXPECT_EQ(store->workspaceNotice(), "broken rejected the connection for want of a key. Add BROKEN_API_KEY, then activate it.");

    store->actOnFailure(ServerFailureKind::runtimeNotInstalled("Node.js"), id);
    EXPECT_EQ(store->workspaceNotice(), "broken needs Node.js, which is not installed. Install it, then activate broken.");

    // Unlike the other remedies here, this one starts an activating check itself. The closing
    // run() drains that job.
    store->actOnFailure(ServerFailureKind::dependencyNotRunning(":5432"), id);
    EXPECT_EQ(store->workspaceNotice(),
              "Re-checking broken. If nothing is listening on :5432 yet, start it and check again.");
    EXPECT_TRUE(store->activatingServerIDs().contains(id));
    run();
}

TEST_F(KeyringHealthCheckTest, MissingSecretsWarnWithTheFirstNameAndStartNothing)
{
    const auto first = uniqueKey("A_FIRST");
    const auto second = uniqueKey("B_SECOND");
    const auto pidFile = fakes.home / "started.pid";
    auto server = fakeStdioServer("keyed", {"--pid-file", pidFile.string()});
    // The bindings are listed in reverse and neither secret is saved, so naming the first one
    // shows that the message does not follow the listed order.
    server.secretBindings = {{second, "SECOND_KEY"}, {first, "FIRST_KEY"}};
    storeServers({server});

    store->startServerCheck(row("keyed").id(), true);
    run();

    const auto checked = row("keyed");
    EXPECT_EQ(checked.health, HealthState::warning);
    // The wording for the keychain depends on the platform, so the expected text goes through the
    // same translation.
    EXPECT_EQ(checked.healthDetail, PlatformTerms::localize("Keychain secret " + first + " is missing."));
    EXPECT_FALSE(checked.isActive);
    EXPECT_FALSE(fs::exists(pidFile)) << "the server was started";
}

// A remote MCP server on the loopback that lists three tools.
class ToolListingServer {
public:
    std::string url() const { return server_.baseURL() + "/mcp"; }
    std::size_t requestCount() const { return server_.requests().size(); }

private:
    static testing::LoopbackReply answer(const testing::LoopbackRequest& request)
    {
        const auto message = json::parse(request.body);
        // A JSON-RPC message without an id is a notification and gets no result, just an accepted
        // status.
        if (!message.contains("id"))
            return testing::LoopbackReply::with(202);
        json result = json::object();
        // The tools are out of order on purpose, with two names differing only in case, a padded
        // description and an entry without a name. Other methods get an empty result.
        if (message.at("method") == "tools/list")
            result = {{"tools", json::array({{{"name", "beta"}, {"description", "  second\n"}},
                                             {{"name", "Alpha"}},
                                             {{"name", "alpha"}},
                                             {{"description", "no name"}}})}};
        const json reply = {{"jsonrpc", "2.0"}, {"id", message.at("id")}, {"result", result}};
        return testing::LoopbackReply::with(200, {{"Content-Type", "application/json"}}, reply.dump());
    }

    testing::LoopbackHTTPServer server_{answer};
};

TEST_F(KeyringHealthCheckTest, ARemoteServerIsListedInNameOrderAndPlainHTTPElsewhereGetsNoKey)
{
    ToolListingServer remote;
    CanonicalMCPServer local;
    local.name = "remote";
    local.transport = "streamable-http";
    local.url = remote.url();

    const auto key = uniqueKey("REMOTE_TOKEN");
    // The key really exists. Without it the check could stop at a missing secret and never show
    // that plain HTTP is the reason.
    KeychainSecretStore().save(key, "remote-secret-value");
    CanonicalMCPServer elsewhere;
    elsewhere.name = "elsewhere";
    elsewhere.transport = "streamable-http";
    // The address comes from a range reserved for documentation, so it is not the loopback, where
    // plain HTTP is accepted.
    elsewhere.url = "http://192.0.2.7/mcp";
    elsewhere.secretBindings = {{key, "API_TOKEN"}};
    storeServers({local, elsewhere});

    store->startServerCheck(row("remote").id(), false);
    store->startServerCheck(row("elsewhere").id(), false);
    run();

    const auto listed = row("remote");
    EXPECT_EQ(listed.health, HealthState::healthy);
    std::vector<std::string> names;
    for (const auto& tool : listed.tools)
        names.push_back(tool.name);
    // Four entries were sent with "beta" first. The nameless one is dropped and the rest are
    // sorted, leaving "beta" last with its description trimmed from "  second\n" to "second".
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(listed.tools.back().summary, "second");
    EXPECT_TRUE(fs::exists(ToolSchemaCache(root()).fileURL("remote")));

    const auto refused = row("elsewhere");
    EXPECT_EQ(refused.health, HealthState::offline);
    EXPECT_NE(refused.healthDetail.value_or("").find("plain HTTP"), std::string::npos) << refused.healthDetail.value_or("");
    // The keychain can outlast the test process, so the key is removed by hand. The checks above
    // are EXPECTs, which let a failed test still get here.
    KeychainSecretStore().remove(key);
}

} // namespace
} // namespace velmo
