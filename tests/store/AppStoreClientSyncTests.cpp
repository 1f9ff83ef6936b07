/*
 * Runs client syncs through the store and checks both sides of them: the client's file with its
 * backups, and the notices, activity, records and status the store shows. A request is still under
 * way when its call returns, so the tests call finishAction or run before they read its outcome; a
 * few read the store earlier on purpose. Dedicated clients write from the sync when nothing needs
 * review, while a generic one opens a preview and writes when that is applied. Several tests then
 * put something in the way, such as an outside change, a withheld secret, a second request or a
 * folder swapped during the write.
 */
#include "ClientSyncTestFixture.h"

#include "adapters/ClientSyncMetadataService.h"
#include "secrets/KeychainSecretStore.h"
#include "platform/Text.h"
#include "secrets/SecretVaultService.h"
#include "platform/FileIO.h"
#include "workspace/WorkerRuntime.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

// What the store says about one client over two syncs: the written texts belong to the first,
// which changes the file, and the up-to-date and checked texts to the second. The detail is the
// same for both.
struct SyncTexts {
    std::string client;
    std::string writtenNotice;
    std::string upToDateNotice;
    std::string writtenTitle;
    std::string checkedTitle;
    std::string detail;
};

const std::vector<SyncTexts>& dedicatedSyncTexts()
{
    // The client name is also the key for finding the client, so it stays "OpenAI Codex" even
    // though the notices say just "Codex". The count in the details comes from the two servers the
    // test prepares and has to change with them.
    static const std::vector<SyncTexts> texts{
        {"OpenAI Codex", "Codex is synced. A restore point was created first.", "Codex is already up to date.",
         "OpenAI Codex synced", "OpenAI Codex checked", "2 canonical servers"},
        {"Claude Desktop", "Claude Desktop is synced. Fully quit and reopen Claude Desktop to load it.",
         "Claude Desktop is already up to date.", "Claude Desktop synced", "Claude Desktop checked",
         "2 canonical servers"},
        {"Claude Code",
         "Claude Code is synced and verified. Start a new Claude Code session, then run /mcp to confirm the servers.",
         "Claude Code is already up to date and verified.", "Claude Code synced", "Claude Code checked",
         "2 canonical servers \u00B7 verified"},
    };
    return texts;
}

class ClientSyncActionTest : public ClientSyncTest {
protected:
    // A server that depends on one secret. The key given here is the name that the previews list
    // as missing or disallowed.
    CanonicalMCPServer serverNeeding(const std::string& key) const
    {
        auto needing = server("secretive");
        needing.secretBindings.push_back({key, "API_TOKEN"});
        return needing;
    }
};

// Each client goes through two syncs: the first meets the user's own text and writes, the second
// meets what the first wrote and must leave it alone.
TEST_F(ClientSyncActionTest, ASyncWritesADifferingFileAndOnlyChecksAMatchingOne) {
    for (const auto& texts : dedicatedSyncTexts()) {
        SCOPED_TRACE(texts.client);
        const auto& client = syncedClient(texts.client);
        prepareClient(client, {server("alpha"), server("beta")});

        store->syncClient(client.name);
        finishAction();
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
        EXPECT_EQ(store->workspaceNotice(), texts.writtenNotice);
        EXPECT_EQ(store->activity().front().title, texts.writtenTitle);
        EXPECT_EQ(store->activity().front().detail, texts.detail);
        EXPECT_EQ(store->activity().front().symbol, "checkmark.circle.fill");
        EXPECT_EQ(backups(client).size(), 1u);
        EXPECT_TRUE(store->clientsNeedingRestart().contains(client.name));
        EXPECT_EQ(store->clientSyncRecords().at(client.name).lastResult, "Verified");
        EXPECT_FALSE(showsPreview(client)) << "a sync that needs no review shows nothing";
        run();

        const auto written = testing::readFile(clientFile(client));
        // The first sync put the client in this set. Emptying it lets the last checks show that a
        // sync without a write doesn't ask for a restart.
        store->setClientsNeedingRestart({});
        // Moves the clock so that the time recorded by the second sync can't be mistaken for the
        // first one's.
        fakes.runtime.advance(std::chrono::minutes(1));
        store->syncClient(client.name);
        finishAction();
        EXPECT_EQ(store->workspaceNotice(), texts.upToDateNotice);
        EXPECT_EQ(store->activity().front().title, texts.checkedTitle);
        EXPECT_EQ(store->activity().front().detail, texts.detail);
        EXPECT_EQ(store->activity().front().symbol, "checkmark.seal.fill");
        EXPECT_EQ(testing::readFile(clientFile(client)), written);
        EXPECT_EQ(backups(client).size(), 1u) << "a matching file is not backed up";
        EXPECT_FALSE(store->clientsNeedingRestart().contains(client.name));
        // A dedicated client's check counts as a successful sync and renews the time, though
        // nothing was written. The comparison is in whole seconds because the record holds no
        // finer time.
        EXPECT_EQ(store->clientSyncRecords().at(client.name).lastSuccessfulSyncAt,
                  Dates::wholeSeconds(fakes.runtime.wallNow()));
        EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
        run();
    }
}

// The toolbar reads the status while each row reads its client's pending
// changes: they agree after each sync, however the client was synced.
TEST_F(ClientSyncActionTest, TheStatusStaysPendingUntilEveryConnectedClientCarriesTheChange) {
    const std::vector<CanonicalMCPServer> servers{server("alpha")};
    const auto& desktop = syncedClient("Claude Desktop");
    const auto& cursor = syncedClient("Cursor");
    const auto& code = syncedClient("Claude Code");
    std::vector<AgentClient> rows;
    // All three get a file and a wired row with its path; what sets Claude Code apart is that no
    // servers are saved under its name below.
    for (const SyncedClient* client : {&desktop, &cursor, &code}) {
        prepareClient(*client, servers);
        AgentClient row;
        row.name = client->name;
        row.state = ClientConnectionState::wired;
        row.configPath = clientFile(*client).string();
        rows.push_back(row);
    }
    // Claude Code has a file but was never connected: it offers Connect,
    // not a sync, and holds nothing back.
    saveServers(servers, desktop.name);
    saveServers(servers, cursor.name);
    // This row gets a name and nothing else, so it stands for a client that is listed but not set
    // up. It must not hold the status back either.
    AgentClient missing;
    missing.name = "Visual Studio Code";
    rows.push_back(missing);
    store->setClients(rows);
    // Starts from pending, so that the change to deployed further down can only come from the
    // syncs.
    store->setDeploymentStatus(DeploymentStatus::pending);

    store->syncClient(desktop.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    // The first sync settles its own client alone: Claude Desktop has nothing pending, Cursor
    // still does, and so the overall status may not move yet.
    EXPECT_FALSE(store->hasPendingChanges(desktop.name));
    EXPECT_TRUE(store->hasPendingChanges(cursor.name));
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending) << "Cursor still offers its sync";

    previewAndApply(cursor);
    EXPECT_FALSE(store->hasPendingChanges(cursor.name));
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_FALSE(store->hasPendingChanges(desktop.name)) << "deployed stays deployed for every client";
}

// Goes through dedicated and generic clients alike: the outside-change mark turns a sync that
// might have written into one that only shows the diff.
TEST_F(ClientSyncActionTest, AClientChangedOutsideGetsItsPreviewAndNoWrite) {
    for (const auto& client : syncedClients()) {
        SCOPED_TRACE(client.name);
        prepareClient(client, {server("alpha")});
        store->setExternallyChangedClients({client.name});

        store->syncClient(client.name);
        const auto spoken = client.family == ClientFamily::codex ? std::string("Codex") : client.name;
        // Read before run, so the notice has to be there as soon as the sync is requested, ahead
        // of the preview it announces.
        EXPECT_EQ(store->workspaceNotice(), spoken + " changed outside Velmo. Review the diff before applying.");
        EXPECT_EQ(store->workspaceWarning(), std::nullopt);
        run();
        EXPECT_TRUE(showsPreview(client));
        EXPECT_EQ(testing::readFile(clientFile(client)), client.userText);
        EXPECT_FALSE(store->clientSyncRecords().contains(client.name));
        // Showing the diff settles nothing, so the mark stays until the client is really dealt
        // with.
        EXPECT_TRUE(store->externallyChangedClients().contains(client.name));
    }
}

TEST_F(ClientSyncActionTest, ASecretAllowedOnlyForCursorStopsAClaudeDesktopSyncAndItsApply) {
    const auto key = uniqueKey("CURSOR_ONLY");
    // The value is really stored, so the refusal below can only come from the list of allowed
    // clients and not from a missing secret.
    KeychainSecretStore().save(key, "cursor-only-value");
    ManagedSecretFields fields;
    fields.environmentName = key;
    fields.allowedClients = {"Cursor"};
    SecretVaultService(root()).upsert(ManagedSecret(fields));
    const auto& client = syncedClient("Claude Desktop");
    prepareClient(client, {serverNeeding(key)});

    store->syncClient(client.name);
    finishAction();
    EXPECT_EQ(store->workspaceNotice(), "Claude Desktop needs attention before syncing.");
    EXPECT_EQ(store->workspaceWarning(), std::nullopt);
    ASSERT_TRUE(showsPreview(client));
    // Disallowed and missing names are kept in separate lists; a stored secret that this client
    // may not have belongs in the first only.
    EXPECT_EQ(store->claudePreview()->disallowedKeychainSecretNames, std::vector<std::string>{key});
    EXPECT_TRUE(store->claudePreview()->missingKeychainSecretNames.empty());
    EXPECT_EQ(testing::readFile(clientFile(client)), client.userText);
    EXPECT_FALSE(store->clientSyncRecords().contains(client.name));

    // Applying the preview by hand must not get past the block that stopped the sync. The busy
    // flag is read before run, because afterwards the store could be idle even if work had
    // started.
    store->applyClientPreview(client.name);
    EXPECT_FALSE(store->isWorkspaceBusy()) << "refused before anything starts";
    EXPECT_EQ(store->workspaceError(),
              "Claude Desktop may not receive " + key + ". Allow Claude Desktop for it on the API Keys page, or detach "
              "it from the servers, before applying.");
    run();
    EXPECT_EQ(testing::readFile(clientFile(client)), client.userText);
    EXPECT_TRUE(showsPreview(client));

    // The same secret is no obstacle for the client it is allowed for.
    store->previewClient("Cursor");
    run();
    ASSERT_TRUE(store->genericClientPreview());
    EXPECT_TRUE(store->genericClientPreview()->disallowedKeychainSecretNames.empty());
    KeychainSecretStore().remove(key);
}

TEST_F(ClientSyncActionTest, AMissingSecretNeedsAttentionEvenWhenTheFileMatches) {
    const auto key = uniqueKey("NOT_STORED");
    const auto& client = syncedClient("Claude Code");
    prepareClient(client, {server("alpha")});
    // Syncs without the secret first, so that there is a verified record which the later, blocked
    // sync could spoil.
    store->syncClient(client.name);
    run();
    ASSERT_EQ(store->clientSyncRecords().at(client.name).lastResult, "Verified");
    const auto recorded = store->clientSyncRecords().at(client.name);

    // The key is bound to a server but not saved, so the next sync has to stop at it and leave the
    // whole record, its time included, as it was.
    saveServers({server("alpha"), serverNeeding(key)});
    store->syncClient(client.name);
    run();
    EXPECT_EQ(store->workspaceNotice(), "Claude Code needs attention before syncing.");
    EXPECT_EQ(store->workspaceWarning(), std::nullopt);
    ASSERT_TRUE(showsPreview(client));
    EXPECT_EQ(store->claudeCodePreview()->missingKeychainSecretNames, std::vector<std::string>{key});
    EXPECT_EQ(store->clientSyncRecords().at(client.name), recorded);

    // A name that differs from a stored one only in case is still missing.
    KeychainSecretStore().save(Text::lowercased(key), "value");
    store->syncClient(client.name);
    run();
    EXPECT_EQ(store->claudeCodePreview()->missingKeychainSecretNames, std::vector<std::string>{key});
    KeychainSecretStore().remove(Text::lowercased(key));
}

// Follows one generic client through both outcomes of a sync: first its file differs and a preview
// opens, then it matches and only a notice appears.
TEST_F(ClientSyncActionTest, AGenericSyncOpensThePreviewOrReportsThatNothingWouldChange) {
    const auto& cursor = syncedClient("Cursor");
    prepareClient(cursor, {server("alpha")});
    store->setDeploymentStatus(DeploymentStatus::pending);

    store->syncClient("Cursor");
    run();
    ASSERT_TRUE(showsPreview(cursor));
    EXPECT_EQ(testing::readFile(clientFile(cursor)), cursor.userText) << "a generic sync never writes";
    EXPECT_FALSE(store->workspaceNotice());
    store->applyClientPreview("Cursor");
    finishAction();
    run();

    // Another generic client's preview stays while Cursor is only checked.
    store->previewClient("Visual Studio Code");
    run();
    ASSERT_TRUE(store->genericClientPreview());
    // The mark is set although the file is still as the apply left it. The sync first repeats the
    // warning, then the comparison finds no difference, replaces the notice and clears the mark.
    store->setExternallyChangedClients({"Cursor"});
    store->setDeploymentStatus(DeploymentStatus::pending);
    const auto records = store->clientSyncRecords();
    store->syncClient("Cursor");
    EXPECT_EQ(store->workspaceNotice(), "Cursor changed outside Velmo. Review the diff before applying.");
    EXPECT_EQ(store->workspaceWarning(), std::nullopt);
    run();
    EXPECT_EQ(store->workspaceNotice(), "Cursor is already up to date.") << "the check found it matching after all";
    EXPECT_FALSE(store->externallyChangedClients().contains("Cursor"));
    EXPECT_EQ(store->activity().front().title, "Cursor checked");
    EXPECT_EQ(store->activity().front().detail, "Already matches the canonical configuration.");
    EXPECT_EQ(store->activity().front().symbol, "checkmark.seal.fill");
    // Generic clients share one preview slot, so a check that finds nothing to change must not
    // push out the preview another client has open there.
    EXPECT_EQ(store->genericClientPreview()->clientName, "Visual Studio Code");
    EXPECT_EQ(store->clientSyncRecords(), records) << "a check records nothing";
    // Unlike a dedicated client's check, this one leaves the status as it was, just as it leaves
    // the records.
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);

    // Asked for by name, the same unchanged preview is shown.
    store->previewClient("Cursor");
    run();
    EXPECT_TRUE(showsPreview(cursor));
}

TEST_F(ClientSyncActionTest, ASecondRequestWhileOneRunsIsIgnored) {
    const auto& client = syncedClient("Claude Desktop");
    prepareClient(client, {server("alpha")});
    store->syncClient(client.name);
    ASSERT_TRUE(store->isWorkspaceBusy());
    // The number of queued jobs is the evidence: if it is the same after the three extra calls,
    // none of them started any work.
    const auto pending = fakes.runtime.pendingBackgroundJobCount();
    store->syncClient(client.name);
    store->previewClient(client.name);
    store->importClient("Claude Code", [] { ADD_FAILURE() << "an ignored import never calls back"; });
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), pending);
    run();
    EXPECT_EQ(backups(client).size(), 1u) << "one write, one backup";
}


// Another user swaps the client's folder for a link to another folder of
// the user's while the write is under way (its parent lets anyone replace
// it): the sync fails saying so, and neither file is written.
TEST_F(ClientSyncActionTest, AClientFolderSwappedDuringTheWriteFailsTheSync) {
    const auto& client = syncedClient("Cursor");
    prepareClient(client, {server("alpha")});
    const auto folder = clientFile(client).parent_path();
    const auto moved = home.path() / ".cursor-moved";
    const auto elsewhere = home.path() / "elsewhere";
    // Has the same file name as the client's own, so a write that followed the link would land
    // here and show up in the comparison at the end.
    testing::writeFile(elsewhere / "mcp.json", "{}\n");
    std::filesystem::permissions(home.path(), std::filesystem::perms::all);
    bool swapped = false;
    // Acts just before the client's file is renamed into place, the last moment at which the
    // folder can still change. Other destinations return without setting the flag, and the
    // exchange lets the swap happen once, so a later rename to the same path finds the link
    // already there.
    FileIO::setBeforeRenameHook([&](const std::filesystem::path& destination) {
        if (destination != clientFile(client) || std::exchange(swapped, true))
            return;
        // The real folder has to move away first, since the link takes over its name.
        std::filesystem::rename(folder, moved);
        std::filesystem::create_directory_symlink(elsewhere, folder);
    });

    store->previewClient(client.name);
    finishAction();
    ASSERT_TRUE(showsPreview(client)) << store->workspaceError().value_or("no error");
    store->applyClientPreview(client.name);
    finishAction();
    // The hook holds references to this test's local variables and must be gone before they are.
    FileIO::setBeforeRenameHook(nullptr);
    run();

    EXPECT_TRUE(swapped);
    ASSERT_TRUE(store->workspaceError());
    EXPECT_NE(store->workspaceError()->find("The folder " + folder.string() + " was replaced while Velmo wrote "),
              std::string::npos)
        << *store->workspaceError();
    EXPECT_EQ(store->workspaceNotice().value_or("").find("synced"), std::string::npos)
        << store->workspaceNotice().value_or("");
    // The user's file went along with the renamed folder, so its text is looked for under the new
    // name.
    EXPECT_EQ(testing::readFile(moved / "mcp.json"), client.userText);
    EXPECT_EQ(testing::readFile(elsewhere / "mcp.json"), "{}\n");
    const auto records = store->clientSyncRecords();
    // A failed sync may leave no record or one with another result; what it may not leave is a
    // verified one.
    EXPECT_TRUE(!records.contains(client.name) || records.at(client.name).lastResult != "Verified");
}

// Routed, then direct, with the worker moved in between (a new build, the
// installed copy replacing the shipped one): the router entry the routed
// sync wrote still goes, and every server gets its direct entry.
class RoutedThenDirectTest : public ClientSyncTest {
protected:
    // The recorded worker belongs to the process, not to the fixture, so a later test would
    // otherwise be given a path from this test's home folder.
    void TearDown() override { WorkerRuntime::recordInstalledWorker(std::nullopt); }

    // An executable worker at the path, recorded as the installed copy.
    void installWorker(const std::filesystem::path& path)
    {
        testing::writeFile(path, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        WorkerRuntime::recordInstalledWorker(path);
    }

    // Parses the file afresh on each call and returns a copy of the servers member. A missing
    // member throws, which fails the test.
    nlohmann::json entries(const SyncedClient& client) const
    {
        return nlohmann::json::parse(testing::readFile(clientFile(client))).at("mcpServers");
    }
};

TEST_F(RoutedThenDirectTest, TheRouterEntryWrittenByAWorkerSinceMovedIsRemoved) {
    const auto& client = syncedClient("Claude Code");
    // Listed alphabetically because the JSON object hands its keys back in that order and the last
    // check compares the two lists directly.
    const std::vector<std::string> names{"alpha", "beta", "delta", "epsilon", "eta", "gamma", "zeta"};
    std::vector<CanonicalMCPServer> servers;
    for (const auto& name : names)
        servers.push_back(server(name));
    prepareClient(client, servers);
    const auto firstWorker = home.path() / "first/velmo-worker";
    const auto secondWorker = home.path() / "second/velmo-worker";

    installWorker(firstWorker);
    store->refreshServerInventory();
    run();
    store->setClientRoutingMode(ClientRoutingMode::routed, client.name);
    run();
    // A fatal failure inside the helper would return from the helper only; the wrapper ends this
    // test too.
    ASSERT_NO_FATAL_FAILURE(previewAndApply(client));
    run();
    // In routed mode the single router entry stands in for all seven servers.
    ASSERT_EQ(entries(client).size(), 1u) << entries(client).dump();
    EXPECT_EQ(entries(client).at("velmo-router").at("command"), firstWorker.string());

    // With the first worker gone and another recorded, the entry's command no longer matches the
    // current worker, yet the entry must still be recognised as the router's.
    std::filesystem::remove(firstWorker);
    installWorker(secondWorker);
    store->refreshServerInventory();
    run();
    store->setClientRoutingMode(ClientRoutingMode::direct, client.name);
    run();
    store->previewClient(client.name);
    finishAction();
    ASSERT_TRUE(showsPreview(client)) << store->workspaceError().value_or("no error");
    // Refers to the store's own preview, so it is read in full before the apply.
    const auto& preview = *store->claudeCodePreview();
    EXPECT_EQ(preview.removedServerNames, std::vector<std::string>{"velmo-router"});
    EXPECT_EQ(preview.deployedServerCount, 7);
    EXPECT_TRUE(preview.overwrittenServerNames.empty());

    store->applyClientPreview(client.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    std::vector<std::string> written;
    for (const auto& [name, entry] : entries(client).items())
        written.push_back(name);
    EXPECT_EQ(written, names);
}

} // namespace
} // namespace velmo
