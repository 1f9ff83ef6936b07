/*
 * Builds the header map for one request in a fixed order: the server's own headers, its bound
 * secrets, its bearer variable, then the access token, so that a later source wins over an earlier
 * one. Nothing is kept between calls; secrets and tokens are read afresh through the two
 * callbacks. A server with credentials on a plain-HTTP URL to another computer is turned away
 * before either callback runs.
 */
#include "mcp/MCPRemoteCredentials.h"

#include "mcp/MCPSessionError.h"
#include "mcp/OAuthCoordinator.h"
#include "mcp/OAuthError.h"
#include "platform/HTTPClient.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"

#include <algorithm>
#include <strings.h>

namespace velmo::MCPRemoteCredentials {
namespace {

constexpr std::string_view authorization = "Authorization";

// The map tells "authorization" from "Authorization", so every spelling is erased before the
// insert; plain assignment would leave both and send the header twice.
void put(std::map<std::string, std::string>& headers, const std::string& name, std::string value) {
    std::erase_if(headers, [&](const auto& header) {
        return header.first.size() == name.size() && strncasecmp(header.first.data(), name.data(), name.size()) == 0;
    });
    headers[name] = std::move(value);
}

// The space belongs to the test: "Basic abc" has a scheme, "tokenabc" has none.
bool hasScheme(std::string_view value) {
    const std::string lowered = Text::lowercased(value);
    return lowered.starts_with("bearer ") || lowered.starts_with("basic ") || lowered.starts_with("token ");
}

bool carriesCredentials(const CanonicalMCPServer& server, const std::vector<CanonicalSecretBinding>& bindings) {
    return !bindings.empty() || server.bearerTokenEnvironmentVariable || server.usesOAuth;
}

} // namespace

std::optional<std::string> storedAccessToken(const CanonicalMCPServer& server) {
    return OAuthCoordinator::shared().accessToken(server);
}

std::optional<std::string> keyringSecret(const std::string& keychainName) {
    return KeychainSecretStore().value(keychainName);
}

std::map<std::string, std::string> headers(const CanonicalMCPServer& server, const TokenSource& token,
                                           const SecretSource& secret) {
    const auto bindings = server.effectiveSecretBindings();
    // Nothing from the keyring or a sign-in travels in clear over a network.
    const bool secureTransport = HTTPClient::isSecureOrLoopback(server.url);
    // A server with nothing but fixed headers passes this check and may use plain HTTP.
    if (!secureTransport && carriesCredentials(server, bindings)) {
        throw MCPSessionError::startFailed(server.name,
                                           "its stored secrets and sign-in tokens are sent only over HTTPS or to "
                                           "this computer, and its URL uses plain HTTP.");
    }

    std::map<std::string, std::string> result;
    for (const auto& [name, value] : server.headers) put(result, name, value);
    for (const auto& binding : bindings) {
        auto value = secret(binding.keychainName);
        if (!value) {
            throw MCPSessionError::startFailed(
                server.name, PlatformTerms::sentence("Required Keychain secret {} is missing.", {binding.keychainName}));
        }
        const std::string name = headerName(binding.environmentName);
        put(result, name, headerValue(*value, binding.environmentName));
    }
    if (const auto& variable = server.bearerTokenEnvironmentVariable) {
        // A variable that is also bound has been placed by the loop above, under the header its
        // binding names; adding it again would overwrite Authorization with it.
        const bool bound = std::any_of(bindings.begin(), bindings.end(),
                                       [&](const auto& binding) { return binding.keychainName == *variable; });
        if (!bound) {
            // Unlike a bound secret, a missing value is no error here.
            if (auto value = secret(*variable)) put(result, std::string(authorization), headerValue(*value, authorization));
        }
    }
    // Over plain HTTP the token source is not even asked.
    if (!secureTransport) return result;
    // Asked of servers not marked for OAuth too; only for marked ones is a missing token an error.
    if (auto accessToken = token(server)) {
        put(result, std::string(authorization), "Bearer " + *accessToken);
    } else if (server.usesOAuth) {
        throw OAuthError::authorizationFailed("sign in again; no valid credential is available for this server URL");
    }
    return result;
}

std::string headerName(std::string_view variableName) {
    // Tested before the word search, which would otherwise turn "header:X-Api-Key" into
    // Authorization because of its "key".
    if (variableName.starts_with(CanonicalSecretBinding::headerPrefix))
        return std::string(variableName.substr(CanonicalSecretBinding::headerPrefix.size()));
    const std::string lowered = Text::lowercased(variableName);
    for (const char* word : {"authorization", "bearer", "token", "key"}) {
        if (lowered.find(word) != std::string::npos) return std::string(authorization);
    }
    std::string name(variableName);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string headerValue(std::string_view value, std::string_view variableName) {
    if (headerName(variableName) != authorization || hasScheme(value)) return std::string(value);
    return "Bearer " + std::string(value);
}

} // namespace velmo::MCPRemoteCredentials
