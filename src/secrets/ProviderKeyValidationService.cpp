/*
 * Turns a provider and a key into one HTTP request, sends it, and reduces the answer to a status,
 * a message and sometimes an expiry date. validate() drives the work: it has request() choose the
 * address and the authentication header, refuses an insecure address before the key leaves, and
 * then judges by the HTTP status alone. The response body is read only for an accepted Cloudflare
 * key. The object holds nothing but the optional base URL, so one check leaves nothing behind in
 * it for the next.
 */
#include "secrets/ProviderKeyValidationService.h"

#include "platform/HTTPClient.h"
#include "platform/JSONDepth.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace velmo {

namespace {

// Seconds. This one is handed to execute() and backs the 15-second limit the header promises; the
// 12 below becomes the request's stallTimeout and must stay the smaller of the two to have any
// effect of its own.
constexpr double resourceTimeout = 15;
constexpr double requestTimeout = 12;

// Kept in two parts so that an override can replace the host while the path and query stay the
// provider's own. `host` includes the scheme. Both views point at string literals, so they never
// dangle.
struct Endpoint {
    std::string_view host;
    std::string_view pathAndQuery;
};

std::optional<Endpoint> endpoint(SecretProvider provider) {
    switch (provider) {
    case SecretProvider::openAI:
        return Endpoint{"https://api.openai.com", "/v1/models"};
    case SecretProvider::anthropic:
        return Endpoint{"https://api.anthropic.com", "/v1/models?limit=1"};
    case SecretProvider::cloudflare:
        return Endpoint{"https://api.cloudflare.com", "/client/v4/user/tokens/verify"};
    case SecretProvider::github:
        return Endpoint{"https://api.github.com", "/user"};
    case SecretProvider::google:
        return Endpoint{"https://generativelanguage.googleapis.com", "/v1beta/models?pageSize=1"};
    case SecretProvider::xai:
        return Endpoint{"https://api.x.ai", "/v1/models"};
    // No endpoint means no request: request() returns none and validate() answers without using
    // the network.
    case SecretProvider::perplexity:
    case SecretProvider::custom:
        return std::nullopt;
    }
    return std::nullopt;
}

ProviderKeyValidationResult result(SecretValidationStatus status, std::string message,
                                   std::optional<Dates::TimePoint> expiresAt = std::nullopt) {
    return {status, std::move(message), expiresAt};
}

ProviderKeyValidationResult unreachable() {
    return result(SecretValidationStatus::needsReview,
                  "Could not reach the provider. The value remains stored and was not changed.");
}

} // namespace

ProviderKeyValidationService::ProviderKeyValidationService(std::optional<std::string> baseURLOverride)
    : baseURLOverride_(std::move(baseURLOverride)) {}

std::optional<HTTPRequest> ProviderKeyValidationService::request(SecretProvider provider,
                                                                 const std::string& value) const {
    const auto target = endpoint(provider);
    if (!target)
        return std::nullopt;
    HTTPRequest request;
    // The two parts are joined as they are. The path begins with a slash, so an override must end
    // without one.
    request.url = (baseURLOverride_ ? *baseURLOverride_ : std::string(target->host)) + std::string(target->pathAndQuery);
    request.stallTimeout = requestTimeout;
    switch (provider) {
    case SecretProvider::anthropic:
        request.setHeader("x-api-key", value);
        request.setHeader("anthropic-version", "2023-06-01");
        break;
    case SecretProvider::google:
        request.setHeader("x-goog-api-key", value);
        break;
    case SecretProvider::github:
        request.setHeader("Authorization", "Bearer " + value);
        request.setHeader("Accept", "application/vnd.github+json");
        request.setHeader("X-GitHub-Api-Version", "2022-11-28");
        break;
    // The bearer header is the common case. The last two providers have no endpoint and returned
    // above; they are listed because the switch has no default.
    case SecretProvider::openAI:
    case SecretProvider::cloudflare:
    case SecretProvider::xai:
    case SecretProvider::perplexity:
    case SecretProvider::custom:
        request.setHeader("Authorization", "Bearer " + value);
        break;
    }
    return request;
}

ProviderKeyValidationResult ProviderKeyValidationService::validate(SecretProvider provider,
                                                                   const std::string& value) const {
    const auto prepared = request(provider, value);
    // Here `valid` means only that there is nobody to ask, not that a provider accepted the key.
    if (!prepared)
        return result(SecretValidationStatus::valid,
                      "Value passes local checks. This provider has no non-billable validation endpoint.");
    // A key never travels in clear text to another machine.
    if (!HTTPClient::isSecureOrLoopback(prepared->url))
        return unreachable();

    HTTPResponse response;
    try {
        response = HTTPClient::shared().execute(*prepared, resourceTimeout);
    } catch (const HTTPError& error) {
        // An answer that arrived but made no sense gets its own message; other HTTP errors count
        // as not reaching the provider.
        if (error.kind() == HTTPError::Kind::badServerResponse)
            return result(SecretValidationStatus::needsReview, "Provider returned an unreadable response.");
        return unreachable();
    }

    const std::string status = std::to_string(response.status);
    // A missing or unreadable expiry does not weaken the result: the key stays valid, just without
    // a date.
    if (response.status >= 200 && response.status <= 299)
        return result(SecretValidationStatus::valid, "Provider accepted the key.",
                      provider == SecretProvider::cloudflare ? cloudflareExpiration(response.body) : std::nullopt);
    // Must be tested before the general case at the end, which would turn a rate limit into
    // needsReview.
    if (response.status == 429)
        return result(SecretValidationStatus::valid, "Provider recognized the key but rate-limited the check.");
    if (response.status == 401 || response.status == 403)
        return result(SecretValidationStatus::needsReview, "Provider rejected the key (HTTP " + status + ").");
    // Redirects land here too: they are never followed, since the key
    // header would go along to wherever they point.
    return result(SecretValidationStatus::needsReview, "Provider check returned HTTP " + status + ".");
}

std::optional<Dates::TimePoint> ProviderKeyValidationService::cloudflareExpiration(std::string_view body) {
    const auto document = JSONDepth::parseBoundedOrDiscarded(body);
    // Each level is checked before it is read, because at() throws on a missing key or a wrong
    // type. A discarded document is not an object either, so malformed JSON ends here too.
    if (!document.is_object() || !document.contains("result") || !document.at("result").is_object())
        return std::nullopt;
    const auto& tokenResult = document.at("result");
    if (!tokenResult.contains("expires_on") || !tokenResult.at("expires_on").is_string())
        return std::nullopt;
    const auto text = tokenResult.at("expires_on").get<std::string>();
    // Date, time to the second and a zone; fractional seconds are refused.
    static const std::regex internetDateTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}))");
    // Only the shape is tested: a month of 13 still matches and is left to the date parser.
    if (!std::regex_match(text, internetDateTime))
        return std::nullopt;
    return Dates::parseISO8601(text);
}

} // namespace velmo
