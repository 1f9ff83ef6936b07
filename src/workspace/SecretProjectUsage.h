#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/SecretRecordEnumerations.h"

#include <optional>
#include <string>

namespace velmo {

// One project binding of a secret, as the secret inspector lists it. Built
// by the application store from the project records; never stored.
struct SecretProjectUsage {
    UUID projectID{};
    std::string projectName{};
    std::string projectPath{};
    std::string envFileName{};
    SecretEnvironment lifecycleEnvironment = SecretEnvironment::dev;
    std::string keychainName{};
    std::string environmentName{};
    ProjectSyncStatus status = ProjectSyncStatus::notSynced;
    std::string message{};
    std::optional<Dates::TimePoint> lastSyncedAt{};

    // "<PROJECT-UUID>-<keychainName>-<environmentName>".
    std::string id() const;

    bool operator==(const SecretProjectUsage&) const = default;
};

} // namespace velmo
