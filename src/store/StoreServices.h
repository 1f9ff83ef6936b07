#pragma once

// The services a store operation builds on the spot, always over the
// folders of the store's environment, so that nothing reaches the real home
// behind a test's back. Private to the store's feature files.

#include "libraries/InstructionSyncService.h"
#include "libraries/MCPMarketCatalogSettings.h"
#include "libraries/MCPMarketWebCatalogError.h"
#include "libraries/MCPMarketWebCatalogLoader.h"
#include "libraries/PromptLibraryService.h"
#include "libraries/SkillMarketplaceService.h"
#include "libraries/SkillSyncService.h"
#include "secrets/ProjectEnvironmentService.h"
#include "secrets/SecretReminderService.h"
#include "secrets/SecretVaultService.h"
#include "store/Notifications.h"
#include "store/StoreEnvironment.h"
#include "store/StoreRuntime.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo::StoreServices {

inline CanonicalWorkspaceService workspace(const StoreEnvironment& environment)
{
    return CanonicalWorkspaceService(environment.workspaceRoot, environment.home);
}

inline SecretVaultService vault(const StoreEnvironment& environment)
{
    return SecretVaultService(environment.workspaceRoot);
}

inline ProjectEnvironmentService projects(const StoreEnvironment& environment)
{
    return ProjectEnvironmentService(environment.workspaceRoot, environment.home);
}

inline SecretReminderService reminders(const StoreEnvironment& environment)
{
    return SecretReminderService(environment.notifications.reminderCentre());
}

// The library with the three client skill folders under the home.
inline SkillSyncService skills(const StoreEnvironment& environment)
{
    return SkillSyncService(environment.workspaceRoot, environment.home);
}

// Builds the same default skill service itself. The cache's age and the
// installation dates follow the store's clock, so a frozen or virtual clock
// holds for them too.
inline SkillMarketplaceService marketplace(const StoreEnvironment& environment)
{
    return SkillMarketplaceService(workspace(environment), std::nullopt, MCPMarketCatalogSettings().listingURL(),
                                   [&runtime = environment.runtime] { return runtime.wallNow(); });
}

// The application's one loader; an environment without one (most tests)
// loads nothing live, and the marketplace keeps its cached and built-in
// skills.
inline MCPMarketWebCatalogLoader& webSkillCatalog(const StoreEnvironment& environment)
{
    if (!environment.webSkillCatalog)
        throw MCPMarketWebCatalogError::noSkillsLoaded();
    return *environment.webSkillCatalog;
}

// The library as a writing action leaves it, with the workspace summary
// that counts its skills.
struct SkillLibrary {
    std::vector<ManagedSkill> skills;
    CanonicalWorkspaceSummary summary;
};

inline SkillLibrary reloadSkillLibrary(const StoreEnvironment& environment, const CanonicalWorkspaceService& workspace)
{
    auto skills = StoreServices::skills(environment).loadCanonicalSkills();
    return {std::move(skills), workspace.summary()};
}

inline SkillLibrary reloadSkillLibrary(const StoreEnvironment& environment)
{
    return reloadSkillLibrary(environment, workspace(environment));
}

inline PromptLibraryService prompts(const StoreEnvironment& environment)
{
    return PromptLibraryService(environment.workspaceRoot);
}

inline InstructionSyncService instructions(const StoreEnvironment& environment)
{
    return InstructionSyncService(environment.workspaceRoot, environment.home);
}

} // namespace velmo::StoreServices
