#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Receives the browser's redirect at the end of a sign-in (RFC 8252,
// loopback interface redirection): a listener on 127.0.0.1 at
// "/oauth/callback" that answers with a short page and hands the full
// callback URL to the sign-in. One listener serves one sign-in; the socket
// closes when the object goes.
class OAuthLoopbackCallback {
public:
    static constexpr std::string_view callbackPath = "/oauth/callback";
    static constexpr std::size_t maximumRequestBytes = 16384;

    // Binds and listens; none lets the system choose the port. Throws
    // OAuthError::callbackListenerFailed.
    explicit OAuthLoopbackCallback(std::optional<std::uint16_t> port = std::nullopt);
    ~OAuthLoopbackCallback();
    OAuthLoopbackCallback(const OAuthLoopbackCallback&) = delete;
    OAuthLoopbackCallback& operator=(const OAuthLoopbackCallback&) = delete;

    // "http://127.0.0.1:<port>/oauth/callback"
    const std::string& redirectURI() const { return redirectURI_; }

    // Blocks until the browser comes back with this sign-in's `state` at the
    // callback path, and returns the URL it requested. Any other request (a
    // stray connection, another path, a foreign state) gets the 400 page and
    // the wait goes on, so it can neither end nor take over the sign-in.
    // Throws OAuthError::authorizationFailed when `timeout` seconds pass,
    // OAuthSignInCancelled within 0.1 seconds of `isCancelled` answering
    // true, and callbackListenerFailed when the socket fails.
    std::string receive(double timeout, const std::string& expectedState,
                        const std::function<bool()>& isCancelled = {});

    // The target of a "GET <target> HTTP/1.x" request line; none for any
    // other first line, a target not starting with one "/", or one with a
    // backslash.
    static std::optional<std::string> requestTarget(std::string_view request);

    // Writes the whole reply with one write; a short write is not retried.
    static void reply(int socket, std::string_view status, std::string_view message);

private:
    std::optional<std::string> callbackURL(const std::string& request, const std::string& expectedState) const;

    int descriptor_ = -1;
    std::uint16_t port_ = 0;
    std::string redirectURI_;
};

} // namespace velmo
