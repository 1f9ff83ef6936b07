#pragma once

#include "platform/UserFacingError.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/ImportedSecret.h"
#include "workspace/MCPServer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// A server found in a client's file, read again from that file in full:
// the definition (switched off), the plain-text secrets its importer took
// out of the entry (in memory only until they reach the keyring), and the
// client it came from ("Devin Desktop" for Windsurf).
struct DiscoveredServerAdoption {
    CanonicalMCPServer server;
    std::vector<ImportedSecret> secrets;
    std::string sourceClient;
    // Incoming values that went in under a name of their own because the
    // keyring held a different value under theirs: {taken, given}.
    std::vector<std::pair<std::string, std::string>> renamedSecrets;

    // Tries every importable source client with every source path of the
    // row, each in a private throw-away workspace that is always removed.
    // Throws DiscoveredServerAdoptionError.
    static DiscoveredServerAdoption load(const MCPServer& row, const std::filesystem::path& home);
};

class DiscoveredServerAdoptionError : public UserFacingError {
public:
    // `sourceClients` joined with ", ".
    static DiscoveredServerAdoptionError noSupportedSource(const std::string& sourceClients);
    static DiscoveredServerAdoptionError definitionNotFound(const std::string& serverName);

private:
    using UserFacingError::UserFacingError;
};

} // namespace velmo
