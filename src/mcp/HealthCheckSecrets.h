#pragma once

#include "secrets/KeychainSecretStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct CanonicalMCPServer;

// The keyring values one health check needs, read in one batch before the
// server is started. When any name cannot be read the check must end
// without starting the server, with `failureMessage`.
struct HealthCheckSecrets {
    std::map<std::string, std::string> values; // by keyring name
    // The keyring's sentence for the first name, in the order of
    // healthCheckSecretNames, that could not be read.
    std::optional<std::string> failureMessage;

    // Every value read, for masking in the probe's failure sentence.
    std::vector<std::string> secretValues() const;

    static HealthCheckSecrets read(const CanonicalMCPServer& server, const KeychainSecretStore& keychain);
    static HealthCheckSecrets read(const CanonicalMCPServer& server, const KeychainSecretStore::ValueReader& reader);

private:
    static HealthCheckSecrets from(const std::vector<std::string>& names, KeychainBatchResolution batch);
};

} // namespace velmo
