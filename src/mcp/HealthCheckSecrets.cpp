/*
 * Collects the keyring values a health check needs: both read overloads take the names from
 * healthCheckSecretNames, resolve them in one batch, and let from turn the batch into values and
 * at most one failure message.
 */
#include "HealthCheckSecrets.h"

#include "mcp/HealthCheckPreflight.h"
#include "platform/Text.h"
#include "workspace/CanonicalMCPServer.h"

namespace velmo {

std::vector<std::string> HealthCheckSecrets::secretValues() const {
    std::vector<std::string> secrets;
    for (const auto& [name, value] : values) secrets.push_back(value);
    return secrets;
}

HealthCheckSecrets HealthCheckSecrets::read(const CanonicalMCPServer& server, const KeychainSecretStore& keychain) {
    auto names = healthCheckSecretNames(server);
    return from(names, keychain.resolveUniqueValues(names));
}

HealthCheckSecrets HealthCheckSecrets::read(const CanonicalMCPServer& server,
                                            const KeychainSecretStore::ValueReader& reader) {
    auto names = healthCheckSecretNames(server);
    return from(names, KeychainSecretStore::resolveUniqueValues(names, reader));
}

HealthCheckSecrets HealthCheckSecrets::from(const std::vector<std::string>& names, KeychainBatchResolution batch) {
    HealthCheckSecrets secrets;
    // Walking the names, not the failures, makes the order of the names decide which failure is
    // reported.
    for (const auto& name : names) {
        // The batch reads trimmed names and keys its answers by them.
        const std::string key = Text::trimmed(name);
        if (auto failure = batch.failures.find(key); failure != batch.failures.end()) {
            secrets.failureMessage = failure->second.message(key);
            break;
        }
    }
    // Values are kept after a failure too, so a filled map does not mean that every name was read;
    // failureMessage tells.
    secrets.values = std::move(batch.values);
    return secrets;
}

} // namespace velmo
