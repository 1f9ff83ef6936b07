/*
 * Builds each error from a kind and a payload through a named factory, since the constructor is
 * private. The sentence is composed once, at construction, while kind and payload are kept apart
 * so that callers can compare errors without parsing text.
 */
#include "mcp/OAuthError.h"

namespace velmo {

// The base class is initialised before the members, so `describe` reads the payload before it is
// moved away; it is static because no member exists yet at that point.
OAuthError::OAuthError(Kind kind, std::string payload)
    : UserFacingError(describe(kind, payload)), kind_(kind), payload_(std::move(payload)) {}

std::string OAuthError::describe(Kind kind, const std::string& payload) {
    switch (kind) {
    case Kind::discoveryFailed: return "Could not find the sign-in details for " + payload + ".";
    case Kind::malformedMetadata: return payload + " did not return readable OAuth metadata.";
    case Kind::registrationFailed: return "Could not register with the authorization server: " + payload;
    case Kind::authorizationFailed: return "Sign-in did not complete: " + payload;
    case Kind::tokenExchangeFailed: return "The authorization server refused to issue a token: " + payload;
    case Kind::callbackListenerFailed:
        return "Velmo could not start a secure local sign-in callback: " + payload + ".";
    case Kind::noRefreshToken:
        return "This server did not issue a refresh token, so signing in again is required.";
    }
    // Reached only by a value outside the enumerators, as each named kind returns above.
    return payload;
}

OAuthError OAuthError::discoveryFailed(const std::string& serverURL) { return {Kind::discoveryFailed, serverURL}; }
OAuthError OAuthError::malformedMetadata(const std::string& metadataURL) { return {Kind::malformedMetadata, metadataURL}; }
OAuthError OAuthError::registrationFailed(const std::string& reason) { return {Kind::registrationFailed, reason}; }
OAuthError OAuthError::authorizationFailed(const std::string& reason) { return {Kind::authorizationFailed, reason}; }
OAuthError OAuthError::tokenExchangeFailed(const std::string& reason) { return {Kind::tokenExchangeFailed, reason}; }
OAuthError OAuthError::callbackListenerFailed(const std::string& reason) { return {Kind::callbackListenerFailed, reason}; }
OAuthError OAuthError::noRefreshToken() { return {Kind::noRefreshToken, {}}; }

} // namespace velmo
