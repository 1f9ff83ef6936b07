#pragma once

#include "libraries/GitHubEndpoints.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmo {

class ClientApplications;
class MCPMarketWebCatalogLoader;
class CommandBus;
class FileDialogs;
class GlobalShortcuts;
class LaunchPreparation;
class Notifications;
class OAuthCoordinator;
class Opener;
class Pasteboard;
class Preferences;
class StoreRuntime;

// Everything the store reaches outside itself: the folders its services
// are built with and the ports to the desktop. The application builds one
// for the user's home; tests build one on a temporary home with fakes. The
// store holds the ports by reference, so they must outlive it.
struct StoreEnvironment {
    std::filesystem::path home;          // the client files live under it
    std::filesystem::path workspaceRoot; // home/.corvane for the application
    // Where system-wide applications and npm folders are looked for: "/"
    // but in tests.
    std::filesystem::path systemRoot = "/";
    // The environment child processes start from (PATH for npm and the
    // servers); none: this process's.
    std::optional<std::map<std::string, std::string>> processEnvironment;

    StoreRuntime& runtime;
    Preferences& preferences;
    CommandBus& commands;
    Pasteboard& pasteboard;
    Opener& opener;
    FileDialogs& fileDialogs;
    Notifications& notifications;
    GlobalShortcuts& globalShortcuts;
    ClientApplications& clientApplications;
    LaunchPreparation& launchPreparation;

    // The web skill catalog and GitHub's addresses for skill installs;
    // tests point them at fakes on the loopback. No catalog: nothing is
    // loaded live.
    MCPMarketWebCatalogLoader* webSkillCatalog = nullptr;
    GitHubEndpoints gitHub{};

    // Who signs in to remote servers; none: the process's coordinator.
    // Tests give one whose browser is a fake on the loopback.
    OAuthCoordinator* oauth = nullptr;

    // The version line of the diagnostics report: the application's
    // AppBrand::versionDisplay.
    std::string appVersion = "Development build";
};

} // namespace velmo
