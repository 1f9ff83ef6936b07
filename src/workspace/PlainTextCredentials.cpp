/*
 * Splits a server's environment into plain-text credentials and ordinary settings. The rule lives
 * in `of` alone and the other functions build on it, so a variable falls on exactly one side.
 */
#include "workspace/PlainTextCredentials.h"

#include "workspace/CredentialNames.h"

namespace velmo::PlainTextCredentials {

std::map<std::string, std::string> of(const CanonicalMCPServer& server) {
    std::map<std::string, std::string> credentials;
    for (const auto& [variable, value] : server.environment) {
        // An empty value or a reference is no credential, so a sensitive name holding either stays
        // among the settings.
        if (CredentialNames::isSensitiveName(variable) && !value.empty() && !CredentialNames::isReference(value))
            credentials.emplace(variable, value);
    }
    return credentials;
}

std::map<std::string, std::string> settingsOf(const CanonicalMCPServer& server) {
    std::map<std::string, std::string> settings = server.environment;
    for (const auto& [variable, value] : of(server)) settings.erase(variable);
    return settings;
}

bool startsWithSecrets(const CanonicalMCPServer& server) {
    return !server.effectiveSecretBindings().empty() || !of(server).empty();
}

} // namespace velmo::PlainTextCredentials
