#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Where a protected MCP server says its sign-in details are, read from the
// Bearer challenge of an unauthenticated reply.
struct OAuthChallenge {
    // The challenge's "resource_metadata" parameter, when it is a URL.
    std::optional<std::string> resourceMetadataURL;
    // The MCP server's URL that was probed (the protected resource).
    std::string resource;

    bool operator==(const OAuthChallenge&) const = default;

    // Never fails: a missing header, or one without "bearer", gives no
    // metadata URL.
    static OAuthChallenge parse(const std::optional<std::string>& header, const std::string& serverURL);

    // The value of the parameter `name` (letter case ignored) in a challenge
    // header, quotes stripped; none when absent. Parts are split at every
    // comma, quoted or not.
    static std::optional<std::string> parameter(std::string_view header, std::string_view name);
};

} // namespace velmo
