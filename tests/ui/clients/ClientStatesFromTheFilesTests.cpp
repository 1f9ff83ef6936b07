// The clients' rows, the inspector's state (the same one) and the overview's
// "in sync" chips are read from the client files and the sync records a real
// store wrote on a temporary home: after the first-run import, a sync that
// writes a launcher entry, a mode switch, an eject and a restore, each step
// reads back what the files hold.
#include "PrivateKeyring.h"
#include "TemporaryDirectory.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/clients/ClientFactsReader.h"
#include "ui/clients/ClientPresentedState.h"
#include "ui/overview/OverviewTileValues.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Runs a real store on a temporary home with two client files, Claude Code holding the server
// "docs" and Cursor holding "search". The helpers read states, actions and records back from the
// store, so expectations rest on what was written there and not on values kept by the test.
class ClientStatesFromTheFilesTest : public testing::PrivateKeyring {
protected:
    void SetUp() override {
        PrivateKeyring::SetUp();
        // A skip raised in the base class does not end this function, so it has to return by
        // itself before any file or store is made.
        if (IsSkipped()) return;
        testing::writeFile(Paths::claudeCodeConfiguration(home.path()),
                           R"({"numStartups": 3, "mcpServers": {"docs": {"command": "/opt/tools/docs"}}})");
        testing::writeFile(Paths::cursorConfiguration(home.path()),
                           R"({"mcpServers": {"search": {"command": "/opt/tools/search"}}})");
        // Built only after both client files exist, so the first scan finds them.
        store = std::make_unique<AppStore>(fakes.environment());
        rescan();
    }

    void TearDown() override {
        // The name is empty unless a keyed server was added, so a test without one leaves the
        // keyring alone.
        if (!keyName.empty()) KeychainSecretStore().remove(keyName);
    }

    // Operations on the store queue their work in the fake runtime. Until it is drained here, a
    // read would still see the state from before the call.
    void run() { fakes.runtime.runUntilIdle(); }
    void rescan() {
        store->refreshDiscovery();
        run();
    }

    // Hands out a reference into the store's own rows, so it is meant for use at once and not
    // across a refresh. With no match there is no row to refer to, so it throws and the test fails
    // with the name.
    const AgentClient& client(const std::string& name) const {
        for (const auto& row : store->clients())
            if (row.name == name) return row;
        throw std::runtime_error("no client row " + name);
    }
    ClientPresentedState stateOf(const std::string& name) const {
        return ClientPresentedState::of(readClientFacts(*store, client(name)));
    }
    ClientRowAction actionOf(const std::string& name) const {
        return ClientRowAction::of(readClientFacts(*store, client(name)));
    }
    // The lookup and the end mark must come from the same map, as iterators of two maps cannot be
    // compared. A client without a record gives "(none)", so the step tables can expect that too.
    std::string recordOf(const std::string& name) const {
        const auto found = store->clientSyncRecords().find(name);
        return found == store->clientSyncRecords().end() ? "(none)" : found->second.lastResult;
    }
    // Passes over discovered rows, because the question is about the workspace's own server. "(no
    // row)" keeps an absent server apart from one that is configured in no client, which gives an
    // empty list.
    std::vector<std::string> clientsHolding(const std::string& serverName) const {
        for (const auto& row : store->servers())
            if (row.name == serverName && !row.isDiscovered) return store->configuredClientNames(row);
        return {"(no row)"};
    }
    std::string chipsTitle() const {
        return OverviewTileValues::clients(*store).value("title").toString().toStdString();
    }

    // A server whose key lives in the keyring: its entries start the launcher.
    void addKeyedServer() {
        // The name is kept in the fixture before anything is saved, so the teardown can remove the
        // entry even when a later line fails.
        keyName = Text::uppercased(uniqueName("DOCS_TOKEN"));
        KeychainSecretStore().save(keyName, "docs-token-value-51c7");
        CanonicalMCPServer keyed;
        keyed.name = "keyed";
        keyed.command = "/opt/tools/keyed";
        keyed.secretReferences = {keyName};
        // Writes the workspace through a second service on the same home, past the store. The
        // store learns of the server and its key only through the two refreshes below.
        CanonicalWorkspaceService(home.path() / ".corvane", home.path()).updateServers([&](auto servers) {
            servers.push_back(keyed);
            return servers;
        });
        store->refreshServerInventory();
        store->refreshSecretNames();
        run();
    }

    // The apply is given nothing but the client's name, so the preview has to be finished first,
    // hence a drain after each call. The assertion leaves only this helper; the step loop checks
    // the error again before it goes on.
    void previewAndApply(const std::string& name) {
        store->previewClient(name);
        run();
        store->applyClientPreview(name);
        run();
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    std::unique_ptr<AppStore> store;
    std::string keyName;
};

// One operation with what must hold after it. A client left out of a map is not checked for that
// point: after the eject, Cursor's record is compared but not its label.
struct Step {
    const char* description;
    std::function<void()> act;
    // The row label each client must read, and whether its row offers Sync.
    std::map<std::string, std::string> labels;
    std::map<std::string, ClientRowAction::Kind> actions;
    std::map<std::string, std::string> records;
};

// The steps share one store and one home, and each starts from the files the last one left, so
// they cannot be reordered or run alone. The functions in the table run in the loop below, not
// while the table is built.
TEST_F(ClientStatesFromTheFilesTest, EachOperationLeavesTheRowsTheFilesDescribe) {
    using Kind = ClientRowAction::Kind;
    const std::string code = "Claude Code";
    const std::string cursor = "Cursor";
    const Step steps[] = {
        {"the first-run import: neither file holds the other's server yet",
         [&] {
             // Claude Code's file lacks "search" and Cursor's lacks "docs", so both have changes
             // to sync after the import. No client file was synced yet, hence no record.
             store->runOnboardingImport({{code, cursor}, false, false});
             run();
             rescan();
         },
         {{code, "Changes ready to sync"}, {cursor, "Changes ready to sync"}},
         {{code, Kind::sync}, {cursor, Kind::sync}},
         {{code, "(none)"}, {cursor, "(none)"}}},
        {"a sync that writes a launcher entry for the keyed server",
         [&] {
             // Added before the sync so that Claude Code's file receives the new server. Cursor is
             // not synced here and keeps its pending label without a record.
             addKeyedServer();
             store->syncClaudeCodeClient();
             run();
         },
         {{code, "Synced · a new session loads the changes"}, {cursor, "Changes ready to sync"}},
         {{code, Kind::sync}, {cursor, Kind::sync}},
         {{code, "Verified"}, {cursor, "(none)"}}},
        {"Cursor synced, then switched to routed before it restarted",
         [&] {
             previewAndApply(cursor);
             // The record still says "Verified" from the sync just made, but the file was written
             // for the other mode, so the label has to ask for a Sync and not for a restart.
             store->setClientRoutingMode(ClientRoutingMode::routed, cursor);
             run();
         },
         {{cursor, "Changes ready to sync"}},
         {{cursor, Kind::sync}},
         {{cursor, "Verified"}}},
        {"Cursor synced routed, then switched back to direct",
         [&] {
             previewAndApply(cursor);
             store->setClientRoutingMode(ClientRoutingMode::direct, cursor);
             run();
         },
         {{cursor, "Changes ready to sync"}},
         {{cursor, Kind::sync}},
         {{cursor, "Verified"}}},
        {"Eject and Restore Originals",
         [&] {
             store->ejectFromAllClients();
             run();
         },
         {{code, "Original restored · a new session loads it"}},
         {{code, Kind::sync}},
         {{code, "Unwired"}, {cursor, "Unwired"}}},
        {"Claude Code synced again, then its restore point put back",
         [&] {
             // The sync puts Velmo's setup back over the ejected file, so the restore has
             // something to undo. The record must end as "Restored", not as the "Verified" of that
             // sync.
             store->syncClaudeCodeClient();
             run();
             store->restoreLatestClaudeCodeBackup(false);
             run();
         },
         {{code, "Restored · a new session loads it"}},
         {{code, Kind::sync}},
         {{code, "Restored"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.description);
        step.act();
        // Stops the whole test, since later steps build on this one and would only report errors
        // that follow from it.
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
        for (const auto& [name, label] : step.labels) {
            SCOPED_TRACE(name);
            EXPECT_EQ(stateOf(name).label, label) << stateOf(name).detail;
            // No step leaves a client both current and loaded, so this label would be wrong after
            // each of them.
            EXPECT_NE(stateOf(name).label, "Up to date");
        }
        for (const auto& [name, kind] : step.actions) EXPECT_EQ(actionOf(name).kind, kind) << name;
        for (const auto& [name, result] : step.records) EXPECT_EQ(recordOf(name), result) << name;
        // Chosen by the opening words of the description, as is the eject check below, so a
        // reworded description has to be changed here too. The list must name Claude Code alone,
        // because Cursor's file has not received the server.
        if (std::string(step.description).starts_with("a sync that writes a launcher entry"))
            EXPECT_EQ(clientsHolding("keyed"), std::vector<std::string>{code})
                << "the launcher entry in Claude Code's file configures the server there";
        if (std::string(step.description).starts_with("Eject")) {
            EXPECT_FALSE(stateOf(cursor).inSync);
            EXPECT_FALSE(stateOf(code).inSync);
            // Only the count of clients in sync is fixed at zero; the total after the slash is
            // left open.
            EXPECT_TRUE(chipsTitle().starts_with("Clients \u00B7 0/")) << chipsTitle();
        }
    }
}

} // namespace
} // namespace velmo
