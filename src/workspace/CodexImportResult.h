#pragma once

#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/ImportedSecret.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// What importing Codex's servers did to the workspace. The secret values
// travel back to the caller, which stores them in the keyring.
struct CodexImportResult {
    CanonicalWorkspaceSummary summary;
    // Servers taken from the file after launcher entries were mapped back;
    // orphaned launcher entries are not counted.
    std::int64_t importedServerCount = 0;
    std::vector<ImportedSecret> secrets;
    // Launcher entries whose server id names no workspace server.
    std::vector<std::string> orphanedLauncherNames;

    bool operator==(const CodexImportResult&) const = default;
};

} // namespace velmo
