#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {
namespace {

struct VerifiedApply {
    CanonicalWorkspaceSummary summary;
    std::optional<std::int64_t> backupCount;
    ClientSyncRecord record;
};

} // namespace

void AppStore::applyCodexPreview()
{
    if (!codexPreview_ || isWorkspaceBusy_)
        return;
    if (!codexPreview_->disallowedKeychainSecretNames.empty()) {
        setWorkspaceError(ClientSyncTexts::disallowedSecretsRefusal(CanonicalWorkspaceService::codexClientName,
                                                                   codexPreview_->disallowedKeychainSecretNames));
        return;
    }
    const auto workspace = workspaceService();
    const auto metadata = syncMetadata();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = clientSyncDocument()},
        [workspace, metadata, preview = *codexPreview_] {
            workspace.applyAndVerifyCodexDeployment(preview);
            auto summary = workspace.summary();
            auto record = metadata.recordSuccessfulSync(CanonicalWorkspaceService::codexClientName, preview.targetURL,
                                                        summary.backupCount);
            return VerifiedApply{std::move(summary), std::nullopt, std::move(record)};
        },
        [this](VerifiedApply applied) {
            const auto serverCount = applied.summary.serverCount;
            finishApply(ClientFamily::codex, std::string(CanonicalWorkspaceService::codexClientName),
                        std::move(applied.summary), std::nullopt, applied.record, serverCount);
        });
}

void AppStore::applyClaudePreview()
{
    applyJSONPreview(ClientFamily::claudeDesktop, clientAdapter(ClientFamily::claudeDesktop, {}));
}

void AppStore::applyClaudeCodePreview()
{
    applyJSONPreview(ClientFamily::claudeCode, clientAdapter(ClientFamily::claudeCode, {}));
}

void AppStore::applyGenericClientPreview()
{
    if (!genericClientPreview_)
        return;
    if (auto adapter = clientAdapter(ClientFamily::generic, genericClientPreview_->clientName))
        applyJSONPreview(ClientFamily::generic, std::move(adapter));
}

void AppStore::applyJSONPreview(ClientFamily family, ClientAdapterHandle adapter)
{
    const auto& slot = previewSlot(family);
    if (!slot || isWorkspaceBusy_)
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
        [workspace, metadata, adapter, clientName, preview = *slot] {
            adapter->applyAndVerify(preview, workspace);
            const auto count = adapter->backupCount(workspace);
            auto record = metadata.recordSuccessfulSync(clientName, adapter->configurationURL(), count);
            return VerifiedApply{workspace.summary(), count, std::move(record)};
        },
        [this, family, clientName, serverCount = slot->deployedServerCount](VerifiedApply applied) {
            finishApply(family, clientName, std::move(applied.summary), applied.backupCount, applied.record, serverCount);
        });
}

void AppStore::finishApply(ClientFamily family, const std::string& clientName, CanonicalWorkspaceSummary summary,
                           std::optional<std::int64_t> backupCount, const ClientSyncRecord& record,
                           std::int64_t serverCount)
{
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
    setDeploymentStatus(DeploymentStatus::deployed);
    setWorkspaceNotice(ClientSyncTexts::appliedNotice(family, clientName));
    updateClientAfterDeployment(clientName, serverCount);
    recordActivity(clientName + " synced", ClientSyncTexts::appliedDetail(family, serverCount), "checkmark.circle.fill");
    if (securityFix)
        refreshSecurityAuditAfterFix();
    refreshDiscovery();
}

} // namespace velmo
