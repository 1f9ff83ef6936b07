#pragma once

#include "platform/UUID.h"
#include "workspace/SecretRecordEnumerations.h"

#include <optional>
#include <string>

namespace velmo {

// What the project-attach sheet hands to AppStore::attachSecretToProject:
// the project the user picked (none: a new one) as entered, and the
// variable the secret goes into.
struct ProjectAttachment {
    std::optional<UUID> existingProjectID{};
    std::string projectName{};
    std::string projectPath{};
    SecretEnvironment lifecycleEnvironment = SecretEnvironment::dev;
    std::string envFileName{};
    std::string environmentName{};
};

} // namespace velmo
