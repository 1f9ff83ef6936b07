/*
 * Keeps the profiles in one JSON file under the workspace root. Each change loads the whole list,
 * edits it in memory and writes it back, with a snapshot step before the write. Activating a
 * profile also switches the workspace's servers on or off to match its list of names, and does so
 * before the profile file is saved.
 */
#include "libraries/ProfileService.h"

#include "adapters/ClientAdapterError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"
#include "workspace/RouterEntry.h"
#include "workspace/StoreBackup.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// A stable sort, so profiles whose names compare equal keep their order from one save to the next.
void sortByName(std::vector<CanonicalProfile>& profiles) {
    std::stable_sort(profiles.begin(), profiles.end(), [](const CanonicalProfile& a, const CanonicalProfile& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
}

} // namespace

ProfileService::ProfileService(std::optional<fs::path> root)
    : rootURL(root ? *root : Paths::defaultWorkspaceRoot()) {}

fs::path ProfileService::fileURL() const {
    return rootURL / "profiles.json";
}

std::vector<CanonicalProfile> ProfileService::loadProfiles() const {
    const auto bytes = FileIO::readIfExists(fileURL());
    if (!bytes) return {};
    auto profiles = PersistenceCodec::decode<LossyDecodableArray<CanonicalProfile>>(
                        *bytes, JSONDecoder{DateStrategy::iso8601}, "profiles.json")
                        .elements;
    sortByName(profiles);
    return profiles;
}

void ProfileService::saveProfiles(std::vector<CanonicalProfile> profiles) const {
    FileIO::createDirectories(rootURL);
    // Has to come before the write; afterwards the file would already hold the new list.
    StoreBackup::snapshot(fileURL(), "profiles", rootURL, std::chrono::system_clock::now());
    sortByName(profiles);
    PersistenceCodec::write(profiles, fileURL(), PersistenceCodec::makeEncoder(DateStrategy::iso8601));
}

// Matches by id alone, so two profiles may share a name. The caller's updatedAt is overwritten,
// and the list is read back so that the result is what the file now holds.
std::vector<CanonicalProfile> ProfileService::upsert(CanonicalProfile profile) const {
    auto profiles = loadProfiles();
    profile.updatedAt = std::chrono::system_clock::now();
    const auto stored = std::find_if(profiles.begin(), profiles.end(),
                                     [&](const CanonicalProfile& candidate) { return candidate.id == profile.id; });
    if (stored != profiles.end()) {
        *stored = std::move(profile);
    } else {
        profiles.push_back(std::move(profile));
    }
    saveProfiles(profiles);
    return loadProfiles();
}

std::vector<CanonicalProfile> ProfileService::deleteProfile(const UUID& id) const {
    auto profiles = loadProfiles();
    // An unknown id removes nothing, yet the file is still saved. Servers keep their state even
    // when the active profile goes.
    std::erase_if(profiles, [&](const CanonicalProfile& profile) { return profile.id == id; });
    saveProfiles(profiles);
    return profiles;
}

ProfileService::Activation ProfileService::activate(const UUID& id, const CanonicalWorkspaceService& workspace) const {
    auto profiles = loadProfiles();
    const auto chosen = std::find_if(profiles.begin(), profiles.end(),
                                     [&](const CanonicalProfile& profile) { return profile.id == id; });
    // Checked before anything changes, so an unknown id leaves servers and file untouched.
    if (chosen == profiles.end()) throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, "profile");

    std::set<std::string> wanted;
    for (const auto& name : chosen->serverNames) wanted.insert(Text::lowercased(name));

    std::int64_t enabledCount = 0;
    workspace.updateServers(
        [&](CanonicalWorkspaceService::ServerList servers) {
            // Counting restarts inside the callback, so the total stays right should it be called
            // again.
            enabledCount = 0;
            for (auto& server : servers) {
                // The router's own entry: a work mode never switches it off.
                if (isRouterEntry(server.arguments)) continue;
                // Servers not named are switched off. Names without a server are ignored: "A", "B"
                // and "C" with only servers "a" and "b" give a count of 2.
                server.enabled = wanted.contains(Text::lowercased(server.name));
                if (server.enabled) ++enabledCount;
            }
            return servers;
        },
        "");

    // Clearing every flag first leaves just the chosen profile active.
    for (auto& profile : profiles) profile.isActive = false;
    chosen->isActive = true;
    saveProfiles(profiles);
    return {loadProfiles(), enabledCount};
}

// Only builds the profile; nothing is stored until it is passed to upsert().
CanonicalProfile ProfileService::currentSetupTemplate(const std::vector<std::string>& serverNames,
                                                      const std::string& name) {
    std::vector<std::string> names;
    for (const auto& serverName : serverNames) {
        // Compares exactly, so repeats of "GitHub" collapse into one while "GitHub" and "github"
        // both stay.
        if (std::find(names.begin(), names.end(), serverName) == names.end()) names.push_back(serverName);
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    CanonicalProfile profile;
    profile.name = name;
    profile.summary = "Servers enabled for everyday work";
    profile.serverNames = std::move(names);
    return profile;
}

} // namespace velmo
