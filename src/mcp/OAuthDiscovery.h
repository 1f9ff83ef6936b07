#pragma once

#include "mcp/OAuthChallenge.h"
#include "mcp/OAuthServerMetadata.h"

#include <functional>
#include <string>
#include <vector>

namespace velmo {

// Finds the authorization server of a protected MCP server: its protected
// resource metadata (RFC 9728) first, then the authorization server's own
// metadata at the well-known locations. Only documents that name exactly
// this resource and issuer are accepted. Nothing is cached.
struct OAuthDiscovery {
    // The document at a URL, or a throw; called from any thread.
    using Fetch = std::function<std::string(const std::string& url)>;

    Fetch fetch = load;

    // Blocks for the whole search, each request with its own 15 seconds.
    // Throws OAuthError: discoveryFailed (the resource is not a permitted
    // endpoint, or no metadata was accepted) or malformedMetadata (a
    // resource document that names another resource ends the search).
    OAuthServerMetadata metadata(const OAuthChallenge& challenge) const;

    // The RFC 8414 path-inserted and path-appended locations for
    // "oauth-authorization-server", then for "openid-configuration".
    static std::vector<std::string> wellKnownMetadataURLs(const std::string& authorizationServerURL);

    // GET with "Accept: application/json" through the sign-in's sender;
    // a status outside 200 to 299 throws malformedMetadata.
    static std::string load(const std::string& url);

    static constexpr double requestTimeout = 15.0;
};

} // namespace velmo
