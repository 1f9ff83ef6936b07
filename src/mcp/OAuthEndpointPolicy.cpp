/*
 * A URL that does not parse or has no host fails first, whatever its scheme; after that HTTPS
 * passes at once, and only plain HTTP has its host checked.
 */
#include "mcp/OAuthEndpointPolicy.h"

#include "mcp/OAuthURLText.h"
#include "platform/URLComponents.h"

#include <algorithm>

namespace velmo::OAuthEndpointPolicy {

bool permits(std::string_view url) {
    const auto parts = URLComponents::parse(url);
    if (!parts || parts->host.empty() || parts->user || parts->password || parts->fragment) return false;
    const auto scheme = OAuthURLText::writtenScheme(url);
    if (scheme == "https") return true;
    return scheme == "http" && std::find(loopbackHosts.begin(), loopbackHosts.end(), parts->host) != loopbackHosts.end();
}

} // namespace velmo::OAuthEndpointPolicy
