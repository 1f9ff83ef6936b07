/*
 * Checks the URL, then sends a copy of the request with redirects off, since a followed redirect
 * would reach an address the policy never judged.
 */
#include "mcp/OAuthHTTP.h"

#include "mcp/OAuthEndpointPolicy.h"
#include "mcp/OAuthError.h"

namespace velmo::OAuthHTTP {

HTTPResponse perform(const HTTPRequest& request, double timeout) {
    if (!OAuthEndpointPolicy::permits(request.url))
        throw OAuthError::authorizationFailed("an OAuth endpoint is not a secure HTTPS or loopback URL");
    HTTPRequest unfollowed = request;
    unfollowed.followRedirects = false;
    return HTTPClient::shared().execute(unfollowed, timeout);
}

} // namespace velmo::OAuthHTTP
