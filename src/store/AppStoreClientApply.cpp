/*
 * Writes a previewed configuration to a client and brings the store up to date with it. The Codex
 * path and the shared JSON path both refuse when there is no preview, when the store is busy or
 * when the preview names disallowed secrets. They then hand perform a copy of the preview; its
 * work step applies and verifies, records the sync and, for a security fix, audits the written
 * files. Both end in finishApply, which closes the preview and reports either success or the
 * secrets still in plain text.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "discovery/MCPDiscoveryService.h"
#include "secrets/SecurityAuditService.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncTexts.h"
#include "store/SecurityAuditTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {
namespace {

// What the work step hands to finishApply. backupCount is empty for Codex, whose count is part of
// the summary; plaintextLeft is empty unless a security fix left something behind.
struct VerifiedApply {
    CanonicalWorkspaceSummary summary;
    std::optional<std::int64_t> backupCount;
    ClientSyncRecord record;
    std::vector<std::string> plaintextLeft;
};

// Where a security fix runs, what the client's files still hold in plain
// text once it was written that the fix meant to move (findings left to be
// fixed by hand do not count), as "NAME in server"; nothing for other
// applies. A fix is judged by what the audit finds afterwards, not by what
// the preview meant to write.
class FixCheck {
public:
    // Picks the client's descriptors when the apply is set up; the files themselves are audited
    // later, when plaintextLeft is called. When this is no security fix the list stays empty,
    // which plaintextLeft takes as nothing to check.
    FixCheck(bool securityFix, const std::string& clientName, const StoreEnvironment& environment)
        : home_(environment.home)
    {
        if (!securityFix)
            return;
        for (auto& descriptor : MCPDiscoveryService::clientDescriptors(environment.home, environment.systemRoot)) {
            if (descriptor.name == clientName)
                ownDescriptors_.push_back(std::move(descriptor));
        }
    }

    std::vector<std::string> plaintextLeft() const
    {
        std::vector<std::string> left;
        if (ownDescriptors_.empty())
            return left;
        // Must run after the files are written, or it would report the state before the fix. A
        // secret TOKEN still found for server files is returned as "TOKEN in files".
        for (const auto& finding : SecurityAuditService(home_).audit(ownDescriptors_).findings) {
            if (finding.autoFixSupported)
                left.push_back(finding.secretName + " in " + finding.serverName);
        }
        return left;
    }

private:
    std::filesystem::path home_;
    std::vector<ClientCatalogue::ClientDescriptor> ownDescriptors_;
};

} // namespace

void AppStore::applyCodexPreview()
{
    if (!codexPreview_ || refusedWhileBusy())
        return;
    // Checked before perform, so a refused preview changes no file and stays open.
    if (!codexPreview_->disallowedKeychainSecretNames.empty()) {
        setWorkspaceError(ClientSyncTexts::disallowedSecretsRefusal(CanonicalWorkspaceService::codexClientName,
                                                                   codexPreview_->disallowedKeychainSecretNames));
        return;
    }
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    const std::string clientName(CanonicalWorkspaceService::codexClientName);
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = clientSyncDocument()},
        [workspace, metadata, preview = *codexPreview_,
         check = FixCheck(securityFixClientName_ == clientName, clientName, environment_)] {
            // The order matters: the summary is read after the deployment so that its backup count
            // is current, and the sync is recorded only if the deployment did not throw.
            workspace.applyAndVerifyCodexDeployment(preview);
            auto summary = workspace.summary();
            auto record = metadata.recordSuccessfulSync(CanonicalWorkspaceService::codexClientName, preview.targetURL,
                                                        summary.backupCount);
            return VerifiedApply{std::move(summary), std::nullopt, std::move(record), check.plaintextLeft()};
        },
        [this, clientName](VerifiedApply applied) {
            // Read before the summary is moved into the call below, since the order in which
            // arguments are evaluated is not fixed.
            const auto serverCount = applied.summary.serverCount;
            finishApply(ClientFamily::codex, clientName, std::move(applied.summary), std::nullopt, applied.record,
                        serverCount, applied.plaintextLeft);
        });
}

void AppStore::applyClaudePreview()
{
    // The name is left empty because this family's adapter does not depend on it.
    applyJSONPreview(ClientFamily::claudeDesktop, clientAdapter(ClientFamily::claudeDesktop, {}));
}

void AppStore::applyClaudeCodePreview()
{
    applyJSONPreview(ClientFamily::claudeCode, clientAdapter(ClientFamily::claudeCode, {}));
}

void AppStore::applyGenericClientPreview()
{
    // The client's name comes from the preview itself, so an empty slot has to be ruled out first.
    if (!genericClientPreview_)
        return;
    if (auto adapter = clientAdapter(ClientFamily::generic, genericClientPreview_->clientName))
        applyJSONPreview(ClientFamily::generic, std::move(adapter));
}

// The shared path of the clients that have an adapter. The caller must pass one that is not null
// and that belongs to the family, as the preview is taken from the family's slot.
void AppStore::applyJSONPreview(ClientFamily family, ClientAdapterHandle adapter)
{
    // A reference into the store, so the preview and its server count are copied into the lambdas
    // rather than read from the slot later.
    const auto& slot = previewSlot(family);
    if (!slot || refusedWhileBusy())
        return;
    const auto clientName = adapter->clientName();
    if (!slot->disallowedKeychainSecretNames.empty()) {
        setWorkspaceError(ClientSyncTexts::disallowedSecretsRefusal(clientName, slot->disallowedKeychainSecretNames));
        return;
    }
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = clientSyncDocument()},
        [workspace, metadata, adapter, clientName, preview = *slot,
         check = FixCheck(securityFixClientName_ == clientName, clientName, environment_)] {
            adapter->applyAndVerify(preview, workspace);
            // Counted after the apply, so a backup made by it is included in both the sync record
            // and the store.
            const auto count = adapter->backupCount(workspace);
            auto record = metadata.recordSuccessfulSync(clientName, adapter->configurationURL(), count);
            return VerifiedApply{workspace.summary(), count, std::move(record), check.plaintextLeft()};
        },
        [this, family, clientName, serverCount = slot->deployedServerCount](VerifiedApply applied) {
            finishApply(family, clientName, std::move(applied.summary), applied.backupCount, applied.record, serverCount,
                        applied.plaintextLeft);
        });
}

// Updates the store once a deployment has been written and verified. It runs as the completion
// step of both apply paths.
void AppStore::finishApply(ClientFamily family, const std::string& clientName, CanonicalWorkspaceSummary summary,
                           std::optional<std::int64_t> backupCount, const ClientSyncRecord& record,
                           std::int64_t serverCount, const std::vector<std::string>& plaintextLeft)
{
    // Remembered now because the mark is cleared below, while the new audit at the end still
    // depends on it.
    const bool securityFix = securityFixClientName_ == clientName;
    setWorkspaceSummary(std::move(summary));
    if (backupCount)
        setBackupCount(family, clientName, *backupCount);
    storeSyncRecord(record);
    auto restart = clientsNeedingRestart_;
    restart.insert(record.clientName);
    setClientsNeedingRestart(std::move(restart));
    if (securityFix)
        setSecurityFixClientName(std::nullopt);
    closePreview(family);
    updateClientAfterDeployment(clientName, serverCount);
    settleDeploymentStatus();
    // The file has been written in both cases, so the sync is recorded either way; leftover plain
    // text only turns the notice into an error.
    if (plaintextLeft.empty())
        setWorkspaceNotice(ClientSyncTexts::appliedNotice(family, clientName));
    else
        setWorkspaceError(SecurityAuditTexts::fixIncompleteError(clientName, plaintextLeft));
    recordActivity(clientName + " synced", ClientSyncTexts::appliedDetail(family, serverCount), "checkmark.circle.fill");
    // The earlier report describes the files before the fix, so it is discarded and a new audit
    // started.
    if (securityFix)
        refreshSecurityAuditAfterFix();
    refreshDiscovery();
}

} // namespace velmo
