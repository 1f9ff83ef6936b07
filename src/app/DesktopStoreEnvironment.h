#pragma once

#include "app/DesktopNotifications.h"
#include "app/GlobalHotkeyService.h"
#include "app/LocalCommandBus.h"
#include "app/QtFileDialogs.h"
#include "app/QtPasteboard.h"
#include "app/QtStoreRuntime.h"
#include "app/XdgOpener.h"
#include "store/DesktopClientApplications.h"
#include "store/JSONFilePreferences.h"
#include "store/LaunchPreparation.h"
#include "store/StoreEnvironment.h"

#include "libraries/MCPMarketWebCatalogLoader.h"

#include <filesystem>
#include <memory>

namespace velmo {

// The store's surroundings in the windowed application: the Qt runtime, the
// settings file and the desktop's ports, for the user's home folder.
class DesktopStoreEnvironment {
public:
    explicit DesktopStoreEnvironment(std::filesystem::path home);
    DesktopStoreEnvironment(const DesktopStoreEnvironment&) = delete;
    DesktopStoreEnvironment& operator=(const DesktopStoreEnvironment&) = delete;

    // What the store is built with; refers to the members below.
    StoreEnvironment environment();

    std::filesystem::path home;
    QtStoreRuntime runtime;
    JSONFilePreferences preferences;
    LocalCommandBus commands{runtime};
    QtPasteboard pasteboard;
    XdgOpener opener;
    QtFileDialogs fileDialogs;
    DesktopNotifications notifications;
    GlobalHotkeyService globalShortcuts{commands};
    DesktopClientApplications clientApplications;
    SystemLaunchPreparation launchPreparation;
    // GitHub's hosts, or the loopback stand-in settings.json names.
    GitHubEndpoints gitHub;
    std::unique_ptr<MCPMarketWebCatalogLoader> webSkillCatalog;
};

} // namespace velmo
