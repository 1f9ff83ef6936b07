#pragma once

#include <array>
#include <string_view>

// Which addresses the sign-in may contact: HTTPS anywhere, plain HTTP only
// on this computer's loopback address, never with credentials or a
// fragment in the URL. "localhost" is not trusted, since a hosts file or a
// resolver can point it elsewhere.
namespace velmo::OAuthEndpointPolicy {

inline constexpr std::array<std::string_view, 3> loopbackHosts{"127.0.0.1", "[::1]", "::1"};

// Scheme and host are compared as written: "HTTPS://" is refused.
bool permits(std::string_view url);

} // namespace velmo::OAuthEndpointPolicy
