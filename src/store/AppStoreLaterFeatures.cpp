#include "store/AppStore.h"

#include "adapters/ClientSyncMetadataService.h"
#include "store/AppStoreOperation.h"

// The operations that start-up, discovery and the menu commands call but
// other features own: the drift audit, the client imports and previews,
// and the onboarding preview. Each feature replaces its entries here with
// its own file; until then they do nothing, so that every call site and the
// start-up order are complete already.

namespace velmo {

void AppStore::auditClientConfigurationChanges() {}

void AppStore::importCodexConfiguration(std::function<void()>) {}
void AppStore::importClaudeConfiguration(std::function<void()>) {}
void AppStore::importClaudeCodeConfiguration(std::function<void()>) {}
void AppStore::importGenericClient(std::shared_ptr<const ClientConfigurationAdapter>, std::function<void()>) {}
void AppStore::prepareCodexPreview() {}
void AppStore::prepareClaudePreview() {}
void AppStore::prepareClaudeCodePreview() {}
void AppStore::previewClient(const std::string&) {}

// The sync records are small enough, and needed by this feature's own paths
// (client rows, menu commands), to be here in full.

void AppStore::refreshClientSyncMetadata()
{
    const ClientSyncMetadataService metadata(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility},
        [metadata] { return metadata.load(); },
        [this](ClientSyncRecords records) {
            setClientSyncRecords(std::move(records));
            applyClientSyncState();
        });
}

} // namespace velmo
