/*
 * Checks how client and server rows follow from what discovery found and what the store has
 * recorded. Tables of cases cover the sync states of client rows, client aliases, secret
 * allow-lists and the replacement of bare npm commands in the workspace. The last tests run a
 * whole discovery over a prepared home folder. One of them steps the background and main queues by
 * hand, which fixes the order of scan, npm reconciliation and the refreshes after them.
 */
#include "StoreTestFixture.h"

#include "platform/Paths.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The defaults describe a client that is not wired, so a case spells out only the states that
// matter to it.
AgentClient client(std::string name, ClientConnectionState state = ClientConnectionState::notWired,
                   ClientSyncState syncState = ClientSyncState::unavailable)
{
    AgentClient row;
    row.name = std::move(name);
    row.state = state;
    row.syncState = syncState;
    return row;
}

// Whether a client counts as synced depends on the time of the last success being present, not on
// which time it is, so the clock's start will do.
ClientSyncRecord record(std::string clientName, std::string lastResult, bool synced)
{
    ClientSyncRecord made;
    made.clientName = std::move(clientName);
    made.lastResult = std::move(lastResult);
    if (synced)
        made.lastSuccessfulSyncAt = ManualStoreRuntime::defaultStart();
    return made;
}

// An empty allow-list restricts nothing: the secret may go to every client.
ManagedSecret secret(std::string environmentName, std::vector<std::string> allowedClients)
{
    ManagedSecretFields fields;
    fields.environmentName = std::move(environmentName);
    fields.allowedClients = std::move(allowedClients);
    return ManagedSecret(std::move(fields));
}

using ClientRowsTest = StoreTest;

TEST_F(ClientRowsTest, SyncRecordsAndOutsideChangesCorrectTheClientRows) {
    using State = ClientConnectionState;
    using Sync = ClientSyncState;
    // The row, the records and the outside changes go in; the last two members are the states
    // expected to come out.
    struct Case {
        std::string description;
        AgentClient row;
        ClientSyncRecords records;
        std::set<std::string> changedOutside;
        State state;
        Sync syncState;
    };
    // "Unwired" and "Restored" decide on their own, the latter even without a successful sync;
    // "Verified" needs one. An outside change beats the record: Cursor with a verified record
    // would become wired, but with cursor in the changed set it keeps discovery's notWired and
    // turns drifted. Names in that set match in any case, record keys only exactly.
    const std::vector<Case> cases{
        {"unwired whatever discovery found", client("Cursor", State::wired, Sync::current),
         {{"Cursor", record("Cursor", "Unwired", true)}}, {}, State::notWired, Sync::pending},
        {"restored from a backup", client("Cursor"), {{"Cursor", record("Cursor", "Restored", true)}}, {},
         State::wired, Sync::pending},
        {"synced", client("Cursor"), {{"Cursor", record("Cursor", "Verified", true)}}, {}, State::wired, Sync::current},
        {"a record never synced keeps discovery's states", client("Cursor", State::notWired, Sync::unavailable),
         {{"Cursor", record("Cursor", "Verified", false)}}, {}, State::notWired, Sync::unavailable},
        {"no record", client("Cursor", State::notInstalled, Sync::unavailable), {}, {}, State::notInstalled,
         Sync::unavailable},
        {"changed outside whatever the record says", client("Cursor", State::notWired, Sync::current),
         {{"Cursor", record("Cursor", "Verified", true)}}, {"cursor"}, State::notWired, Sync::drifted},
        {"an outside change under the other name of the client", client("Devin Desktop"), {}, {"WINDSURF"},
         State::notWired, Sync::drifted},
        {"the Devin Desktop record before the Windsurf one", client("Windsurf"),
         {{"Windsurf", record("Windsurf", "Unwired", true)}, {"Devin Desktop", record("Devin Desktop", "Verified", true)}},
         {}, State::wired, Sync::current},
        {"the Windsurf record when there is no other", client("Devin Desktop"),
         {{"Windsurf", record("Windsurf", "Restored", false)}}, {}, State::wired, Sync::pending},
        {"record keys match exactly", client("Cursor"), {{"cursor", record("cursor", "Unwired", true)}}, {},
         State::notWired, Sync::unavailable},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto other = client("Claude Code", State::wired, Sync::pending);
        // The call under test rewrites the states in the rows, so rows, records and outside
        // changes are all set anew and nothing carries over from the case before.
        store->setClients({row.row, other});
        store->setClientSyncRecords(row.records);
        store->setExternallyChangedClients(row.changedOutside);
        store->applyClientSyncState();
        ASSERT_EQ(store->clients().size(), 2u);
        EXPECT_EQ(store->clients()[0].id(), row.row.id());
        EXPECT_EQ(store->clients()[0].state, row.state);
        EXPECT_EQ(store->clients()[0].syncState, row.syncState);
        EXPECT_EQ(store->clients()[1], other) << "a row without a record is left as it is";
    }
}

TEST(ClientNames, DevinDesktopAndWindsurfAreOneClient) {
    // The order is fixed whichever name is asked about, with Devin Desktop first, in line with the
    // table above, where its record wins. The lookup is exact, so the lowercase windsurf has no
    // alias but itself.
    const std::vector<std::string> windsurf{"Devin Desktop", "Windsurf"};
    EXPECT_EQ(AppStore::clientNameAliases("Windsurf"), windsurf);
    EXPECT_EQ(AppStore::clientNameAliases("Devin Desktop"), windsurf);
    EXPECT_EQ(AppStore::clientNameAliases("windsurf"), std::vector<std::string>{"windsurf"});
    EXPECT_EQ(AppStore::clientNameAliases("Cursor"), std::vector<std::string>{"Cursor"});
}

TEST(ClientNames, SecretsAClientMayNotReceive) {
    const std::vector<ManagedSecret> metadata{
        secret("OPEN_KEY", {}),
        secret("CURSOR_ONLY", {"Cursor"}),
        secret("WINDSURF_ONLY", {"windsurf"}),
        secret("CURSOR_ONLY", {}), // a later secret of the same name is never asked
        secret("A", {"Cursor"}),
        secret("B", {"Cursor"}),
    };
    struct Case {
        std::string description;
        std::vector<std::string> names;
        std::string client;
        std::vector<std::string> disallowed;
    };
    // Secret names and allow-lists are compared without regard to case: cursor_only finds
    // CURSOR_ONLY, and windsurf on a list covers Devin Desktop through its alias. In the last case
    // all three names are refused. They keep the spelling they were asked in, so A and a both stay
    // although they mean one secret, and sort by character code as A (65), a (97), b (98).
    const std::vector<Case> cases{
        {"nothing asked", {}, "Claude Code", {}},
        {"no matching secret, or no allow-list", {"UNKNOWN", "open_key"}, "Claude Code", {}},
        {"allowed for another client only", {"CURSOR_ONLY"}, "Claude Code", {"CURSOR_ONLY"}},
        {"the first secret of a name decides", {"cursor_only"}, "Cursor", {}},
        {"an allow-list naming the client's other name", {"WINDSURF_ONLY"}, "Devin Desktop", {}},
        {"in code-point order", {"b", "A", "a"}, "Claude Desktop", {"A", "a", "b"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(AppStore::disallowedSecretNames(row.names, row.client, metadata), row.disallowed);
    }
}

// Builds a row as the scan reports a globally installed npm package. The global flag is what
// qualifies it, as the last case below shows by clearing it.
MCPServer globalRow(std::string name, std::string command)
{
    MCPServer row;
    row.name = std::move(name);
    row.command = std::move(command);
    row.isGlobalNPMInstallation = true;
    row.isDiscovered = true;
    return row;
}

TEST_F(ClientRowsTest, ManagedServersTakeTheFullPathOfTheirGlobalNPMExecutable) {
    const CanonicalWorkspaceService workspace(fakes.home / ".corvane", fakes.home);
    struct Case {
        std::string description;
        std::string storedCommand;
        MCPServer discovered;
        bool changed;
        std::string commandAfter;
    };
    // The first case fits although the discovered name is in capitals. Each of the others breaks
    // one condition: the stored command is npx, the discovered command has no folder, or the row
    // is no global installation. The stored command then stays and the result is false.
    const std::vector<Case> cases{
        {"a bare executable name", "foo-mcp", globalRow("FOO-MCP", "/opt/npm/bin/foo-mcp"), true,
         "/opt/npm/bin/foo-mcp"},
        {"another command", "npx", globalRow("foo-mcp", "/opt/npm/bin/foo-mcp"), false, "npx"},
        {"a global row without a full path", "foo-mcp", globalRow("foo-mcp", "foo-mcp"), false, "foo-mcp"},
        {"a row found in a client file", "foo-mcp",
         [] {
             // Starts from a row that would match and clears one flag, so that flag alone explains
             // the result.
             auto row = globalRow("foo-mcp", "/opt/npm/bin/foo-mcp");
             row.isGlobalNPMInstallation = false;
             return row;
         }(),
         false, "foo-mcp"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        CanonicalMCPServer stored;
        stored.name = "foo-mcp";
        stored.command = row.storedCommand;
        // Saved again for every case, because the first one rewrites the command on disk.
        workspace.saveServers({stored});
        EXPECT_EQ(AppStore::reconcileGlobalNPMCommands({row.discovered}, workspace), row.changed);
        EXPECT_EQ(workspace.loadServers().at(0).command, row.commandAfter);
    }

    // A workspace that cannot be loaded changes nothing and says so.
    testing::writeFile(fakes.home / ".corvane/servers/broken.json", "{");
    EXPECT_FALSE(AppStore::reconcileGlobalNPMCommands({globalRow("foo-mcp", "/opt/npm/bin/foo-mcp")}, workspace));
}

// A machine with Cursor's file and a global npm MCP package whose bare
// executable name a managed server uses.
class DiscoveryRefreshTest : public StoreTest {
protected:
    DiscoveryRefreshTest()
    {
        testing::writeFile(Paths::cursorConfiguration(fakes.home),
                           R"({"mcpServers": {"memory": {"command": "npx", "args": ["-y", "server-memory"]}}})");
        // A package under lib/node_modules with its executable in the neighbouring bin folder is
        // the layout npm uses for global installations.
        const auto prefix = fakes.home / "system/usr/local";
        testing::writeFile(prefix / "lib/node_modules/foo-mcp/package.json",
                           R"({"name": "foo-mcp", "bin": "cli.js", "keywords": ["mcp"]})");
        testing::writeFile(prefix / "bin/foo-mcp", "#!/bin/sh\n");
        // A newly written file has no execute permission, so the script needs it set to pass for
        // an installed program.
        fs::permissions(prefix / "bin/foo-mcp", fs::perms::owner_all);
        executable = (prefix / "bin/foo-mcp").string();
    }

    // A service of the test's own on the store's workspace folder, so the results are read from
    // disk and not from the store's memory.
    CanonicalWorkspaceService workspace{fakes.home / ".corvane", fakes.home};
    std::string executable;
};

TEST_F(DiscoveryRefreshTest, APublishedScanIsFollowedByTheRefreshesThatDependOnIt) {
    CanonicalMCPServer managed;
    managed.name = "Foo-MCP";
    managed.command = "foo-mcp";
    workspace.saveServers({managed});
    // Discovery will find Cursor's file with a server in it, while this record says the client was
    // unwired. The row's final state shows which of the two had the last word.
    store->setClientSyncRecords({{"Cursor", record("Cursor", "Unwired", true)}});

    store->refreshDiscovery();
    // Stepped by hand, because running until idle would hide the state in between. The first job
    // is the scan, the main queue takes over its result, and the npm reconciliation then waits as
    // a second job of lower priority.
    fakes.runtime.runBackgroundJob();
    fakes.runtime.runMainUntilIdle();
    EXPECT_TRUE(store->isDiscovering()) << "the scan covers the npm reconciliation";
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    fakes.runtime.runBackgroundJob();
    fakes.runtime.runMainUntilIdle();
    EXPECT_FALSE(store->isDiscovering());
    // The bare command has become the full path on disk by the time discovering ends.
    EXPECT_EQ(workspace.loadServers().at(0).command, executable);
    EXPECT_TRUE(store->activity().empty()) << "the scan is logged after the privacy probe";
    // Runs what is left: the privacy probe, after which the scan is logged, and the audit.
    fakes.runtime.runUntilIdle();

    const auto cursor = std::find_if(store->clients().begin(), store->clients().end(),
                                     [](const AgentClient& row) { return row.name == "Cursor"; });
    ASSERT_NE(cursor, store->clients().end());
    EXPECT_EQ(cursor->state, ClientConnectionState::notWired) << "the sync records were applied";
    EXPECT_EQ(cursor->syncState, ClientSyncState::pending);
    EXPECT_TRUE(store->permissionBlockedClients().empty());
    ASSERT_EQ(store->activity().size(), 2u) << "the scan, then the first report of the audit that follows it";
    // The newest entry is at the front, so the scan, logged before the audit, is at the back.
    EXPECT_EQ(store->activity().back().title, "Local MCP sources scanned");

    std::vector<std::string> names;
    for (const auto& row : store->servers())
        names.push_back(row.name);
    // The managed server and the npm package it runs share one row, which counts as managed. The
    // memory row comes from Cursor's file.
    EXPECT_EQ(names, (std::vector<std::string>{"Foo-MCP", "memory"})) << "the inventory was rebuilt";
    EXPECT_FALSE(store->servers().front().isDiscovered);
    EXPECT_EQ(store->workspaceSummary().serverCount, 1) << "changed commands refresh the workspace status";
}

// No server was saved, so there is no command to replace. The untouched initial summary shows that
// the refresh did not run, and the discovered servers show that the scan did.
TEST_F(DiscoveryRefreshTest, WithoutChangedCommandsTheWorkspaceStatusIsNotRefreshed) {
    store->refreshDiscovery();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceSummary(), AppStoreValues::initialWorkspaceSummary());
    EXPECT_FALSE(store->discoveredServers().empty());
}

} // namespace
} // namespace velmo
