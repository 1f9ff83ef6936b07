/*
 * The codec splits a definition into a rewritten server and the secrets taken out of it; those are
 * stored before the server is handed back.
 */
#include "store/PlainTextSecretLift.h"

#include "workspace/MCPJSONServerCodec.h"
#include "secrets/KeychainSecretStore.h"

namespace velmo {

CanonicalMCPServer liftPlainTextSecretsIntoKeyring(const CanonicalMCPServer& definition,
                                                   const KeychainSecretStore& keyring,
                                                   const std::function<void(const std::string& keyringName)>& onSaved)
{
    auto lifted = MCPJSONServerCodec::liftingPlainTextSecrets(
        definition, [&keyring](const std::string& name) { return keyring.value(name); });
    for (const auto& secret : lifted.secrets) {
        // If a later save throws, onSaved has already heard the names stored before it.
        keyring.save(secret.name, secret.value);
        if (onSaved)
            onSaved(secret.name);
    }
    return std::move(lifted.server);
}

} // namespace velmo
