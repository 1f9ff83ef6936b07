/*
 * Resolves a challenge in two passes that share one fetch function. The first asks the resource
 * which authorization servers it uses; the second walks the well-known URLs of each server until
 * one document passes the issuer and endpoint checks. A failed fetch only moves the search to the
 * next candidate, so an error leaves `metadata` just for a refused resource, a resource document
 * with the wrong name, or an exhausted search.
 */
#include "mcp/OAuthDiscovery.h"

#include "mcp/OAuthEndpointPolicy.h"
#include "mcp/OAuthError.h"
#include "mcp/OAuthHTTP.h"
#include "mcp/OAuthURLText.h"
#include "platform/JSONDepth.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::string_view protectedResourcePath = "/.well-known/oauth-protected-resource";

std::vector<std::string> protectedResourceCandidates(const OAuthChallenge& challenge, const URLComponents& resource) {
    std::vector<std::string> candidates;
    if (challenge.resourceMetadataURL) candidates.push_back(*challenge.resourceMetadataURL);
    const std::string path = OAuthURLText::writtenPath(challenge.resource);
    for (const std::string& candidatePath : {std::string(protectedResourcePath) + path, std::string(protectedResourcePath)}) {
        if (auto url = OAuthURLText::replacingPath(resource, candidatePath, false)) candidates.push_back(*url);
    }
    return candidates;
}

// In loopback mode an HTTPS endpoint may still be used; outside it only
// HTTPS is, so a plain loopback address cannot stand in for a remote server.
bool usable(const std::string& url, bool loopbackMode) {
    return OAuthEndpointPolicy::permits(url) && (loopbackMode || OAuthURLText::writtenScheme(url) == "https");
}

// Network errors, refused statuses, unreadable JSON and JSON that is not an object all become an
// empty result, which callers treat as "try the next URL".
std::optional<json> fetchObject(const OAuthDiscovery::Fetch& fetch, const std::string& url) {
    try {
        json document = JSONDepth::parseBoundedOrDiscarded(fetch(url));
        if (document.is_discarded() || !document.is_object()) return std::nullopt;
        return document;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One element that is not a string discards the whole list, while a string that does not parse as
// a URL is merely left out.
std::vector<std::string> authorizationServersOf(const json& document) {
    std::vector<std::string> servers;
    const auto member = document.find("authorization_servers");
    if (member == document.end() || !member->is_array()) return servers;
    for (const auto& element : *member) {
        if (!element.is_string()) return {};
        auto text = element.get<std::string>();
        if (URLComponents::parse(text)) servers.push_back(std::move(text));
    }
    return servers;
}

bool endpointsAreHTTPS(const OAuthServerMetadata& metadata) {
    auto https = [](const std::string& url) { return OAuthURLText::writtenScheme(url) == "https"; };
    return https(metadata.authorizationEndpoint) && https(metadata.tokenEndpoint) &&
           (!metadata.registrationEndpoint || https(*metadata.registrationEndpoint));
}

} // namespace

OAuthServerMetadata OAuthDiscovery::metadata(const OAuthChallenge& challenge) const {
    const std::string& resourceText = challenge.resource;
    const auto resource = URLComponents::parse(resourceText);
    if (!resource || !OAuthEndpointPolicy::permits(resourceText)) throw OAuthError::discoveryFailed(resourceText);
    // The policy has already passed this URL, so "http" here implies a loopback host.
    const bool loopbackMode = OAuthURLText::writtenScheme(resourceText) == "http";

    std::vector<std::string> authorizationServers;
    for (const auto& candidate : protectedResourceCandidates(challenge, *resource)) {
        if (!usable(candidate, loopbackMode)) continue;
        auto document = fetchObject(fetch, candidate);
        if (!document) continue;
        const auto named = document->find("resource");
        if (named == document->end() || !named->is_string() || named->get<std::string>() != resourceText)
            throw OAuthError::malformedMetadata(candidate);
        authorizationServers = authorizationServersOf(*document);
        // The first readable document settles the matter, even when it lists no servers.
        break;
    }
    // Without a named server, the resource URL itself and then its origin are tried as issuers.
    if (authorizationServers.empty()) authorizationServers = {resourceText, OAuthURLText::origin(*resource)};

    for (const auto& server : authorizationServers) {
        for (const auto& url : wellKnownMetadataURLs(server)) {
            if (!usable(url, loopbackMode)) continue;
            auto document = fetchObject(fetch, url);
            if (!document) continue;
            auto metadata = OAuthServerMetadata::fromJSON(*document);
            // The issuer must equal the text the well-known URLs were built from, including a
            // trailing slash.
            if (!metadata || metadata->issuer != server) continue;
            if (loopbackMode || endpointsAreHTTPS(*metadata)) return *metadata;
        }
    }
    throw OAuthError::discoveryFailed(resourceText);
}

std::vector<std::string> OAuthDiscovery::wellKnownMetadataURLs(const std::string& authorizationServerURL) {
    std::vector<std::string> urls;
    const auto server = URLComponents::parse(authorizationServerURL);
    if (!server) return urls;
    std::string path = OAuthURLText::writtenPath(authorizationServerURL);
    if (path.ends_with('/')) path.pop_back();
    for (const std::string suffix : {"oauth-authorization-server", "openid-configuration"}) {
        for (const std::string& candidate : {"/.well-known/" + suffix + path, path + "/.well-known/" + suffix}) {
            if (auto url = OAuthURLText::replacingPath(*server, candidate, true)) urls.push_back(*url);
        }
    }
    return urls;
}

std::string OAuthDiscovery::load(const std::string& url) {
    HTTPRequest request;
    request.method = "GET";
    request.url = url;
    request.setHeader("Accept", "application/json");
    HTTPResponse response = OAuthHTTP::perform(request, requestTimeout);
    if (response.status < 200 || response.status > 299) throw OAuthError::malformedMetadata(url);
    return std::move(response.body);
}

} // namespace velmo
