#pragma once

#include "platform/UUID.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// What deploying the workspace would make of Codex's config.toml, shown to
// the user before anything is written. It carries everything the apply
// needs; the apply accepts it only while the file still hashes to
// `originalHash`.
struct CodexDeploymentPreview {
    UUID id = UUID::generate();
    std::filesystem::path targetURL;
    std::string originalHash; // SHA-256 of the bytes read (of none for a missing file)
    std::string originalText;
    std::string proposedText;
    std::string originalManagedText; // the managed tables of originalText
    std::string proposedManagedText; // the generated tables
    std::int64_t serverCount = 0;
    std::vector<std::string> keychainSecretNames;            // needed from the keyring at launch
    std::vector<std::string> externalEnvironmentSecretNames; // the client supplies them itself
    std::vector<std::string> missingKeychainSecretNames;     // filled by the caller
    std::vector<std::string> disallowedKeychainSecretNames;  // filled by the caller

    bool operator==(const CodexDeploymentPreview&) const = default;
};

} // namespace velmo
