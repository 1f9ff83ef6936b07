/*
 * Derives the store's surroundings from one home folder and hands them over as a StoreEnvironment.
 * The GitHub endpoints are read once, at construction, and serve both the web skill catalogue and
 * the built environment.
 */
#include "app/DesktopStoreEnvironment.h"

#include "libraries/GitHubSettings.h"
#include "platform/Paths.h"
#include "store/StorePorts.h"
#include "ui/design/AppBrand.h"

#include <QtGlobal>

namespace velmo {
namespace {

// The setting's value is not repeated: a mistyped one may carry a token.
GitHubEndpoints gitHubForUser(const std::filesystem::path& home) {
    const auto settings = GitHubSettings::read(Paths::settingsFile(home));
    if (settings.ignoredOrigin)
        qWarning("Velmo: %s in the settings is not a loopback origin and is ignored; skills come from GitHub",
                 GitHubSettings::originKey.data());
    return settings.endpoints;
}

} // namespace

// Members are initialised in the order the class declares them: home comes first, so the paths can
// use it, and gitHub precedes the catalogue. homeFolder is already moved from by then.
DesktopStoreEnvironment::DesktopStoreEnvironment(std::filesystem::path homeFolder)
    : home(std::move(homeFolder)),
      preferences(Paths::settingsFile(home)),
      notifications(Paths::workspaceRoot(home)),
      clientApplications(home),
      launchPreparation(Paths::workspaceRoot(home)),
      gitHub(gitHubForUser(home)),
      webSkillCatalog(MCPMarketWebCatalogLoader::forUser(home, gitHub)) {}

StoreEnvironment DesktopStoreEnvironment::environment() {
    StoreEnvironment built = storeEnvironment({.home = home, .workspaceRoot = Paths::workspaceRoot(home)}, runtime, *this);
    // Ownership stays here, so this object must outlive the store.
    built.webSkillCatalog = webSkillCatalog.get();
    built.gitHub = gitHub;
    built.appVersion = AppBrand::versionDisplay();
    return built;
}

} // namespace velmo
