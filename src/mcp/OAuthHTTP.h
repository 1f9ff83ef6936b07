#pragma once

#include "platform/HTTPClient.h"

// The one sender of the sign-in's requests: the shared HTTP client, which
// follows no redirects, behind the endpoint policy.
namespace velmo::OAuthHTTP {

// Blocks for at most `timeout` seconds. Every status is a reply; judging it
// is the caller's business. Throws OAuthError::authorizationFailed, with
// nothing sent, for a URL the endpoint policy refuses, and HTTPError for a
// failed exchange.
HTTPResponse perform(const HTTPRequest& request, double timeout);

} // namespace velmo::OAuthHTTP
