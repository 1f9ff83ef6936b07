#include "app/DesktopStoreEnvironment.h"

#include "platform/Paths.h"
#include "store/StorePorts.h"
#include "ui/design/AppBrand.h"

namespace velmo {

DesktopStoreEnvironment::DesktopStoreEnvironment(std::filesystem::path homeFolder)
    : home(std::move(homeFolder)),
      preferences(Paths::settingsFile(home)),
      notifications(Paths::workspaceRoot(home)),
      clientApplications(home),
      launchPreparation(Paths::workspaceRoot(home)),
      webSkillCatalog(MCPMarketWebCatalogLoader::forUser(home)) {}

StoreEnvironment DesktopStoreEnvironment::environment() {
    StoreEnvironment built = storeEnvironment({.home = home, .workspaceRoot = Paths::workspaceRoot(home)}, runtime, *this);
    built.webSkillCatalog = webSkillCatalog.get();
    built.appVersion = AppBrand::versionDisplay();
    return built;
}

} // namespace velmo
