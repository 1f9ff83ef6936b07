#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// An authorization server's metadata document (RFC 8414 or OpenID Connect
// Discovery) that passed the endpoint policy. URLs are kept as the server
// wrote them, so they compare exactly with what was stored at sign-in.
struct OAuthServerMetadata {
    std::string issuer;
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::optional<std::string> registrationEndpoint; // dynamic client registration
    std::vector<std::string> scopesSupported;
    bool authorizationResponseIssuerSupported = false; // RFC 9207 "iss" in the redirect

    bool operator==(const OAuthServerMetadata&) const = default;

    // None unless issuer, authorization and token endpoints are URLs the
    // endpoint policy permits (the issuer without a query), and a
    // "registration_endpoint" that is present at all is one too.
    static std::optional<OAuthServerMetadata> fromJSON(const nlohmann::json& object);
};

} // namespace velmo
