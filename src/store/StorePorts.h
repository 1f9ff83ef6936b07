#pragma once

#include "store/StoreEnvironment.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmo {

// The folders a StoreEnvironment is built with.
struct StoreFolders {
    std::filesystem::path home;
    std::filesystem::path workspaceRoot;
    std::filesystem::path systemRoot = "/";
    std::optional<std::map<std::string, std::string>> processEnvironment;
};

// The one place where the store's ports are put together, for every set of
// them: the desktop's in the application, the recording fakes in tests and
// the window benchmark (the fakes on a Qt runtime). A set is an object with
// one member per port under the environment's names; the runtime is given
// apart, so one set of fakes serves either runtime.
template <class Ports>
StoreEnvironment storeEnvironment(StoreFolders folders, StoreRuntime& runtime, Ports& ports)
{
    return StoreEnvironment{
        .home = std::move(folders.home),
        .workspaceRoot = std::move(folders.workspaceRoot),
        .systemRoot = std::move(folders.systemRoot),
        .processEnvironment = std::move(folders.processEnvironment),
        .runtime = runtime,
        .preferences = ports.preferences,
        .commands = ports.commands,
        .pasteboard = ports.pasteboard,
        .opener = ports.opener,
        .fileDialogs = ports.fileDialogs,
        .notifications = ports.notifications,
        .globalShortcuts = ports.globalShortcuts,
        .clientApplications = ports.clientApplications,
        .launchPreparation = ports.launchPreparation,
    };
}

} // namespace velmo
