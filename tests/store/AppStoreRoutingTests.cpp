/*
 * Drives routed mode, tool switches, the savings estimate and the routed-call log through the
 * store, and checks both what the store shows and what ends up on disk. The store's work is queued
 * in a fake runtime, so a test calls the store, may inspect the queue, and then runs it before
 * reading results. The workspace service and the store use the same folder, which lets a test
 * plant state behind the store's back. A server saved through the service becomes a row in the
 * store once an inventory refresh has run; several tests depend on that gap.
 */
#include "StoreTestFixture.h"

#include "mcp/ServerHealthSnapshotStore.h"
#include "router/MCPRouterCore.h"
#include "router/RoutedActivityLog.h"
#include "workspace/RoutingModeStore.h"
#include "router/SavingsSnapshotStore.h"
#include "router/ToolSchemaCache.h"
#include "workspace/WorkerRuntime.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Leaves the id to the type's own default, so a test that later needs the id keeps the returned
// value and saves that same value.
CanonicalMCPServer definition(std::string name, std::vector<std::string> arguments = {"serve"}, bool enabled = true)
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "npx";
    server.arguments = std::move(arguments);
    server.enabled = enabled;
    return server;
}

MCPServer row(std::string name, std::string command)
{
    MCPServer made;
    made.name = std::move(name);
    made.command = std::move(command);
    return made;
}

MCPTool tool(std::string name)
{
    MCPTool made;
    made.name = std::move(name);
    return made;
}

// Routing, savings and the routed-call log on real files in the temporary home.
class RoutingTest : public StoreTest {
protected:
    // Must stay above the workspace member: members are initialised in declaration order, and the
    // service is built from this path.
    fs::path root = fakes.home / ".corvane";
    CanonicalWorkspaceService workspace{root, fakes.home};

    // Until this is called, work queued by the store has not happened, so checks on the queue or
    // on the untouched state belong before it.
    void run() { fakes.runtime.runUntilIdle(); }

    // Brings disk and rows into step. The save comes before the refresh because the refresh takes
    // its rows from the stored definitions, and the queue is run so that the rows are there on
    // return.
    void show(const std::vector<CanonicalMCPServer>& servers)
    {
        workspace.saveServers(servers);
        store->refreshServerInventory();
        run();
    }

    // Reads the definitions from disk again on each call, so it shows what was written and not
    // what the store holds in memory. The name must match in exact case. Throwing on a miss lets a
    // test use the call itself as a check that the server exists.
    CanonicalMCPServer stored(std::string_view name) const
    {
        const auto servers = workspace.loadServers();
        const auto found = std::find_if(servers.begin(), servers.end(), [name](const auto& s) { return s.name == name; });
        if (found == servers.end())
            throw std::runtime_error("no stored server " + std::string(name));
        return *found;
    }

    // Takes the path from the mode store, so the file name is not repeated here. A missing or
    // malformed file makes the parse throw and fails the test.
    json routingFile() const { return json::parse(testing::readFile(RoutingModeStore(root).fileURL())); }
};

TEST_F(RoutingTest, RoutedModeAddsTheRouterEntry) {
    show({definition("alpha")});
    store->enableRoutedMode();
    // Comparing the whole list checks two things at once: exactly one job is queued, and it has
    // the priority of work the user is waiting for.
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    run();

    const auto router = stored("velmo-router");
    EXPECT_EQ(router.transport, "stdio");
    EXPECT_EQ(router.command, WorkerRuntime::launcherExecutablePath().value());
    EXPECT_EQ(router.arguments, std::vector<std::string>{"--router"});
    EXPECT_TRUE(router.enabled);
    EXPECT_TRUE(router.environment.empty());
    EXPECT_TRUE(router.sourceClients.empty());
    EXPECT_EQ(store->workspaceNotice(), "Routed mode is on. Sync your clients to deploy the router entry; disable "
                                        "direct servers you want reached only through the router.");
    ASSERT_FALSE(store->activity().empty());
    EXPECT_EQ(store->activity().front().title, "Routed mode enabled");
    EXPECT_EQ(store->activity().front().detail, "Router added as a managed server. Sync clients to deploy");
    EXPECT_EQ(store->activity().front().symbol, "point.3.connected.trianglepath.dotted");
    // Adding the router entry does not by itself mark the deployment as pending. Changing a
    // client's mode does, as the test on two clients shows.
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    ASSERT_TRUE(store->routerServer());
    // The shown row carries the id of the stored definition, so actions addressed by row id reach
    // the right server file.
    EXPECT_EQ(store->routerServer()->id(), router.id);

    // With the router already among the rows, the second call returns without queueing anything,
    // so the stored servers are not even read.
    store->enableRoutedMode();
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "a router row exists";
}

// The server is saved without an inventory refresh, so the store has no router row and cannot take
// the early exit. The queued job has to find the entry on disk instead. It does so ignoring case,
// and keeps the stored spelling and id.
TEST_F(RoutingTest, AStoredRouterEntryNotYetShownIsNotAddedTwice) {
    auto router = definition("Velmo-Router", {"--router"});
    workspace.saveServers({router});
    store->enableRoutedMode();
    run();
    EXPECT_EQ(workspace.loadServers().size(), 1u);
    EXPECT_EQ(stored("Velmo-Router").id, router.id);
    EXPECT_FALSE(store->workspaceError());
    EXPECT_EQ(store->activity().front().title, "Routed mode enabled");
}

// The name matches the router's when case is ignored, but the arguments lack the router flag. Such
// a server belongs to the user, so it is neither overwritten nor joined by a second entry; the job
// ends with an error and no notice or activity.
TEST_F(RoutingTest, AServerOnlyNamedLikeTheRouterIsReported) {
    workspace.saveServers({definition("VELMO-ROUTER", {"my-own-server"})});
    store->enableRoutedMode();
    run();
    EXPECT_EQ(store->workspaceError(), "A server named \u201Cvelmo-router\u201D is already in the local workspace "
                                       "but does not run the router. Rename or remove it, then turn on routed mode "
                                       "again.");
    EXPECT_FALSE(store->workspaceNotice());
    EXPECT_TRUE(store->activity().empty());
    EXPECT_EQ(workspace.loadServers().size(), 1u);
}

// The router is recognised by its command line, not by its name. The flag has to be a whole
// argument: "--routers" is a different word, and the URL merely ends in the same characters. With
// two matches, row order decides, so r1 wins over r2.
TEST_F(RoutingTest, TheRouterRowIsTheFirstThatRunsTheRouter) {
    const struct {
        std::string description;
        std::vector<MCPServer> rows;
        std::optional<std::string> expected;
    } cases[]{
        {"no rows", {}, std::nullopt},
        {"no router", {row("a", "npx a --routers"), row("b", "https://example.com/--router")}, std::nullopt},
        {"the first of two", {row("a", "npx a"), row("r1", "/w --router"), row("r2", "/x --router")}, "r1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        store->setServers(test.rows);
        const auto router = store->routerServer();
        EXPECT_EQ(router ? std::optional<std::string>(router->name) : std::nullopt, test.expected);
    }
}

TEST_F(RoutingTest, SwitchingTwoClientsWritesRoutingJSON) {
    show({definition("alpha")});
    // An empty map gives the test a known start, with no client routed.
    store->setClientRoutingModes({});
    // Cursor is marked as synced so that the later check for an empty set proves the mode change
    // cleared it.
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});
    store->setClientRoutingMode(ClientRoutingMode::routed, "Cursor");
    // One job writes the client's mode and the other adds the router entry. After the run the
    // router is a row, so the second client needs just the first kind of job.
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 2u) << "the router entry is added alongside";
    run();
    store->setClientRoutingMode(ClientRoutingMode::routed, "Claude Code");
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "the router row exists now";
    run();
    EXPECT_EQ(routingFile(), json::parse(R"({"Claude Code": "routed", "Cursor": "routed"})"));
    EXPECT_EQ(store->clientRoutingModes(),
              (ClientRoutingModes{{"Claude Code", ClientRoutingMode::routed}, {"Cursor", ClientRoutingMode::routed}}));
    EXPECT_EQ(store->workspaceNotice(), "Claude Code will use the router. Sync it to replace its direct entries.");
    EXPECT_EQ(store->activity().front().title, "Claude Code set to Routed mode");
    EXPECT_EQ(store->activity().front().detail, "Sync the client to apply");
    EXPECT_EQ(store->activity().front().symbol, "point.3.connected.trianglepath.dotted");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_TRUE(store->clientsSyncedSinceWorkspaceChange().empty());
    EXPECT_NO_THROW(stored("velmo-router"));

    // Both clients count as synced before Cursor goes back to direct, so the checks below can tell
    // a change that affects one client from one that resets them all.
    store->setClientsSyncedSinceWorkspaceChange({"Cursor", "Claude Code"});
    store->setClientRoutingMode(ClientRoutingMode::direct, "Cursor");
    run();
    EXPECT_TRUE(store->hasPendingChanges("Cursor")) << "its file holds the router's entry, synced or not";
    EXPECT_FALSE(store->hasPendingChanges("Claude Code"));
    EXPECT_EQ(routingFile(), json::parse(R"({"Claude Code": "routed"})")) << "direct is no entry";
    EXPECT_EQ(store->clientRoutingModes(), (ClientRoutingModes{{"Claude Code", ClientRoutingMode::routed}}));
    EXPECT_EQ(store->workspaceNotice(), "Cursor will use direct entries. Sync it to restore them.");
    EXPECT_EQ(store->activity().front().title, "Cursor set to Direct mode");

    // The mode is written to the file without the store knowing. The refresh has to pick it up
    // from disk and keep the entry for Claude Code that was there already.
    RoutingModeStore(root).setMode(ClientRoutingMode::routed, "Devin Desktop");
    store->refreshClientRoutingModes();
    run();
    EXPECT_EQ(store->clientRoutingModes(), (ClientRoutingModes{{"Claude Code", ClientRoutingMode::routed},
                                                               {"Devin Desktop", ClientRoutingMode::routed}}));
}

// Four bytes of tool schema count as one token; the history takes a day's
// point only when the router spares at least one.
TEST_F(RoutingTest, SavingsAreRecordedFromFourBytesSaved) {
    // The router's own size is asked for at run time, so the byte limits below follow it whenever
    // its tools change.
    const auto surface = MCPRouterCore::routerSurfaceBytes();
    const ToolSchemaCache cache(root);
    const SavingsSnapshotStore history(root);
    show({definition("alpha"), definition("off", {"serve"}, false), definition("velmo-router", {"--router"})});
    // Neither a disabled server nor the router itself may count as a direct cost. Their 1000-byte
    // schemas are there to be ignored: if one were counted, the direct total below would be 1000
    // bytes higher than surface + 3.
    testing::writeFile(cache.fileURL("off"), std::string(1000, 'x'));
    testing::writeFile(cache.fileURL("velmo-router"), std::string(1000, 'x'));

    testing::writeFile(cache.fileURL("alpha"), std::string(static_cast<std::size_t>(surface + 3), 'x'));
    // A leftover milestone is planted so that the check after the run proves a refresh without a
    // new one clears it.
    store->setSavingsMilestone(5);
    store->refreshContextSavings();
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    run();
    ASSERT_TRUE(store->contextSavings());
    EXPECT_EQ(*store->contextSavings(), (ContextSavingsEstimate{1, 1, surface + 3, surface}));
    EXPECT_FALSE(fs::exists(history.fileURL())) << "3 bytes spare no token";
    EXPECT_TRUE(store->savingsHistory().empty());
    EXPECT_FALSE(store->savingsMilestone());

    // One byte more tips the rounding: surface + 4 minus surface is 4 bytes, and 4 / 4 gives 1
    // token, where 3 / 4 gave 0. The fraction is taken from the bytes, 4 / (surface + 4), not from
    // the rounded tokens.
    testing::writeFile(cache.fileURL("alpha"), std::string(static_cast<std::size_t>(surface + 4), 'x'));
    store->refreshContextSavings();
    run();
    ASSERT_EQ(store->savingsHistory().size(), 1u);
    EXPECT_EQ(store->savingsHistory().front().savedTokens, 1);
    EXPECT_DOUBLE_EQ(store->savingsHistory().front().savedFraction, 4.0 / static_cast<double>(surface + 4));
    // The history in memory must equal the file's, since the next refresh reads the file again.
    EXPECT_EQ(store->savingsHistory(), history.loadState().loaded()->value);
}

// The server has no cached schema, so there is nothing to measure and no estimate appears. The
// refresh still reads the history file, which is how a point recorded directly on disk reaches the
// store, and it clears the old milestone.
TEST_F(RoutingTest, NothingMeasuredLeavesNoEstimateButReloadsTheHistory) {
    const SavingsSnapshotStore history(root);
    show({definition("alpha")});
    history.record(42, 0.5, fakes.runtime.wallNow());
    store->setSavingsMilestone(3);
    store->refreshContextSavings();
    run();
    EXPECT_FALSE(store->contextSavings());
    ASSERT_EQ(store->savingsHistory().size(), 1u);
    EXPECT_EQ(store->savingsHistory().front().savedTokens, 42) << "nothing new recorded";
    EXPECT_FALSE(store->savingsMilestone());
}

TEST_F(RoutingTest, SwitchingAToolChangesTheDefinitionThenTheRowAndItsSnapshot) {
    const auto files = definition("files");
    show({files, definition("bare")});
    // The tools are put on a copy of the rows by hand, because no server process runs here to
    // report them, and the whole list is then set back.
    auto rows = store->servers();
    for (auto& shown : rows) {
        if (shown.name == "files")
            shown.tools = {tool("Read_File"), tool("write_file")};
    }
    store->setServers(rows);

    // Three changes are queued before any of them runs, and none may be lost. The first two name
    // the same tool in different case: the list keeps one entry for it, in the later spelling,
    // READ_FILE. The row's tool is spelled Read_File and is still matched.
    store->setTool("read_file", false, files.id);
    store->setTool("READ_FILE", false, files.id);
    store->setTool("write_file", false, files.id);
    run();
    EXPECT_EQ(stored("files").disabledTools, (std::vector<std::string>{"READ_FILE", "write_file"}));
    const auto shown = *std::find_if(store->servers().begin(), store->servers().end(),
                                     [](const MCPServer& candidate) { return candidate.name == "files"; });
    EXPECT_FALSE(shown.tools.at(0).enabled);
    EXPECT_FALSE(shown.tools.at(1).enabled);
    // Looking up the id throws if no snapshot was written, so this line also proves that the
    // switch saved one.
    const auto snapshot = ServerHealthSnapshotStore(root).load().at(files.id);
    ASSERT_EQ(snapshot.tools.size(), 2u);
    EXPECT_FALSE(snapshot.tools.at(0).enabled);

    store->setTool("Read_file", true, files.id);
    run();
    EXPECT_EQ(stored("files").disabledTools, std::vector<std::string>{"write_file"}) << "every case of the name goes";
    EXPECT_TRUE(ServerHealthSnapshotStore(root).load().at(files.id).tools.at(0).enabled);
    // Switching a tool is a quiet change: it adds no activity or notice and leaves the deployment
    // status alone.
    EXPECT_TRUE(store->activity().empty());
    EXPECT_FALSE(store->workspaceNotice());
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);

    const auto bare = stored("bare");
    store->setTool("search", false, bare.id);
    run();
    EXPECT_EQ(stored("bare").disabledTools, std::vector<std::string>{"search"});
    EXPECT_FALSE(ServerHealthSnapshotStore(root).load().contains(bare.id)) << "a row without tools has no snapshot to change";

    // An id that no stored server has ends in an error, so the user learns that the switch had no
    // effect.
    store->setTool("search", false, UUID::generate());
    run();
    EXPECT_EQ(store->workspaceError(), "This server is no longer in the local workspace.");
}

TEST_F(RoutingTest, ALoadHandsItsAskerTheNewestTwoHundredCallsAndEveryLoadDelivers) {
    const RoutedActivityLog log(root);
    // Each line carries its own number as the duration, so the first and last entries of a
    // delivery show exactly which lines were read.
    const auto append = [&log](int from, int to) {
        for (int line = from; line <= to; ++line)
            log.appendLocked(json{{"action", "execute_tool"}, {"ms", line}}.dump() + "\n");
    };
    std::vector<std::vector<RoutedActivityEntry>> delivered;
    const auto keep = [&delivered](std::vector<RoutedActivityEntry> calls) { delivered.push_back(std::move(calls)); };
    append(1, 250);
    store->loadRoutedActivity(keep);
    EXPECT_TRUE(delivered.empty()) << "the log is read off the main thread";
    run();
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(delivered[0].size(), AppStore::routedActivityLimit);
    EXPECT_EQ(delivered[0].front().durationMilliseconds, 250);
    EXPECT_EQ(delivered[0].back().durationMilliseconds, 51);

    // The older load reads later and finishes last: both deliver, in the
    // order they finish, so its asker keeps the later read.
    delivered.clear();
    store->loadRoutedActivity(keep);
    store->loadRoutedActivity(keep);
    // Job 1 is the second load and reads 250 lines. Two more lines are then written, and job 0,
    // the first load, reads 252. The results wait for the main queue, which hands them over in the
    // order the jobs finished, so the 250 delivery comes before the 252 one.
    fakes.runtime.runBackgroundJob(1);
    append(251, 252);
    fakes.runtime.runBackgroundJob(0);
    fakes.runtime.runMainUntilIdle();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].front().durationMilliseconds, 250);
    EXPECT_EQ(delivered[1].front().durationMilliseconds, 252);
}

} // namespace
} // namespace velmo
