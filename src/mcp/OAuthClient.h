#pragma once

#include "mcp/OAuthClientRegistration.h"
#include "mcp/OAuthHTTP.h"
#include "mcp/OAuthTokens.h"
#include "platform/HTTPClient.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The exchanges with an OAuth 2.1 authorization server that a sign-in
// needs: dynamic client registration (RFC 7591), the token requests for the
// code and refresh grants, and the check of the browser's redirect. No
// state; each request blocks its caller for at most 20 seconds.
struct OAuthClient {
    // Sends one prepared request with a time limit; called from any thread.
    using Send = std::function<HTTPResponse(const HTTPRequest& request, double timeout)>;

    Send send = OAuthHTTP::perform;

    // Registers a public native client for the one redirect URI. Throws
    // OAuthError::registrationFailed for a refused reply, and the sender's
    // errors unchanged.
    OAuthClientRegistration registerClient(const std::string& endpoint, const std::string& clientName,
                                           const std::vector<std::string>& scopes,
                                           const std::string& redirectURI) const;

    // Posts the form fields to the token endpoint. Throws
    // OAuthError::tokenExchangeFailed for a refused reply.
    OAuthTokens token(const std::map<std::string, std::string>& fields, const std::string& endpoint) const;

    // The authorization code of the browser's redirect after checking, in
    // this order: no duplicate parameters, the state, the issuer (RFC 9207),
    // the server's own error, a non-empty code. Throws
    // OAuthError::authorizationFailed.
    static std::string code(const std::string& callbackURL, const std::string& expectedState,
                            const std::optional<std::string>& expectedIssuer, bool requiresIssuer);

    // application/x-www-form-urlencoded, fields in name order; everything but
    // letters, marks, digits and "-._~" percent-encoded (a space is "%20").
    static std::string formEncoded(const std::map<std::string, std::string>& fields);

    // The server's "error_description", else its "error", else "HTTP <status>".
    static std::string errorMessage(const HTTPResponse& response);

    static constexpr double requestTimeout = 20.0;
};

} // namespace velmo
