#pragma once

#include "workspace/RawValueEnum.h"

namespace velmo {

// Stage a key or project belongs to.
enum class SecretEnvironment { personal, dev, staging, prod };

template <>
struct RawValueTable<SecretEnvironment> {
    static constexpr std::array entries{
        std::pair{SecretEnvironment::personal, std::string_view{"Personal"}},
        std::pair{SecretEnvironment::dev, std::string_view{"Dev"}},
        std::pair{SecretEnvironment::staging, std::string_view{"Staging"}},
        std::pair{SecretEnvironment::prod, std::string_view{"Prod"}},
    };
};

// Where a secret's metadata record came from. keychainOnly: a keyring item
// that api-keys.json had no record for when the secret store listed it.
enum class SecretSource { manual, imported, keychainOnly };

template <>
struct RawValueTable<SecretSource> {
    static constexpr std::array entries{
        std::pair{SecretSource::manual, std::string_view{"Manual"}},
        std::pair{SecretSource::imported, std::string_view{"Imported"}},
        std::pair{SecretSource::keychainOnly, std::string_view{"Keychain only"}},
    };
};

// Outcome of the last key check.
enum class SecretValidationStatus { notChecked, valid, missing, needsReview };

template <>
struct RawValueTable<SecretValidationStatus> {
    static constexpr std::array entries{
        std::pair{SecretValidationStatus::notChecked, std::string_view{"Not checked"}},
        std::pair{SecretValidationStatus::valid, std::string_view{"Looks valid"}},
        std::pair{SecretValidationStatus::missing, std::string_view{"Missing value"}},
        std::pair{SecretValidationStatus::needsReview, std::string_view{"Needs review"}},
    };
};

// Outcome of the last write of a project's environment file.
enum class ProjectSyncStatus { notSynced, synced, missingKey, projectMissing, writeFailed };

template <>
struct RawValueTable<ProjectSyncStatus> {
    static constexpr std::array entries{
        std::pair{ProjectSyncStatus::notSynced, std::string_view{"Not synced"}},
        std::pair{ProjectSyncStatus::synced, std::string_view{"Synced"}},
        std::pair{ProjectSyncStatus::missingKey, std::string_view{"Missing key"}},
        std::pair{ProjectSyncStatus::projectMissing, std::string_view{"Project missing"}},
        std::pair{ProjectSyncStatus::writeFailed, std::string_view{"Write failed"}},
    };
};

// What the secret editor does after saving; never stored.
enum class SecretSaveFollowUp { saveOnly, mcpServer, project };

template <>
struct RawValueTable<SecretSaveFollowUp> {
    static constexpr std::array entries{
        std::pair{SecretSaveFollowUp::saveOnly, std::string_view{"Keep in Keychain"}},
        std::pair{SecretSaveFollowUp::mcpServer, std::string_view{"Attach to MCP server"}},
        std::pair{SecretSaveFollowUp::project, std::string_view{"Attach to project"}},
    };
};

} // namespace velmo
