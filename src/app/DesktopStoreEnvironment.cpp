#include "app/DesktopStoreEnvironment.h"

#include "platform/Paths.h"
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
    return StoreEnvironment{.home = home,
                            .workspaceRoot = Paths::workspaceRoot(home),
                            .systemRoot = "/",
                            .processEnvironment = std::nullopt,
                            .runtime = runtime,
                            .preferences = preferences,
                            .commands = commands,
                            .pasteboard = pasteboard,
                            .opener = opener,
                            .fileDialogs = fileDialogs,
                            .notifications = notifications,
                            .globalShortcuts = globalShortcuts,
                            .clientApplications = clientApplications,
                            .launchPreparation = launchPreparation,
                            .webSkillCatalog = webSkillCatalog.get(),
                            .appVersion = AppBrand::versionDisplay()};
}

} // namespace velmo
