#pragma once

#include "platform/Dates.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// workspace.json at the workspace root, written bare (no envelope).
struct CanonicalWorkspaceManifest {
    std::int64_t schemaVersion = 1; // a stored manifest without it reads as 0
    Dates::TimePoint updatedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
    std::vector<std::string> importedClients; // normalised client names
    std::vector<std::string> serverFiles;     // "<stem>.json" of the last full save

    bool operator==(const CanonicalWorkspaceManifest&) const = default;

    nlohmann::json toJSON() const;
    // The two name lists are read lossily (non-text elements skipped).
    static CanonicalWorkspaceManifest fromJSON(const nlohmann::json& value);

    std::string fileText() const;
    static CanonicalWorkspaceManifest fromFileText(std::string_view text);
};

} // namespace velmo
