/*
 * Checks the ways back from a sync: restoring the newest backup, unwiring a client to its original
 * file, and ejecting all imported clients in one go. Most tests first preview and apply a sync,
 * because that is what leaves the snapshots to go back to. Afterwards they compare the client's
 * file, its sync record and the store's messages. Where no snapshot exists, the file has to stay
 * as it was and the store has to say why.
 */
#include "ClientSyncTestFixture.h"

#include "adapters/ClientSyncMetadataService.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// nlohmann::json keeps object members sorted by key, so expected lists are written alphabetically,
// whatever the order in the file.
std::vector<std::string> memberNames(const json& object)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

std::vector<fs::path> snapshotsNamed(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    std::error_code error;
    // With an error code a missing folder gives an empty range instead of an exception, and the
    // caller's count reports the problem.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".snapshot"))
            found.push_back(entry.path());
    }
    return found;
}

class ClientRestoreTest : public ClientSyncTest {
protected:
    // Saves the stored servers again under each client's name, which makes the workspace treat
    // these clients as imported without running an import. The refresh is drained so that the
    // store has the new state before the test continues.
    void importedAs(const std::vector<std::string>& clients)
    {
        for (const auto& client : clients)
            saveServers(workspace().loadServers(), client);
        store->refreshWorkspaceStatus();
        run();
    }
};

TEST_F(ClientRestoreTest, UnwireGivesBackTheOriginalWithTheServersAddedSince) {
    const auto& client = syncedClient("Claude Desktop");
    // Carries a setting unrelated to MCP and a server of the user's own; both have to be there
    // again after the unwire.
    const std::string original =
        "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\"mine\": {\"command\": \"/usr/bin/mine\", \"args\": []}}\n}\n";
    testing::writeFile(clientFile(client), original);
    saveServers({server("alpha")});
    previewAndApply(client);
    run();
    // The later server goes into the file the sync wrote, so the original snapshot alone no longer
    // covers everything. The unwire has to take mine and theme from the original, keep
    // added-later, and drop alpha, which came from the sync.
    auto current = json::parse(testing::readFile(clientFile(client)));
    current["mcpServers"]["added-later"] = {{"command", "/usr/bin/later"}, {"args", json::array()}};
    testing::writeFile(clientFile(client), current.dump(2));
    // Both sets are put in the opposite of the expected state, so the last two checks show that
    // the unwire itself changed them.
    store->setExternallyChangedClients({client.name});
    store->setClientsNeedingRestart({});

    store->unwireClient(client.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    const auto unwired = json::parse(testing::readFile(clientFile(client)));
    EXPECT_EQ(memberNames(unwired["mcpServers"]), (std::vector<std::string>{"added-later", "mine"}));
    EXPECT_EQ(unwired["theme"], "dark");
    // The wired file is saved before it is replaced, so its content is not lost.
    EXPECT_EQ(snapshotsNamed(root() / "backups/claude-desktop", "before-eject-").size(), 1u);
    EXPECT_EQ(store->workspaceNotice(), "Claude Desktop was unwired by restoring original.snapshot. Fully quit Claude "
                                        "Desktop (not only close its window), then reopen it.");
    EXPECT_EQ(store->activity().front().title, "Claude Desktop unwired");
    EXPECT_EQ(store->activity().front().detail, "original.snapshot");
    EXPECT_EQ(store->activity().front().symbol, "arrow.counterclockwise.circle.fill");
    // Read from disk and then compared with the store's copy, so the saved record and the one in
    // memory cannot drift apart unnoticed.
    const auto record = ClientSyncMetadataService(root()).load().at(client.name);
    EXPECT_EQ(record.lastResult, "Unwired");
    EXPECT_EQ(record.deployedServerNames, (std::vector<std::string>{"added-later", "mine"}));
    EXPECT_EQ(store->clientSyncRecords().at(client.name), record);
    EXPECT_FALSE(store->isClientExternallyChanged(client.name));
    EXPECT_TRUE(store->clientsNeedingRestart().contains(client.name));
}

TEST_F(ClientRestoreTest, RestorePutsTheNewestBackupBackAndLeavesTheDeploymentStatus) {
    for (const auto& client : syncedClients()) {
        SCOPED_TRACE(client.name);
        prepareClient(client, {server("alpha")});
        previewAndApply(client);
        run();
        // Set after the apply, so a restore that wrongly counted as a sync would show as a changed
        // status.
        store->setDeploymentStatus(DeploymentStatus::pending);
        // Taken before the restore, so the expected name cannot depend on snapshots made while
        // restoring.
        const auto backup = backups(client).front().filename().string();

        store->restoreClient(client.name);
        finishAction();
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
        EXPECT_EQ(testing::readFile(clientFile(client)), client.userText);
        // Messages shorten OpenAI Codex to Codex, but the sync record stays under the client's
        // full name.
        const bool codex = client.family == ClientFamily::codex;
        EXPECT_EQ(store->workspaceNotice(), "Restored " + backup + " to " + (codex ? "Codex" : client.name) + ". " +
                                                AppStore::reloadInstruction(client.name));
        EXPECT_EQ(store->activity().front().title, (codex ? "Codex" : client.name) + " configuration restored");
        EXPECT_EQ(store->activity().front().detail, backup);
        EXPECT_EQ(store->clientSyncRecords().at(client.name).lastResult, "Restored");
        EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending)
            << "the client no longer carries the workspace, so nothing became synced";
        run();
    }
}

TEST_F(ClientRestoreTest, WithoutABackupOrAnOriginalNothingIsWrittenAndTheReasonIsShown) {
    struct Case {
        std::string client;
        bool unwire;
        std::string error;
    };
    const std::string noOriginal = "No verified pre-Velmo original is available. Review the older backups and restore "
                                   "the correct configuration before uninstalling.";
    // No sync is applied in this test, so there is neither a backup nor an original. A failed
    // restore names the client in its message, while a failed unwire gives the same text whichever
    // client it was.
    const std::vector<Case> cases{
        {"OpenAI Codex", false, "No Codex recovery snapshot is available."},
        {"Claude Desktop", false, "No Claude Desktop recovery snapshot is available."},
        {"Cursor", false, "No Cursor recovery snapshot is available."},
        {"Claude Code", true, noOriginal},
        {"OpenAI Codex", true, noOriginal},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.client + (row.unwire ? " unwired" : " restored"));
        const auto& client = syncedClient(row.client);
        prepareClient(client, {server("alpha")});
        // A single restore or unwire that fails sets the error and leaves an older notice
        // standing, unlike the eject further down, which clears it.
        store->setWorkspaceNotice("earlier");
        if (row.unwire)
            store->unwireClient(row.client);
        else
            store->restoreClient(row.client);
        run();
        EXPECT_EQ(store->workspaceError(), row.error);
        EXPECT_EQ(store->workspaceNotice(), "earlier");
        // The busy state has to end after a failure too, or the store would appear to be working
        // forever.
        EXPECT_FALSE(store->isWorkspaceBusy());
        EXPECT_EQ(testing::readFile(clientFile(client)), client.userText);
        EXPECT_FALSE(store->clientSyncRecords().contains(client.name));
    }
}

TEST_F(ClientRestoreTest, UnwiringClaudeCodeMarksItsRowAtOnceRestoringDoesNot) {
    const auto& client = syncedClient("Claude Code");
    prepareClient(client, {server("alpha")});
    previewAndApply(client);
    run();
    // Built by hand as wired and current, so a difference seen later comes from the action and not
    // from discovery.
    AgentClient row;
    row.name = "Claude Code";
    row.state = ClientConnectionState::wired;
    row.syncState = ClientSyncState::current;

    store->setClients({row});
    store->restoreClient(client.name);
    finishAction();
    // Looked at after the action but before run, so the row is seen without the effect of work
    // that is still queued.
    EXPECT_EQ(store->clients().front().state, ClientConnectionState::wired);
    run();

    // The restore has taken the sync back, so it is applied again and the row reset to give the
    // unwire something to undo.
    previewAndApply(client);
    run();
    store->setClients({row});
    store->unwireClient(client.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    EXPECT_EQ(store->clients().front().state, ClientConnectionState::notWired);
    EXPECT_EQ(store->clients().front().syncState, ClientSyncState::pending);
}

TEST_F(ClientRestoreTest, EjectUnwiresEveryImportedClientInOrderAndSaysWhetherToUninstall) {
    const auto& cursor = syncedClient("Cursor");
    prepareClient(cursor, {server("alpha")});
    previewAndApply(cursor);
    run();
    importedAs({"Cursor", "Claude Code"}); // Claude Code's file was never written
    store->setWorkspaceNotice("earlier");
    store->setClientsNeedingRestart({});

    store->ejectFromAllClients();
    EXPECT_TRUE(store->isEjecting());
    EXPECT_TRUE(store->isWorkspaceBusy());
    // Both calls arrive while the first eject is still under way. They have to be dropped and not
    // queued, as a sync running afterwards would wire a client again.
    store->ejectFromAllClients();
    store->syncClient("Claude Desktop");
    run();

    // One client without an original turns the whole result into an error, but does not stop or
    // undo the restore of the other. The text gives both halves and ends with the warning not to
    // uninstall.
    EXPECT_EQ(store->workspaceError(),
              "Restored original configs for Cursor. Not restored: Claude Code: No verified pre-Velmo original is "
              "available. Review the older backups and restore the correct configuration before uninstalling. Do not "
              "uninstall yet.");
    EXPECT_EQ(store->workspaceNotice(), std::nullopt);
    EXPECT_EQ(testing::readFile(clientFile(cursor)), cursor.userText);
    const auto record = store->clientSyncRecords().at("Cursor");
    EXPECT_EQ(record.lastResult, "Unwired");
    EXPECT_EQ(record.backupCount, 0);
    EXPECT_FALSE(store->clientSyncRecords().contains("Claude Code"));
    // Claude Code's file was not touched, so there is nothing for it to reload.
    EXPECT_EQ(store->clientsNeedingRestart(), std::set<std::string>{"Cursor"});
    EXPECT_EQ(store->activity().front().title, "Ejected from managed clients");
    EXPECT_EQ(store->activity().front().detail, "Restored: Cursor");
    EXPECT_EQ(store->activity().front().symbol, "rectangle.portrait.and.arrow.right");
    EXPECT_FALSE(store->isEjecting());
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_FALSE(store->clientSyncRecords().contains("Claude Desktop")) << "no sync ran during the eject";
}

TEST_F(ClientRestoreTest, EjectWithNothingImportedIsSafeToUninstall) {
    // The older error must be gone at the end: success clears the error just as the failing eject
    // above clears the notice.
    store->setWorkspaceError("earlier");
    store->ejectFromAllClients();
    run();
    EXPECT_EQ(store->workspaceNotice(),
              "No connected clients needed restoring. Client configurations were verified. Restart clients before "
              "removing Velmo. Local backups and keyring credentials are retained.");
    EXPECT_EQ(store->workspaceError(), std::nullopt);
    EXPECT_EQ(store->activity().front().detail, "No client configs needed restoring.");
}

} // namespace
} // namespace velmo
