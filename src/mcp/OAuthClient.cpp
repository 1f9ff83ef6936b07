/*
 * Talks to the authorization server's registration and token endpoints and checks the redirect
 * that comes back through the browser. registerClient and token build a POST, pass it to the
 * replaceable send function and accept a 2xx reply with a JSON object holding the member they
 * need; otherwise errorMessage words the exception. code works on the redirect URL alone, without
 * a request. Nothing is kept between calls, so the caller carries the registration, state and
 * tokens from one step to the next.
 */
#include "mcp/OAuthClient.h"

#include "mcp/OAuthError.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velmo {
namespace {

using nlohmann::json;

// Gives none for text that is not JSON, is nested too deeply or has another top-level type, so
// callers can look up members without catching parse errors.
std::optional<json> objectOf(const std::string& body) {
    json parsed = JSONDepth::parseBoundedOrDiscarded(body);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// A member of another type counts as absent: a numeric "client_id" ends in the same failure as a
// missing one.
std::optional<std::string> stringMember(const json& object, const char* key) {
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

bool isSuccess(const HTTPResponse& response) { return response.status >= 200 && response.status <= 299; }

bool keptInForm(UChar32 character) {
    if (character == '-' || character == '.' || character == '_' || character == '~') return true;
    return Text::isLetterMarkOrNumber(static_cast<char32_t>(character));
}

// Handed to percentEncoded so that it keeps no byte as it is; formComponent has already decided
// what stays.
bool isNeverKept(unsigned char) { return false; }

// Walks the text one code point at a time, because whether to keep it depends on the whole
// character while the escapes are written per byte. "a b" becomes "a%20b".
std::string formComponent(std::string_view text) {
    std::string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        const int32_t start = index;
        UChar32 character = 0;
        // Moves index past the character and sets a negative value for malformed UTF-8. Those
        // bytes fail the test below and are percent-encoded rather than lost.
        U8_NEXT(bytes, index, length, character);
        const std::string_view encoded = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start));
        if (character >= 0 && keptInForm(character)) out += encoded;
        else out += URLComponents::percentEncoded(encoded, isNeverKept);
    }
    return out;
}

struct CallbackItem {
    std::string name;
    std::optional<std::string> value;
};

// Names and values are decoded here, so the duplicate check in code compares decoded names:
// "state" and "st%61te" count as the same. A URL that does not parse, or has no query, gives no
// items, and code then fails at the state.
std::vector<CallbackItem> callbackItems(const std::string& callbackURL) {
    std::vector<CallbackItem> items;
    const auto url = URLComponents::parse(callbackURL);
    if (!url || !url->query) return items;
    for (const auto& [name, value] : url->queryItems()) {
        items.push_back({URLComponents::percentDecoded(name),
                         value ? std::optional(URLComponents::percentDecoded(*value)) : std::nullopt});
    }
    return items;
}

// Gives the first match, and none both for an absent name and for one without a value.
std::optional<std::string> valueOf(const std::vector<CallbackItem>& items, std::string_view name) {
    for (const auto& item : items)
        if (item.name == name) return item.value;
    return std::nullopt;
}

} // namespace

OAuthClientRegistration OAuthClient::registerClient(const std::string& endpoint, const std::string& clientName,
                                                    const std::vector<std::string>& scopes,
                                                    const std::string& redirectURI) const {
    json body = {{"client_name", clientName},
                 {"redirect_uris", json::array({redirectURI})},
                 {"grant_types", json::array({"authorization_code", "refresh_token"})},
                 {"response_types", json::array({"code"})},
                 {"token_endpoint_auth_method", "none"},
                 {"application_type", "native"}};
    // The scopes travel as one string with single spaces: "read" and "write" give "read write".
    // With no scopes the member is left out instead of being sent empty.
    if (!scopes.empty()) {
        std::string joined;
        for (const auto& scope : scopes) joined += (joined.empty() ? "" : " ") + scope;
        body["scope"] = joined;
    }
    HTTPRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    request.body = JSONText::compact(body);
    const HTTPResponse response = send(request, requestTimeout);
    const auto reply = isSuccess(response) ? objectOf(response.body) : std::nullopt;
    const auto clientID = reply ? stringMember(*reply, "client_id") : std::nullopt;
    // Also covers a 2xx reply without a usable "client_id"; if that reply has no error text
    // either, the message is "HTTP 200" for status 200.
    if (!clientID) throw OAuthError::registrationFailed(errorMessage(response));
    // The redirect URI is the one sent, not one read from the reply, because the coordinator later
    // compares it character for character before using the registration again.
    return {*clientID, stringMember(*reply, "client_secret"), std::chrono::system_clock::now(), redirectURI};
}

OAuthTokens OAuthClient::token(const std::map<std::string, std::string>& fields, const std::string& endpoint) const {
    HTTPRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setHeader("Accept", "application/json");
    request.body = formEncoded(fields);
    const HTTPResponse response = send(request, requestTimeout);
    const auto reply = isSuccess(response) ? objectOf(response.body) : std::nullopt;
    const auto accessToken = reply ? stringMember(*reply, "access_token") : std::nullopt;
    if (!accessToken) throw OAuthError::tokenExchangeFailed(errorMessage(response));

    // A reply without "refresh_token" leaves that member empty; the coordinator's refresh then
    // fills in the token it already had.
    OAuthTokens tokens{*accessToken, stringMember(*reply, "refresh_token"), std::nullopt, stringMember(*reply, "scope")};
    const auto lifetime = reply->find("expires_in");
    // A lifetime that is missing or sent as text, such as "3600", leaves expiresAt unset, which
    // the coordinator's isFresh reads as not expiring.
    if (lifetime != reply->end() && lifetime->is_number() && std::isfinite(lifetime->get<double>())) {
        // The clamp keeps the cast to the clock's integer ticks from overflowing: 1.0e9 seconds,
        // some 31 years, is 1.0e18 nanoseconds, and a signed 64-bit count holds about 9.2e18.
        const auto seconds = std::chrono::duration<double>(std::clamp(lifetime->get<double>(), -1.0e9, 1.0e9));
        tokens.expiresAt = std::chrono::system_clock::now() +
                           std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds);
    }
    return tokens;
}

std::string OAuthClient::code(const std::string& callbackURL, const std::string& expectedState,
                              const std::optional<std::string>& expectedIssuer, bool requiresIssuer) {
    const auto items = callbackItems(callbackURL);
    // Must come before the lookups: valueOf takes the first match, so with two "code" or "state"
    // items the order in the URL would decide which one gets checked. Unknown names may not repeat
    // either.
    for (std::size_t first = 0; first < items.size(); ++first) {
        for (std::size_t second = first + 1; second < items.size(); ++second) {
            if (items[first].name == items[second].name)
                throw OAuthError::authorizationFailed("the reply contained duplicate parameters");
        }
    }
    // The comparison is with an optional, so a missing state differs from any expected text, even
    // an empty one.
    if (valueOf(items, "state") != expectedState)
        throw OAuthError::authorizationFailed("the reply did not match the request");
    // A present "iss" has to be equal to the expected issuer; a missing one passes unless
    // requiresIssuer is set. Without an expected issuer nothing is compared.
    if (expectedIssuer) {
        const auto issuer = valueOf(items, "iss");
        if ((issuer && *issuer != *expectedIssuer) || (!issuer && requiresIssuer))
            throw OAuthError::authorizationFailed("the authorization server did not match the request");
    }
    // Read after the state and issuer checks, so that the server's text is quoted from a redirect
    // that matched this request.
    if (const auto error = valueOf(items, "error"))
        throw OAuthError::authorizationFailed(valueOf(items, "error_description").value_or(*error));
    const auto code = valueOf(items, "code");
    if (!code || code->empty()) throw OAuthError::authorizationFailed("no authorization code was returned");
    return *code;
}

std::string OAuthClient::formEncoded(const std::map<std::string, std::string>& fields) {
    std::string body;
    // The map iterates in name order, so the same fields give the same body: {b: 2, a: 1} becomes
    // "a=1&b=2".
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += formComponent(name) + "=" + formComponent(value);
    }
    return body;
}

std::string OAuthClient::errorMessage(const HTTPResponse& response) {
    if (const auto reply = objectOf(response.body)) {
        if (auto description = stringMember(*reply, "error_description")) return *description;
        if (auto error = stringMember(*reply, "error")) return *error;
    }
    return "HTTP " + std::to_string(response.status);
}

} // namespace velmo
