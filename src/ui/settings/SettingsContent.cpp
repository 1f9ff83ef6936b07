/*
 * Chooses the wording of the settings page's rows and makes two small decisions for it: whether
 * keychain repair is needed and which appearance choice to show. The functions keep no state and
 * depend only on their arguments.
 */
#include "ui/settings/SettingsContent.h"

#include "mcp/ServerFailureClassifier.h"
#include "workspace/MCPServer.h"

#include <algorithm>

namespace velmo::SettingsContent {
namespace {

constexpr std::string_view snapshotsCaption = "Snapshots taken before client, skill and instruction changes.";

} // namespace

std::string restorePointsDetail(std::optional<std::size_t> count) {
    // A missing count is not the same as zero: it gives the caption without a number, while 0 says
    // that there are no snapshots yet.
    if (!count) return std::string(snapshotsCaption);
    if (*count == 0) return "No snapshots yet. One is taken before every client, skill or instruction change.";
    const std::string lead = *count == 1 ? "1 snapshot. " : std::to_string(*count) + " snapshots. ";
    return lead + std::string(snapshotsCaption);
}

bool needsKeychainRepair(const std::vector<MCPServer>& visibleServers) {
    return std::ranges::any_of(visibleServers, [](const MCPServer& server) {
        const auto kind = ServerFailureClassifier::failureKind(server);
        // The failure kind is optional, so it is tested before it is read. A switched-off server
        // does not count, whatever its failure.
        return server.isActive && kind && kind->kind() == ServerFailureKind::Kind::keychainNotAuthorised;
    });
}

UpdatesRow updatesRow(bool hasUpdater) {
    if (hasUpdater) return {"Velmo checks for signed updates daily and asks before installing one.", "Check Now"};
    return {"This build has no updater. Open the download page to get the latest signed build.",
            "Open Download Page"};
}

EjectRow ejectRow(bool ejecting) {
    if (ejecting) return {"Restoring original configs\u2026", "Working\u2026"};
    return {"Eject from all clients", "Eject\u2026"};
}

std::string routerDiagnosticsFailure(std::string_view reason) {
    return "Router diagnostics could not be updated: " + std::string(reason);
}

std::string appearanceChoice(std::string_view setting) {
    // The match is exact and case-sensitive: "light" stays, while "Light" or an empty setting
    // becomes "dark".
    if (setting == "light" || setting == "system") return std::string(setting);
    return "dark";
}

} // namespace velmo::SettingsContent
