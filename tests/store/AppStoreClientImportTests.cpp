/*
 * Drives the store's client imports against client files on disk and the system keyring. The tests
 * write a client file, call importClient or beginAuditFix, let the queued work finish, and then
 * read back the store's notice, activity, conflicts and deployment status. The notice and activity
 * texts are compared literally, so a changed wording in the store has to be changed here too.
 * Imports start from a known store state that a test sets first, so that a value left alone can be
 * told from one that was rewritten.
 */
#include "ClientSyncTestFixture.h"

#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The id is generated on the spot and belongs to no saved server, so an import cannot resolve the
// launcher back to a definition and has to skip it.
json launcherEntry()
{
    return {{"command", "/usr/local/bin/velmo-worker"}, {"args", {"--launch-mcp", UUID::generate().text()}}};
}

// Joins the text of the workspace's server files so that a single search tells whether a secret
// value ended up in one of them. The iterator throws when the folder is missing, so the test
// cannot pass on a workspace that was never written.
std::string everyServerFile(const fs::path& root)
{
    std::string text;
    for (const auto& entry : fs::directory_iterator(root / "servers"))
        text += testing::readFile(entry.path());
    return text;
}

// Remembers the keyring names a test uses, because keyring entries are not removed along with the
// test's folders.
class ClientImportTest : public ClientSyncTest {
protected:
    // GoogleTest calls this also after a failed ASSERT, so a test that stops halfway still clears
    // its entries.
    void TearDown() override
    {
        for (const auto& key : keys_)
            KeychainSecretStore().remove(key);
    }
    // The name is registered before the test can store anything under it. It is returned as a
    // copy, so a later call that grows the vector does not invalidate it.
    std::string key(std::string_view stem)
    {
        keys_.push_back(uniqueKey(stem));
        return keys_.back();
    }

private:
    std::vector<std::string> keys_;
};

TEST_F(ClientImportTest, AnImportMovesCredentialsToTheKeyringAndLeavesTheWorkspacePending) {
    // One name serves twice: as the variable in alpha's env block and as the name under which the
    // keyring is asked afterwards.
    const auto token = key("IMPORT_TOKEN");
    const std::string value = "sk-import-4f1c9a7e2b6d";
    const auto& client = syncedClient("Claude Desktop");
    json file = {{"mcpServers",
                  {{"alpha", {{"command", "/opt/alpha"}, {"args", json::array()}, {"env", {{token, value}}}}},
                   {"beta", {{"command", "/opt/beta"}, {"args", json::array()}}}}}};
    // The json object is not changed after this, so dumping it again at the end gives exactly the
    // text the client's file must still hold.
    testing::writeFile(clientFile(client), file.dump(2));
    // Filled beforehand, so the emptiness check below shows that the import cleared the set.
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});
    std::vector<std::string> seen;

    // The callback records the notice as it stands at that moment. One element with the final text
    // means that it ran once and that the notice was already set.
    store->importClient(client.name, [&] { seen.push_back(store->workspaceNotice().value_or("no notice")); });
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    EXPECT_EQ(seen, std::vector<std::string>{"Imported 2 Claude Desktop servers."}) << "called once, last";
    EXPECT_EQ(KeychainSecretStore().value(token), value);
    const auto metadata = SecretVaultService(root()).loadMerged({token});
    ASSERT_EQ(metadata.size(), 1u);
    EXPECT_EQ(metadata.front().source, SecretSource::imported);
    EXPECT_EQ(everyServerFile(root()).find(value), std::string::npos) << "no value reaches the workspace";
    EXPECT_EQ(store->workspaceSummary().serverCount, 2);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_TRUE(store->clientsSyncedSinceWorkspaceChange().empty());
    EXPECT_EQ(store->activity().front().title, "Claude Desktop configuration imported");
    EXPECT_EQ(store->activity().front().detail, "2 servers \u00B7 0 conflicts");
    EXPECT_EQ(store->activity().front().symbol, "square.and.arrow.down.fill");
    EXPECT_EQ(testing::readFile(clientFile(client)), file.dump(2)) << "the client's file is only read";
}

TEST_F(ClientImportTest, EachFamilySaysWhatItImportedConflictsAndSkippedLaunchersIncluded) {
    struct Case {
        std::string client;
        std::string notice;
        std::string title;
        std::string detail;
    };
    const std::string twoSkipped = " Skipped ghost-a, ghost-b: their Velmo definitions are missing, so remove them "
                                   "from the client or re-import the servers.";
    // The file has four entries. The two launchers are skipped, which leaves shared and own for "2
    // servers", so a conflicting server still counts. The Claude Desktop notice also names the
    // conflicting server, the other two give just the number.
    const std::vector<Case> cases{
        {"Claude Desktop", "Imported Claude Desktop with 1 conflict(s): shared. Existing canonical definitions were kept." + twoSkipped,
         "Claude Desktop configuration imported", "2 servers \u00B7 1 conflicts"},
        {"Claude Code", "Imported Claude Code with 1 conflict(s); canonical definitions were kept." + twoSkipped,
         "Claude Code configuration imported", "2 servers \u00B7 1 conflicts"},
        {"Cursor", "Imported Cursor with 1 conflict(s); canonical definitions were kept." + twoSkipped,
         "Cursor configuration imported", "2 servers \u00B7 1 conflicts"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.client);
        const auto& client = syncedClient(row.client);
        // The same name with other arguments than the client's entry makes shared a conflict,
        // while own is new to the workspace.
        saveServers({server("shared", {"--canonical"})});
        // nlohmann::json keeps object keys sorted, so the file lists ghost-a before ghost-b
        // although they are written here the other way round.
        json file = {{"mcpServers",
                      {{"shared", {{"command", "/opt/tools/server"}, {"args", {"--theirs"}}}},
                       {"own", {{"command", "/opt/own"}, {"args", json::array()}}},
                       {"ghost-b", launcherEntry()},
                       {"ghost-a", launcherEntry()}}}};
        testing::writeFile(clientFile(client), file.dump(2));
        // Drops the conflict of the previous row, so the size of one below belongs to this import.
        store->setConfigurationConflicts({});

        store->importClient(row.client);
        finishAction();
        ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
        EXPECT_EQ(store->workspaceNotice(), row.notice);
        EXPECT_EQ(store->activity().front().title, row.title);
        EXPECT_EQ(store->activity().front().detail, row.detail);
        ASSERT_EQ(store->configurationConflicts().size(), 1u);
        EXPECT_EQ(store->configurationConflicts().front().serverName, "shared");
        EXPECT_EQ(store->configurationConflicts().front().incomingClient, client.name);
        // Lets the work that follows the action finish before the next row replaces the servers
        // and the file.
        run();
    }
}

TEST_F(ClientImportTest, CodexImportsWithoutConflictsOrBackupCount) {
    const auto& client = syncedClient("OpenAI Codex");
    testing::writeFile(clientFile(client), "[mcp_servers.docs]\ncommand = \"/opt/docs\"\nargs = []\n");
    // A conflict from another client is put in first and the whole list compared afterwards: a
    // Codex import neither adds to it nor clears it.
    const std::vector<ConfigurationConflict> kept{[] {
        ConfigurationConflict conflict;
        conflict.serverName = "earlier";
        conflict.incomingClient = "Cursor";
        return conflict;
    }()};
    store->setConfigurationConflicts(kept);

    store->importClient(client.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    EXPECT_EQ(store->workspaceNotice(), "Imported 1 Codex servers into the canonical workspace.");
    EXPECT_EQ(store->activity().front().title, "Codex configuration imported");
    EXPECT_EQ(store->activity().front().detail, "1 servers \u00B7 API keys moved to keyring where detected");
    EXPECT_EQ(store->configurationConflicts(), kept);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
}

TEST_F(ClientImportTest, AFailedImportShowsWhyAndNeverCallsBack) {
    const auto& client = syncedClient("Claude Code");
    // The array is never closed, so the file cannot be parsed. The deployed status and the empty
    // activity below show that such a failure leaves both alone.
    testing::writeFile(clientFile(client), "{ \"mcpServers\": [ broken");
    store->importClient(client.name, [] { ADD_FAILURE() << "no callback after a failure"; });
    run();
    ASSERT_TRUE(store->workspaceError());
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_TRUE(store->activity().empty());

    bool called = false;
    store->importClient("Antigravity", [&] { called = true; });
    run();
    EXPECT_FALSE(called) << "a name without a family imports nothing";
}

TEST_F(ClientImportTest, WindsurfIsImportedAsDevinDesktop) {
    testing::writeFile(home.path() / ".codeium/windsurf/mcp_config.json",
                       R"({"mcpServers": {"one": {"command": "/opt/one", "args": []}}})");
    // The import is asked for under one name, while the notice, the activity and the backup count
    // all use the other.
    store->importClient("Windsurf");
    finishAction();
    EXPECT_EQ(store->workspaceNotice(), "Imported 1 Devin Desktop servers.");
    EXPECT_EQ(store->activity().front().title, "Devin Desktop configuration imported");
    EXPECT_TRUE(store->genericClientBackupCounts().contains("Devin Desktop"));
    EXPECT_FALSE(store->genericClientBackupCounts().contains("Windsurf"));
}

TEST_F(ClientImportTest, TheSecurityFixImportsFirstThenOpensTheMarkedPreview) {
    const auto& client = syncedClient("Cursor");
    saveServers({server("shared", {"--canonical"})});
    testing::writeFile(clientFile(client),
                       R"({"mcpServers": {"shared": {"command": "/opt/tools/server", "args": ["--theirs"]}}})");

    // The import keeps the canonical shared server, so the preview that opens next has to list the
    // client's differing entry as one to be overwritten.
    store->beginAuditFix(client.name);
    run();
    EXPECT_EQ(store->securityFixClientName(), "Cursor");
    ASSERT_TRUE(showsPreview(client));
    EXPECT_EQ(store->genericClientPreview()->overwrittenServerNames, std::vector<std::string>{"shared"})
        << "the fix regenerates the client's own entry of the managed server";

    store->dismissClientPreview("Cursor");
    EXPECT_EQ(store->securityFixClientName(), std::nullopt);
    EXPECT_FALSE(store->genericClientPreview());

    // A fix begun by a store that is gone by the time the import finishes
    // opens nothing.
    store->beginAuditFix("Cursor");
    // The rebuild must come before run, otherwise the import would finish while the store that
    // began it still exists.
    rebuildStore();
    run();
    EXPECT_EQ(store->securityFixClientName(), std::nullopt);
    EXPECT_FALSE(store->genericClientPreview());
}

} // namespace
} // namespace velmo
