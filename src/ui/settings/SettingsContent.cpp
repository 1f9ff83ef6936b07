#include "ui/settings/SettingsContent.h"

#include "mcp/ServerFailureClassifier.h"
#include "workspace/MCPServer.h"

#include <algorithm>
#include <system_error>

namespace velmo::SettingsContent {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view snapshotsCaption = "Snapshots taken before client, skill and instruction changes.";

bool isHidden(const fs::path& entry) { return entry.filename().string().starts_with('.'); }

// The visible entries of a folder; none when it cannot be listed.
std::optional<std::vector<fs::path>> visibleEntries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<fs::path> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        if (!isHidden(it->path())) entries.push_back(it->path());
    }
    return entries;
}

std::size_t visibleEntryCount(const fs::path& folder) {
    const auto entries = visibleEntries(folder);
    return entries ? entries->size() : 0;
}

} // namespace

std::optional<std::size_t> countRestorePoints(const fs::path& backups) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(backups, error))) return 0;
    const auto categories = visibleEntries(backups);
    if (!categories) return std::nullopt;
    std::size_t count = 0;
    for (const fs::path& category : *categories) {
        if (category.filename() != "skills") {
            count += visibleEntryCount(category);
            continue;
        }
        for (const fs::path& skill : visibleEntries(category).value_or(std::vector<fs::path>{}))
            count += visibleEntryCount(skill);
    }
    return count;
}

std::string restorePointsDetail(std::optional<std::size_t> count) {
    if (!count) return std::string(snapshotsCaption);
    if (*count == 0) return "No snapshots yet. One is taken before every client, skill or instruction change.";
    const std::string lead = *count == 1 ? "1 snapshot. " : std::to_string(*count) + " snapshots. ";
    return lead + std::string(snapshotsCaption);
}

bool needsKeychainRepair(const std::vector<MCPServer>& visibleServers) {
    return std::ranges::any_of(visibleServers, [](const MCPServer& server) {
        const auto kind = ServerFailureClassifier::failureKind(server);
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
    if (setting == "light" || setting == "system") return std::string(setting);
    return "dark";
}

} // namespace velmo::SettingsContent
