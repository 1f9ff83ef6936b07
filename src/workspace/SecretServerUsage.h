#pragma once

#include "platform/UUID.h"

#include <string>

namespace velmo {

// One server that uses a secret, as the secret inspector lists it. Built by
// the application store from the servers' bindings; never stored.
struct SecretServerUsage {
    UUID serverID{};
    std::string serverName{};
    std::string keychainName{};
    std::string environmentName{};
    std::string transport{};

    // "<SERVER-UUID>-<keychainName>-<environmentName>".
    std::string id() const;

    bool operator==(const SecretServerUsage&) const = default;
};

} // namespace velmo
