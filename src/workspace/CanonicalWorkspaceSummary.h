#pragma once

#include "platform/Dates.h"
#include "workspace/DuplicateServerFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What the workspace screens show about the canonical workspace.
struct CanonicalWorkspaceSummary {
    std::string rootPath; // for display, "~" for the home folder
    std::int64_t serverCount = 0;
    std::int64_t skillCount = 0;
    std::int64_t backupCount = 0; // Codex backups
    std::vector<std::string> importedClients;
    std::optional<Dates::TimePoint> lastUpdated;
    // Server files left out because another file holds the same server.
    std::vector<DuplicateServerFile> duplicateServerFiles;

    bool operator==(const CanonicalWorkspaceSummary&) const = default;
};

} // namespace velmo
