#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The error of every step of an OAuth sign-in; what() is the sentence the
// user reads. Reasons are short lower-case phrases that finish the sentence.
class OAuthError : public UserFacingError {
public:
    enum class Kind {
        discoveryFailed,        // payload: the server URL being signed in to
        malformedMetadata,      // payload: the metadata URL
        registrationFailed,     // payload: reason
        authorizationFailed,    // payload: reason
        tokenExchangeFailed,    // payload: reason
        callbackListenerFailed, // payload: reason
        noRefreshToken,         // no payload
    };

    static OAuthError discoveryFailed(const std::string& serverURL);
    static OAuthError malformedMetadata(const std::string& metadataURL);
    static OAuthError registrationFailed(const std::string& reason);
    static OAuthError authorizationFailed(const std::string& reason);
    static OAuthError tokenExchangeFailed(const std::string& reason);
    static OAuthError callbackListenerFailed(const std::string& reason);
    static OAuthError noRefreshToken();

    Kind kind() const { return kind_; }
    const std::string& payload() const { return payload_; }

    bool operator==(const OAuthError& other) const { return kind_ == other.kind_ && payload_ == other.payload_; }

private:
    OAuthError(Kind kind, std::string payload);
    static std::string describe(Kind kind, const std::string& payload);

    Kind kind_;
    std::string payload_;
};

// A sign-in that its owner called off; nothing was stored.
class OAuthSignInCancelled : public UserFacingError {
public:
    OAuthSignInCancelled() : UserFacingError("Sign-in was cancelled.") {}
};

} // namespace velmo
