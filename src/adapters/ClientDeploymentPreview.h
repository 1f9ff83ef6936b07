#pragma once

#include "platform/SharedText.h"
#include "platform/UUID.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// What deploying the workspace would make of one client's file, shown to
// the user before anything is written. Applying it checks `originalHash`
// against the file, so a file changed since is never overwritten.
struct ClientDeploymentPreview {
    UUID id = UUID::generate();
    std::string clientName;
    std::filesystem::path targetURL;
    std::string originalHash; // SHA-256 of the bytes read (of none for a missing file)
    SharedText originalText;
    SharedText proposedText;
    std::int64_t deployedServerCount = 0;
    std::int64_t preservedServerCount = 0;
    std::vector<std::string> overwrittenServerNames;
    std::vector<std::string> skippedServerNames;
    std::vector<std::string> removedServerNames; // entries of the file that the sync drops
    std::vector<std::string> keychainSecretNames;            // needed from the keyring at launch
    std::vector<std::string> externalEnvironmentSecretNames; // the client supplies them itself
    std::vector<std::string> missingKeychainSecretNames;     // filled by the caller
    std::vector<std::string> disallowedKeychainSecretNames;  // filled by the caller
    std::string configurationSectionName;
    bool restartRequired = false;

    bool operator==(const ClientDeploymentPreview&) const = default;
};

} // namespace velmo
