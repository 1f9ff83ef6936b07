/*
 * Writes the workspace's servers into a client's file and records the result. A dedicated client
 * goes from syncDedicatedClient into syncCodex or syncJSONClient, which preview, stop if the
 * preview needs attention, and otherwise apply or just verify. The SyncOutcome they return leads
 * either to a shown preview or to finishSync. A client changed outside since its last sync gets a
 * preview and no write, and generic clients only ever get a preview from here.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncSteps.h"
#include "store/ClientSyncTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {
namespace {

// One sync's outcome: the fresh preview when it needs the user's eye, else
// what the verified (and, when `written`, rewritten) file left.
template <class Preview>
struct SyncOutcome {
    // When this is set, the other fields keep their defaults and mean nothing, so a caller has to
    // test it before reading them.
    std::optional<Preview> needingAttention{};
    CanonicalWorkspaceSummary summary{};
    // Filled for the JSON clients only; the Codex count is part of the summary.
    std::optional<std::int64_t> backupCount{};
    ClientSyncRecord record{};
    bool written = false;
};

SyncOutcome<CodexDeploymentPreview> syncCodex(const CanonicalWorkspaceService& workspace,
                                              const ClientSyncMetadataService& metadata,
                                              const EntryCommands& commands)
{
    const std::string clientName(CanonicalWorkspaceService::codexClientName);
    // The last argument is the security fix switch, which prepareCodexPreview can turn on. A plain
    // sync leaves it off.
    auto preview = workspace.previewCodexDeployment(commands, std::nullopt, false);
    // Marking comes before the attention check, and the marks stay in the preview if it is handed
    // back to be shown.
    ClientSyncSteps::markSecrets(preview, clientName, workspace.rootURL());
    // Returning here keeps the file untouched: neither the apply nor the verify step has run, and
    // no sync is recorded.
    if (ClientSyncSteps::needsAttention(preview))
        return {.needingAttention = std::move(preview)};
    // Equal texts skip the write but not the verification, so a sync that changes nothing still
    // confirms the file and gets a fresh record.
    const bool written = preview.originalText != preview.proposedText;
    if (written)
        workspace.applyAndVerifyCodexDeployment(preview);
    else
        workspace.verifyCodexDeployment(preview);
    auto summary = workspace.summary();
    // Reached only when the apply or verify call returned normally; an exception from either
    // leaves the last record as it was.
    auto record = metadata.recordSuccessfulSync(clientName, preview.targetURL, summary.backupCount);
    return {.summary = std::move(summary), .record = std::move(record), .written = written};
}

SyncOutcome<ClientDeploymentPreview> syncJSONClient(const CanonicalWorkspaceService& workspace,
                                                    const ClientSyncMetadataService& metadata,
                                                    const ClientConfigurationAdapter& adapter,
                                                    const EntryCommands& commands)
{
    auto preview = adapter.previewDeployment(workspace, commands);
    ClientSyncSteps::markSecrets(preview, adapter.clientName(), workspace.rootURL());
    if (ClientSyncSteps::needsAttention(preview))
        return {.needingAttention = std::move(preview)};
    // Must be worked out now, because both texts are cleared further down and the result still has
    // to say whether the file was written.
    const bool written = preview.originalText != preview.proposedText;
    if (written)
        adapter.applyAndVerify(preview, workspace);
    else
        adapter.verifyDeployment(preview, workspace);
    // Its two texts of the file may run to megabytes each: gone before the
    // record reads the file once more.
    preview = {};
    const auto count = adapter.backupCount(workspace);
    // The path comes from the adapter because the preview has been emptied by this point;
    // syncCodex can still use its preview's targetURL.
    auto record = metadata.recordSuccessfulSync(adapter.clientName(), adapter.configurationURL(), count);
    return {.summary = workspace.summary(), .backupCount = count, .record = std::move(record), .written = written};
}

} // namespace

void AppStore::syncCodexClient()
{
    syncDedicatedClient(ClientFamily::codex);
}

void AppStore::syncClaudeClient()
{
    syncDedicatedClient(ClientFamily::claudeDesktop);
}

void AppStore::syncClaudeCodeClient()
{
    syncDedicatedClient(ClientFamily::claudeCode);
}

void AppStore::syncDedicatedClient(ClientFamily family)
{
    const auto adapter = clientAdapter(family, {});
    // The adapter may be null for Codex, and the name then comes from the workspace service. The
    // JSON families need a real adapter, as it is dereferenced in their work lambda.
    const auto clientName = adapter ? adapter->clientName() : std::string(CanonicalWorkspaceService::codexClientName);
    if (externallyChangedClients_.contains(clientName)) {
        // Changed by hand since the last sync: never written over unseen.
        if (family == ClientFamily::codex)
            prepareCodexPreview();
        else
            prepareJSONPreview(family, adapter, true);
        // Set after the preview was requested, because that request is made with
        // Clears::errorAndNotice and could otherwise wipe this text.
        setWorkspaceNotice(ClientSyncTexts::changedOutsideNotice(family, clientName));
        return;
    }
    // Both branches share these options. The document is the one the restore operations name as
    // well, and not the servers directory that imports use.
    const OperationOptions options{.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice,
                                   .priority = TaskPriority::userInitiated, .document = clientSyncDocument()};
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    if (family == ClientFamily::codex) {
        perform(
            options, [workspace, metadata, home = environment_.home] {
                return syncCodex(workspace, metadata, ClientSyncSteps::entryCommands(home));
            },
            [this, clientName](SyncOutcome<CodexDeploymentPreview> outcome) {
                if (outcome.needingAttention) {
                    setCodexPreview(std::move(outcome.needingAttention));
                    setShowCodexPreview(true);
                    setWorkspaceNotice(ClientSyncTexts::needsAttentionNotice(ClientFamily::codex, clientName));
                    return;
                }
                // No separate count is passed, so finishSync leaves setBackupCount out for Codex;
                // its count arrives with the summary.
                finishSync(ClientFamily::codex, clientName, std::move(outcome.summary), std::nullopt, outcome.record,
                           outcome.written);
            });
        return;
    }
    perform(
        options, [workspace, metadata, adapter, home = environment_.home] {
            return syncJSONClient(workspace, metadata, *adapter, ClientSyncSteps::entryCommands(home));
        },
        [this, family, clientName](SyncOutcome<ClientDeploymentPreview> outcome) {
            if (outcome.needingAttention) {
                // Nothing was written in this case, so finishSync is skipped: no new sync record,
                // no restart mark and no synced notice.
                presentPreview(family, std::move(*outcome.needingAttention));
                setWorkspaceNotice(ClientSyncTexts::needsAttentionNotice(family, clientName));
                return;
            }
            finishSync(family, clientName, std::move(outcome.summary), outcome.backupCount, outcome.record,
                       outcome.written);
        });
}

void AppStore::syncGenericClient(ClientAdapterHandle adapter)
{
    const auto clientName = adapter->clientName();
    // Both values are read before the call below, which moves the adapter away and, when the file
    // turns out to match, ends by erasing this client from the set.
    const bool changedOutside = externallyChangedClients_.contains(clientName);
    // Generic clients are written only by applying their preview.
    prepareGenericPreview(std::move(adapter), false);
    if (changedOutside)
        setWorkspaceNotice(ClientSyncTexts::changedOutsideNotice(ClientFamily::generic, clientName));
}

void AppStore::finishSync(ClientFamily family, const std::string& clientName, CanonicalWorkspaceSummary summary,
                          std::optional<std::int64_t> backupCount, const ClientSyncRecord& record, bool written)
{
    // Copied out first because the summary is moved on the next line, while the count is needed
    // twice further down.
    const auto serverCount = summary.serverCount;
    setWorkspaceSummary(std::move(summary));
    if (backupCount)
        setBackupCount(family, clientName, *backupCount);
    storeSyncRecord(record);
    // Only a rewritten file calls for a restart. A sync that merely verified adds no mark, but it
    // also leaves one from an earlier write in place, since the client may still be running with
    // the older settings.
    if (written) {
        auto restart = clientsNeedingRestart_;
        restart.insert(record.clientName);
        setClientsNeedingRestart(std::move(restart));
    }
    updateClientAfterDeployment(clientName, serverCount);
    settleDeploymentStatus();
    // The same flag picks the notice, the title and the icon, so a file that was only verified is
    // not reported as newly written.
    setWorkspaceNotice(ClientSyncTexts::syncedNotice(family, clientName, written));
    recordActivity(ClientSyncTexts::syncedTitle(clientName, written), ClientSyncTexts::syncedDetail(family, serverCount),
                   written ? "checkmark.circle.fill" : "checkmark.seal.fill");
    refreshDiscovery();
}

} // namespace velmo
