#pragma once

#include "libraries/CanonicalProfile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class CanonicalWorkspaceService;

// The work modes in profiles.json (versioned envelope, backed up before each
// save) and their activation in the canonical workspace. Plain synchronous
// file work; no state between calls.
class ProfileService {
public:
    struct Activation {
        std::vector<CanonicalProfile> profiles;
        std::int64_t enabledCount = 0;
    };

    // No root: ~/.corvane.
    explicit ProfileService(std::optional<std::filesystem::path> rootURL = std::nullopt);

    // Sorted by name (locale-aware, ignoring case, stable). A missing file is
    // an empty list; damaged elements are skipped.
    std::vector<CanonicalProfile> loadProfiles() const;
    void saveProfiles(std::vector<CanonicalProfile> profiles) const;
    // Stamps the profile, replaces the stored one with its id or appends it,
    // and returns the reloaded list.
    std::vector<CanonicalProfile> upsert(CanonicalProfile profile) const;
    std::vector<CanonicalProfile> deleteProfile(const UUID& id) const;
    // Enables exactly the servers the profile names (ignoring case), marks
    // it the one active profile, and reports how many servers it enabled.
    // The router's own entry is left as it is and not counted.
    Activation activate(const UUID& id, const CanonicalWorkspaceService& workspace) const;

    // A new, unsaved profile holding the given servers, for the editor.
    static CanonicalProfile currentSetupTemplate(const std::vector<std::string>& serverNames,
                                                 const std::string& name);

    std::filesystem::path fileURL() const;

    std::filesystem::path rootURL;
};

} // namespace velmo
