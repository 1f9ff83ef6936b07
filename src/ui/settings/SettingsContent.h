#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {
class MCPServer;
}

namespace velmo::SettingsContent {

// Where a build without an updater sends the user for the latest build.
inline constexpr std::string_view downloadPageURL = "https://velmo.app/download";


// The restore points row's caption for that count.
std::string restorePointsDetail(std::optional<std::size_t> count);

// Whether a checked, switched-on server failed because the worker may not
// read its secrets from the keyring (the router's own entry aside).
bool needsKeychainRepair(const std::vector<MCPServer>& visibleServers);

// The updates row, with or without an updater.
struct UpdatesRow {
    std::string detail;
    std::string action;
};
UpdatesRow updatesRow(bool hasUpdater);

// The eject row while an eject runs or not.
struct EjectRow {
    std::string title;
    std::string action;
};
EjectRow ejectRow(bool ejecting);

// "Router diagnostics could not be updated: <reason>"
std::string routerDiagnosticsFailure(std::string_view reason);

// One of "dark", "light", "system"; anything else shows as the dark choice.
std::string appearanceChoice(std::string_view setting);

} // namespace velmo::SettingsContent
