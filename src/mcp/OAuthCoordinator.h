#pragma once

#include "mcp/OAuthChallenge.h"
#include "mcp/OAuthClient.h"
#include "mcp/OAuthDiscovery.h"
#include "mcp/OAuthTokenStore.h"
#include "platform/Dates.h"
#include "workspace/CanonicalMCPServer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace velmo {

class OAuthLoopbackCallback;

// Signs the user in to a remote MCP server that OAuth protects (the browser
// flow for native applications: discovery, dynamic registration, PKCE,
// loopback redirect) and hands out its access token, refreshing it shortly
// before it expires. Tokens stay in the keyring record of the server.
class OAuthCoordinator {
public:
    // Shows the URL in the user's browser; false when that failed.
    using URLOpener = std::function<bool(const std::string& url)>;

    OAuthDiscovery discovery;
    OAuthClient client;
    OAuthTokenStore store;
    URLOpener openURL = openInDefaultBrowser;
    std::function<Dates::TimePoint()> now = [] { return std::chrono::system_clock::now(); };
    // Lock files that serialise writes of a server's record between the
    // application, routers and launchers; none: <workspace>/oauth.
    std::optional<std::filesystem::path> lockFolder;
    double browserTimeout = 300;

    static constexpr double refreshMargin = 60;

    OAuthCoordinator() = default;
    OAuthCoordinator(const OAuthCoordinator&) = delete;
    OAuthCoordinator& operator=(const OAuthCoordinator&) = delete;

    static OAuthCoordinator& shared();

    // Blocks until the record is stored or the sign-in fails; the browser
    // has 300 seconds. One sign-in per server at a time; sign-ins of
    // different servers run side by side. Throws OAuthError, the keyring's
    // error on saving, HTTPError, and OAuthSignInCancelled once
    // `isCancelled` answers true. A failed sign-in leaves the stored record
    // as it was.
    void signIn(const CanonicalMCPServer& server, const std::function<bool()>& isCancelled = {});

    // The stored access token of the server, refreshed first when it has
    // 60 seconds or less left; none when there is no usable one. Never
    // fails. A refresh holds the server's lock, and is skipped when another
    // process refreshed meanwhile, so a rotated refresh token is never
    // spent twice or lost.
    std::optional<std::string> accessToken(const CanonicalMCPServer& server) const;

    // The unauthenticated probe: an initialize POST whose reply's Bearer
    // challenge is read whatever its status. Never fails.
    static OAuthChallenge challenge(const std::string& serverURL);

    // xdg-open, from an argument vector.
    static bool openInDefaultBrowser(const std::string& url);

private:
    OAuthClientRegistration registration(const CanonicalMCPServer& server, const OAuthServerMetadata& metadata,
                                         const std::string& redirectURI) const;
    std::unique_ptr<OAuthLoopbackCallback> callbackReceiver(const CanonicalMCPServer& server) const;
    std::optional<std::string> refreshedToken(const CanonicalMCPServer& server, const OAuthTokens& seen) const;
    std::filesystem::path lockDocument(const UUID& serverID) const;
    bool isFresh(const OAuthTokens& tokens) const;

    std::mutex signingInLock_;
    std::set<UUID> signingIn_;
};

} // namespace velmo
