/*
 * Turns a server's JSON document into checked metadata, or into none. The three mandatory URLs
 * must first read as URLs and then pass the endpoint policy, before the struct is built. Optional
 * members follow: a bad registration endpoint rejects the whole document, while an odd scope list
 * or flag falls back to empty or false.
 */
#include "mcp/OAuthServerMetadata.h"

#include "mcp/OAuthEndpointPolicy.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using nlohmann::json;

// The member's text when it is a string that reads as a URL.
std::optional<std::string> urlMember(const json& object, const char* key) {
    if (!object.contains(key) || !object.at(key).is_string()) return std::nullopt;
    auto text = object.at(key).get<std::string>();
    if (!URLComponents::parse(text)) return std::nullopt;
    return text;
}

// All or nothing: one element that is not a string empties the whole list, so ["a", 1] gives no
// scopes rather than "a" alone.
std::vector<std::string> stringsOf(const json& value) {
    std::vector<std::string> strings;
    if (!value.is_array()) return strings;
    for (const auto& element : value) {
        if (!element.is_string()) return {};
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

} // namespace

std::optional<OAuthServerMetadata> OAuthServerMetadata::fromJSON(const json& object) {
    if (!object.is_object()) return std::nullopt;
    auto issuer = urlMember(object, "issuer");
    auto authorization = urlMember(object, "authorization_endpoint");
    auto token = urlMember(object, "token_endpoint");
    if (!issuer || !authorization || !token) return std::nullopt;
    // The parse result can be dereferenced because urlMember has already parsed this same text
    // successfully.
    if (!OAuthEndpointPolicy::permits(*issuer) || URLComponents::parse(*issuer)->query) return std::nullopt;
    if (!OAuthEndpointPolicy::permits(*authorization) || !OAuthEndpointPolicy::permits(*token)) return std::nullopt;

    OAuthServerMetadata metadata{*issuer, *authorization, *token, std::nullopt, {}, false};
    // Being present is what counts: a null or a number here is no URL, so the document is refused
    // instead of read as lacking registration.
    if (object.contains("registration_endpoint")) {
        auto registration = urlMember(object, "registration_endpoint");
        if (!registration || !OAuthEndpointPolicy::permits(*registration)) return std::nullopt;
        metadata.registrationEndpoint = std::move(registration);
    }
    if (object.contains("scopes_supported")) metadata.scopesSupported = stringsOf(object.at("scopes_supported"));
    const auto issParameter = object.find("authorization_response_iss_parameter_supported");
    // Nothing but the JSON value true sets this; the string "true" reads as false.
    metadata.authorizationResponseIssuerSupported = issParameter != object.end() && issParameter->is_boolean() &&
                                                    issParameter->get<bool>();
    return metadata;
}

} // namespace velmo
