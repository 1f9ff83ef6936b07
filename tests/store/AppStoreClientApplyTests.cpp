/*
 * Follows a client preview through its apply, for clients with different file formats and
 * messages. Each test saves servers to the workspace, asks for a preview and applies it, then
 * compares the client's file, its backups, the stored sync record and the store's state. An apply
 * goes ahead only if the file is still what the preview was made from, and success empties the
 * preview slot. The later tests cover the mark left by an audit fix and a client known under two
 * names.
 */
#include "ClientSyncTestFixture.h"

#include "adapters/ClientSyncMetadataService.h"
#include "adapters/ManagedSectionDigest.h"
#include "platform/Digest.h"

#include <regex>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The texts a user sees for one client. They are written out in full because their wording differs
// in more than the name: the OpenAI Codex sentences, for one, say just "Codex".
struct ApplyTexts {
    std::string client;
    std::string changedSentence;
    std::string notice;
    std::string title;
    std::string detail;
};

const std::vector<ApplyTexts>& applyTexts()
{
    // The count of 2 in the details fits only tests that save exactly two servers, as the one
    // using these details does with alpha and beta.
    static const std::vector<ApplyTexts> texts{
        {"OpenAI Codex", "Codex configuration changed after the preview was created. Refresh the preview before applying.",
         "Codex is synced. A restore point was created first.", "OpenAI Codex synced",
         "2 canonical servers \u00B7 restore point available"},
        {"Claude Desktop",
         "Claude Desktop configuration changed after the preview was created. Refresh the preview before applying.",
         "Claude Desktop is synced. Fully quit and reopen Claude Desktop to load it.", "Claude Desktop synced",
         "2 canonical servers \u00B7 restart required"},
        {"Claude Code",
         "Claude Code configuration changed after the preview was created. Refresh the preview before applying.",
         "Claude Code is synced and verified. Start a new Claude Code session, then run /mcp to confirm the servers.",
         "Claude Code synced", "2 canonical servers \u00B7 verified"},
        {"Cursor", "Cursor configuration changed after the preview was created. Refresh the preview before applying.",
         "Cursor is synced. Open Cursor Settings \u2192 MCP and refresh, or restart Cursor.", "Cursor synced",
         "2 canonical servers \u00B7 restore point available"},
    };
    return texts;
}

class ClientApplyTest : public ClientSyncTest {};

TEST_F(ClientApplyTest, AnEditAfterThePreviewIsNeverOverwritten) {
    for (const auto& texts : applyTexts()) {
        SCOPED_TRACE(texts.client);
        const auto& client = syncedClient(texts.client);
        prepareClient(client, {server("alpha"), server("beta")});
        store->previewClient(client.name);
        run();
        ASSERT_TRUE(showsPreview(client)) << store->workspaceError().value_or("no error");

        // One added newline changes no setting, yet it must stop the apply: the file's text is
        // compared, not its meaning.
        const auto edited = client.userText + "\n";
        testing::writeFile(clientFile(client), edited);
        store->applyClientPreview(client.name);
        run();
        EXPECT_EQ(store->workspaceError(), texts.changedSentence);
        EXPECT_EQ(testing::readFile(clientFile(client)), edited);
        // The refusal comes before the backup step, so no restore point is left behind, and no
        // sync record is made either.
        EXPECT_TRUE(backups(client).empty());
        EXPECT_TRUE(showsPreview(client)) << "the preview stays for the user to refresh";
        EXPECT_FALSE(store->isWorkspaceBusy());
        EXPECT_FALSE(store->clientSyncRecords().contains(client.name));
    }
}

TEST_F(ClientApplyTest, AnApplyBacksUpWritesVerifiesAndRecordsTheFileAsWritten) {
    for (const auto& texts : applyTexts()) {
        SCOPED_TRACE(texts.client);
        const auto& client = syncedClient(texts.client);
        prepareClient(client, {server("alpha"), server("beta")});
        // A mode other than the backup's 0600 shows that the client file keeps its own while the
        // backup is always private to its owner.
        std::filesystem::permissions(clientFile(client), static_cast<std::filesystem::perms>(0640));
        // Both states are set beforehand so that the checks below can see the apply clear them.
        store->setExternallyChangedClients({client.name});
        store->setDeploymentStatus(DeploymentStatus::pending);

        previewAndApply(client);

        const auto written = testing::readFile(clientFile(client));
        EXPECT_NE(written, client.userText);
        EXPECT_EQ(fileMode(clientFile(client)), 0640u) << "the file keeps its mode";
        const auto made = backups(client);
        ASSERT_EQ(made.size(), 1u);
        // The name carries groups of eight, six and three digits, then the extension that belongs
        // to this client's format.
        EXPECT_TRUE(std::regex_match(made.front().filename().string(),
                                     std::regex("config-\\d{8}-\\d{6}-\\d{3}\\." + client.backupExtension)))
            << made.front();
        // The backup must hold the text from before the write.
        EXPECT_EQ(testing::readFile(made.front()), client.userText);
        EXPECT_EQ(fileMode(made.front()), 0600u);

        // Loaded by a separate service, so the record is checked as it stands on disk. The store's
        // copy in memory is compared with it further down.
        const auto stored = ClientSyncMetadataService(root()).load();
        ASSERT_TRUE(stored.contains(client.name));
        const auto& record = stored.at(client.name);
        EXPECT_EQ(record.lastResult, "Verified");
        // Two digests are kept: this one covers the managed section, while synchronizedHash below
        // is the SHA-256 of the whole file as written.
        EXPECT_EQ(record.managedSectionDigest, ManagedSectionDigest::digest(clientFile(client)));
        EXPECT_EQ(record.synchronizedHash, Digest::sha256Hex(written));
        EXPECT_EQ(record.deployedServerNames, (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(record.configurationPath, clientFile(client).string());
        // The record keeps whole seconds, so the clock's fraction has to be cut off before
        // comparing.
        EXPECT_EQ(record.lastSuccessfulSyncAt, Dates::wholeSeconds(fakes.runtime.wallNow()));
        EXPECT_EQ(record.backupCount, 1);
        EXPECT_EQ(store->clientSyncRecords().at(client.name), record);
        EXPECT_EQ(store->backupCount(client.name), 1);

        EXPECT_EQ(store->workspaceNotice(), texts.notice);
        EXPECT_EQ(store->activity().front().title, texts.title);
        EXPECT_EQ(store->activity().front().detail, texts.detail);
        EXPECT_EQ(store->activity().front().symbol, "checkmark.circle.fill");
        EXPECT_FALSE(showsPreview(client));
        EXPECT_FALSE(store->externallyChangedClients().contains(client.name));
        EXPECT_TRUE(store->clientsNeedingRestart().contains(client.name));
        EXPECT_TRUE(store->clientsSyncedSinceWorkspaceChange().contains(client.name));
        EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);

        // The success emptied the slot: a second apply has nothing to do.
        const auto activityBefore = store->activity().size();
        store->applyClientPreview(client.name);
        // Checked before run(), because a wrongly started action would be finished and no longer
        // busy afterwards.
        EXPECT_FALSE(store->isWorkspaceBusy());
        EXPECT_EQ(store->activity().size(), activityBefore);
        run();
    }
}

TEST_F(ClientApplyTest, ASecurityFixPreviewIsAppliedOnceAndItsMarkClears) {
    const auto& client = syncedClient("Claude Code");
    prepareClient(client, {server("alpha")});
    // The mark names one client. Applying a preview for Claude Code must leave a mark on Claude
    // Desktop alone, and only the apply for the marked client clears it.
    store->setSecurityFixClientName("Claude Desktop");
    previewAndApply(client);
    EXPECT_EQ(store->securityFixClientName(), "Claude Desktop") << "another client's fix stays marked";

    store->beginAuditFix("Claude Code");
    run();
    EXPECT_EQ(store->securityFixClientName(), "Claude Code");
    ASSERT_TRUE(showsPreview(client));
    store->applyClientPreview("Claude Code");
    run();
    EXPECT_EQ(store->securityFixClientName(), std::nullopt);
}

TEST_F(ClientApplyTest, AWindsurfPreviewIsAppliedAndRecordedAsDevinDesktop) {
    saveServers({server("alpha")});
    AgentClient row;
    // The row carries the newer name while the calls below use "Windsurf", so the store has to
    // translate the name to find and update it.
    row.name = "Devin Desktop";
    row.state = ClientConnectionState::notWired;
    store->setClients({row});

    store->previewClient("Windsurf");
    run();
    ASSERT_TRUE(store->genericClientPreview());
    EXPECT_EQ(store->genericClientPreview()->clientName, "Devin Desktop");
    store->applyClientPreview("Windsurf");
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    EXPECT_TRUE(store->clientSyncRecords().contains("Devin Desktop"));
    // Both names are entered, so a lookup under either finds the client synced. The sync record is
    // checked under "Devin Desktop".
    EXPECT_EQ(store->clientsSyncedSinceWorkspaceChange(), (std::set<std::string>{"Devin Desktop", "Windsurf"}));
    EXPECT_EQ(store->clients().front().state, ClientConnectionState::wired);
    EXPECT_EQ(store->clients().front().syncState, ClientSyncState::current);
    // One server, alpha, was saved.
    EXPECT_EQ(store->clients().front().serverCount, 1);
    EXPECT_EQ(store->backupCount("Devin Desktop"), 0) << "a new file has nothing to back up";
    EXPECT_EQ(store->backupCount("Windsurf"), 0);
}

} // namespace
} // namespace velmo
