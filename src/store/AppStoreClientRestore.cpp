/*
 * Puts a client's earlier configuration file back, either from its latest backup or, when
 * markUnwired is set, by unwiring the client. Codex goes through the workspace service and the
 * JSON clients through their adapter. Each first lambda changes the file, then reads the counts
 * and writes the sync record, and returns all of it as a Restored. The second lambda updates the
 * summary or the backup count, and finishRestore does what the families have in common.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

struct Restored {
    std::string file{}; // the backup put back, or "original.snapshot" after an unwire
    CanonicalWorkspaceSummary summary{}; // Codex only
    std::int64_t backupCount = 0;        // the JSON clients
    ClientSyncRecord record{};
};

// The caller must have put the file back and counted the backups already, as the record is made
// from what is passed in here.
ClientSyncRecord recordRestoration(const ClientSyncMetadataService& metadata, bool unwired, const std::string& clientName,
                                   const std::filesystem::path& configurationURL, std::int64_t backupCount)
{
    return unwired ? metadata.recordUnwired(clientName, configurationURL, backupCount)
                   : metadata.recordRestore(clientName, configurationURL, backupCount);
}

} // namespace

void AppStore::restoreLatestCodexBackup(bool markUnwired)
{
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    const std::string clientName(CanonicalWorkspaceService::codexClientName);
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = clientSyncDocument()},
        [workspace, metadata, clientName, markUnwired] {
            // Has to come first: the summary and the record below are meant to describe the state
            // after the file was put back. If it throws, no restoration is recorded.
            const auto put = markUnwired ? workspace.unwireCodex() : workspace.restoreLatestCodexBackup();
            Restored restored{.file = put.filename().string(), .summary = workspace.summary()};
            // For Codex the count comes out of the workspace summary, whereas the JSON clients ask
            // their adapter for it.
            restored.record = recordRestoration(metadata, markUnwired, clientName, workspace.codexConfigurationURL(),
                                                restored.summary.backupCount);
            return restored;
        },
        [this, clientName, markUnwired](Restored restored) {
            // Only the summary is moved out, so the file name and the record are still intact for
            // finishRestore.
            setWorkspaceSummary(std::move(restored.summary));
            // The deployment status stays: the file no longer carries the
            // workspace, so nothing about it became synced.
            finishRestore(ClientFamily::codex, clientName, restored.file, restored.record, markUnwired);
        });
}

void AppStore::restoreLatestClaudeBackup(bool markUnwired)
{
    restoreJSONBackup(ClientFamily::claudeDesktop, clientAdapter(ClientFamily::claudeDesktop, {}), markUnwired);
}

void AppStore::restoreLatestClaudeCodeBackup(bool markUnwired)
{
    restoreJSONBackup(ClientFamily::claudeCode, clientAdapter(ClientFamily::claudeCode, {}), markUnwired);
}

void AppStore::restoreGenericBackup(ClientAdapterHandle adapter, bool markUnwired)
{
    restoreJSONBackup(ClientFamily::generic, std::move(adapter), markUnwired);
}

void AppStore::restoreJSONBackup(ClientFamily family, ClientAdapterHandle adapter, bool markUnwired)
{
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    // Dereferences the adapter, so it must not be null. The name is copied because the second
    // lambda does not hold the adapter.
    const auto clientName = adapter->clientName();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = clientSyncDocument()},
        [workspace, metadata, adapter, clientName, markUnwired] {
            const auto put = markUnwired ? adapter->unwire(workspace) : adapter->restoreLatestBackup(workspace);
            // The backup count is taken after the file was put back, so it includes whatever that
            // step did to the backups.
            Restored restored{.file = put.filename().string(), .backupCount = adapter->backupCount(workspace)};
            restored.record = recordRestoration(metadata, markUnwired, clientName, adapter->configurationURL(),
                                                restored.backupCount);
            return restored;
        },
        [this, family, clientName, markUnwired](Restored restored) {
            setBackupCount(family, clientName, restored.backupCount);
            finishRestore(family, clientName, restored.file, restored.record, markUnwired);
        });
}

void AppStore::finishRestore(ClientFamily family, const std::string& clientName, const std::string& file,
                             const ClientSyncRecord& record, bool unwired)
{
    storeSyncRecord(record);
    // The restored file differs from what the last sync left, so the client is marked for a
    // restart in both modes. The set is copied, changed and passed to the setter as a whole; a
    // client already in it is not added twice.
    auto restart = clientsNeedingRestart_;
    restart.insert(record.clientName);
    setClientsNeedingRestart(std::move(restart));
    // Only an unwired Claude Code has its row changed by hand here. A plain restore, or an unwire
    // of another family, leaves the rows to refreshDiscovery.
    if (family == ClientFamily::claudeCode && unwired) {
        auto rows = clients_;
        // The row is looked up by this fixed display name and not by clientName, so the two do not
        // have to be equal.
        const auto row = std::find_if(rows.begin(), rows.end(), [](const AgentClient& client) { return client.name == "Claude Code"; });
        // Without such a row the client list is left as it is, and the rest of the restore still
        // goes on.
        if (row != rows.end()) {
            row->state = ClientConnectionState::notWired;
            row->syncState = ClientSyncState::pending;
            setClients(std::move(rows));
        }
    }
    setWorkspaceNotice(ClientSyncTexts::restoreNotice(family, clientName, file, unwired));
    // The bare file name serves as the detail, so an unwire shows "original.snapshot" here.
    recordActivity(ClientSyncTexts::restoreTitle(family, clientName, unwired), file, "arrow.counterclockwise.circle.fill");
    // Last on purpose: the sync record and the restart mark are already in the store when
    // discovery starts.
    refreshDiscovery();
}

} // namespace velmo
