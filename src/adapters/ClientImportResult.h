#pragma once

#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/ImportedSecret.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// What importing one client's servers did to the workspace. The secret
// values travel back to the caller, which stores them in the keyring.
struct ClientImportResult {
    CanonicalWorkspaceSummary summary;
    std::int64_t importedServerCount = 0;
    std::vector<ImportedSecret> secrets;
    std::vector<ConfigurationConflict> conflicts;
    std::vector<std::string> orphanedLauncherNames;

    bool operator==(const ClientImportResult&) const = default;
};

} // namespace velmo
