#include "store/testing/FakeStoreEnvironment.h"

namespace velmo {

FakeStoreEnvironment::FakeStoreEnvironment(std::filesystem::path home) : home(std::move(home)) {}

StoreEnvironment FakeStoreEnvironment::environment()
{
    return StoreEnvironment{
        .home = home,
        .workspaceRoot = home / ".corvane",
        .systemRoot = home / "system",
        .processEnvironment = std::map<std::string, std::string>{{"HOME", home.string()}, {"PATH", ""}},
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
        .oauth = oauth,
        .appVersion = appVersion,
    };
}

} // namespace velmo
