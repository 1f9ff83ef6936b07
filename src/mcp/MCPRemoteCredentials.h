#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The HTTP headers that authenticate one remote MCP server: its fixed
// headers, one header per keyring secret binding, its bearer-token
// variable and its OAuth access token. Remote sessions call this before
// every POST, so an edited key or a refreshed token counts from the next
// request on.
namespace MCPRemoteCredentials {

using TokenSource = std::function<std::optional<std::string>(const CanonicalMCPServer& server)>;
using SecretSource = std::function<std::optional<std::string>(const std::string& keychainName)>;

// The sources a worker process uses: the process's OAuth coordinator's
// access token of the server, and the keyring's value of the name. The
// caller chooses them; headers() never reaches for either itself.
std::optional<std::string> storedAccessToken(const CanonicalMCPServer& server);
std::optional<std::string> keyringSecret(const std::string& keychainName);

// Header names are unique without regard to letter case; a later header
// replaces an earlier one, name spelling included. Throws
// MCPSessionError::startFailed for a bound secret without value, and for
// any keyring secret or sign-in a plain-HTTP URL to another computer would
// carry; OAuthError::authorizationFailed for an OAuth server without a
// usable token; and whatever `secret` throws.
std::map<std::string, std::string> headers(const CanonicalMCPServer& server, const TokenSource& token,
                                           const SecretSource& secret);

// The header an environment variable name feeds: "header:<Name>" gives
// Name; a name mentioning authorization, bearer, token or key (any case)
// gives "Authorization"; any other name with "_" turned into "-".
std::string headerName(std::string_view variableName);

// An "Authorization" value without a "Bearer ", "Basic " or "Token " scheme
// gets "Bearer " in front; other headers' values stay as they are.
std::string headerValue(std::string_view value, std::string_view variableName);

} // namespace MCPRemoteCredentials
} // namespace velmo
