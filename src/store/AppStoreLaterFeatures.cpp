#include "store/AppStore.h"

#include "store/AppStoreOperation.h"

// The operations that start-up, discovery and the menu commands call but
// other features own: the secrets, skills, prompts and instructions, the
// profiles, routing and savings, the security audit and its re-run after a fix,
// and the onboarding preview. Each feature replaces its entries here with
// its own file; until then they do nothing, so that every call site and
// the start-up order are complete already.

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
void AppStore::refreshProfiles() {}
void AppStore::refreshClientRoutingModes() {}
void AppStore::refreshContextSavings() {}

void AppStore::refreshSecurityAuditAfterFix() {}

void AppStore::runSecurityAudit(bool announce, bool force)
{
    (void)announce;
    (void)force;
}

void AppStore::prepareOnboardingPreview() {}
void AppStore::importPromptLibrary() {}
void AppStore::duplicatePrompt(const ManagedPrompt&) {}
void AppStore::exportPrompt(const ManagedPrompt&) {}
void AppStore::copyPromptText(const std::string&, const ManagedPrompt&, const std::optional<std::string>&, bool) {}

// The prompt selection is small enough, and needed by the menu commands,
// to be here in full.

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
