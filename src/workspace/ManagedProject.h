#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/JSONCoding.h"
#include "workspace/ProjectSecretBinding.h"
#include "workspace/SecretRecordEnumerations.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The values a ManagedProject is built from, in field order, with the
// defaults of a stored record that lacks the key.
struct ManagedProjectFields {
    UUID id = UUID::generate();
    std::string name{};
    std::string path{};
    SecretEnvironment lifecycleEnvironment = SecretEnvironment::dev;
    std::string envFileName = ".env";
    std::vector<ProjectSecretBinding> keyBindings{};
    std::optional<Dates::TimePoint> lastSyncedAt{};
    ProjectSyncStatus lastSyncStatus = ProjectSyncStatus::notSynced;
    std::string lastSyncMessage{};
    Dates::TimePoint createdAt = std::chrono::system_clock::now();
    Dates::TimePoint updatedAt = std::chrono::system_clock::now();

    bool operator==(const ManagedProjectFields&) const = default;
};

// A project folder whose environment file receives keyring values. One
// element of projects.json. Every value holds its bindings in binding order.
struct ManagedProject : ManagedProjectFields {
    explicit ManagedProject(ManagedProjectFields fields);

    // All 11 keys; lastSyncedAt only when set.
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Normalises as the project store needs: path trimmed and standardised
    // ("~" expands to the decoder's home folder), name defaulting to the
    // folder's name, envFileName to ".env", lastSyncMessage trimmed. Throws
    // DecodingError when path is missing or null, a key is malformed or the
    // decoder names no home folder.
    static ManagedProject fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    // Tilde expansion against `home`, "//" and "." removed, ".." resolved in
    // absolute paths, no trailing slash.
    static std::string standardizedPath(std::string_view path, const std::filesystem::path& home);

    bool operator==(const ManagedProject&) const = default;
};

} // namespace velmo
