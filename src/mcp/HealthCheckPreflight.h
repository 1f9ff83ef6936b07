#pragma once

#include "platform/UUID.h"

#include <string>
#include <vector>

namespace velmo {

struct CanonicalMCPServer;

// A batch of health checks waiting for the user to approve keyring access
// to the secrets they need.
struct HealthCheckPreflight {
    UUID id = UUID::generate();
    std::vector<UUID> serverIDs;
    std::vector<std::string> secretNames;

    bool operator==(const HealthCheckPreflight&) const = default;
};

// The keyring names a health check of the server must read before it may
// start the server: its secrets, and for a remote server its bearer token.
// Sorted case-insensitively in the user's locale (stable).
std::vector<std::string> healthCheckSecretNames(const CanonicalMCPServer& server);

} // namespace velmo
