#pragma once

#include "workspace/CanonicalMCPServer.h"
#include "workspace/ImportedSecret.h"

#include <vector>

namespace velmo {

// The server tables of a Codex config.toml as canonical definitions, and
// the credentials lifted out of them for the keyring.
struct ParsedCodexConfiguration {
    std::vector<CanonicalMCPServer> servers; // ordered by name, case-insensitively
    std::vector<ImportedSecret> secrets;
};

} // namespace velmo
