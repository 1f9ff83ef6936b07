#include "store/AppStore.h"

#include "adapters/ClientSyncMetadataService.h"
#include "store/AppStoreOperation.h"

// The operations that start-up, discovery and the menu commands call but
// other features own: the secrets, skills, prompts and instructions, the
// drift audit, the client imports and previews, and the onboarding
// preview. Each feature replaces its entries here with its own file; until
// then they do nothing, so that every call site and the start-up order are
// complete already.

namespace velmo {

void AppStore::refreshSecretNotificationPermission() {}
void AppStore::refreshSecretNames() {}
void AppStore::refreshSkillLibrary() {}
void AppStore::refreshKeyUsage() {}
void AppStore::refreshManagedProjects() {}

void AppStore::loadSkillMarketplace(bool includeLive, bool force)
{
    (void)includeLive;
    (void)force;
    setIsLoadingMarketplaceSkills(false);
}

void AppStore::refreshPromptLibrary() {}
void AppStore::refreshInstructions() {}
void AppStore::auditClientConfigurationChanges() {}

void AppStore::prepareOnboardingPreview() {}
void AppStore::importCodexConfiguration(std::function<void()>) {}
void AppStore::importClaudeConfiguration(std::function<void()>) {}
void AppStore::importClaudeCodeConfiguration(std::function<void()>) {}
void AppStore::importGenericClient(std::shared_ptr<const ClientConfigurationAdapter>, std::function<void()>) {}
void AppStore::prepareCodexPreview() {}
void AppStore::prepareClaudePreview() {}
void AppStore::prepareClaudeCodePreview() {}
void AppStore::previewClient(const std::string&) {}
void AppStore::importPromptLibrary() {}
void AppStore::duplicatePrompt(const ManagedPrompt&) {}
void AppStore::exportPrompt(const ManagedPrompt&) {}
void AppStore::copyPromptText(const std::string&, const ManagedPrompt&, const std::optional<std::string>&, bool) {}

// The sync records and the prompt selection are small enough, and needed
// by this feature's own paths (client rows, menu commands), to be here in
// full.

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

std::optional<ManagedPrompt> AppStore::selectedPrompt() const
{
    if (selectedPromptID_) {
        for (const auto& prompt : prompts_) {
            if (prompt.id == *selectedPromptID_)
                return prompt;
        }
    }
    if (const auto filtered = filteredPrompts(); !filtered.empty())
        return filtered.front();
    if (!prompts_.empty())
        return prompts_.front();
    return std::nullopt;
}

void AppStore::beginUsingPrompt(const ManagedPrompt& prompt)
{
    setSelectedPromptID(prompt.id);
    setRenderingPrompt(prompt);
    setShowPromptRenderer(true);
}

} // namespace velmo
