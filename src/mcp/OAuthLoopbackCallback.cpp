#include "mcp/OAuthLoopbackCallback.h"

#include "mcp/OAuthError.h"
#include "platform/FileIO.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace velmo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int pollSliceMilliseconds = 100;
constexpr std::size_t readChunk = 1024;
constexpr std::string_view headerEnd = "\r\n\r\n";

// Owns an accepted socket, so it is closed on each way out of a round in `receive`, exceptions
// included. A copy would close the descriptor twice.
class Connection {
public:
    explicit Connection(int descriptor) : descriptor_(descriptor) {}
    ~Connection() { ::close(descriptor_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Waits in short slices so that cancellation and the deadline are noticed
// within 0.1 seconds. The deadline is tested before the socket is polled.
void waitUntilReadable(int descriptor, Clock::time_point deadline, const std::function<bool()>& isCancelled,
                       const OAuthError& expired) {
    for (;;) {
        if (isCancelled && isCancelled()) throw OAuthSignInCancelled();
        // Rounding up keeps a remainder of 0.4 ms at 1 instead of 0, which would count as expired
        // early. With 5000 ms left the poll lasts 100 ms, with 40 left it lasts 40.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw expired;
        pollfd waiting{descriptor, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, pollSliceMilliseconds)));
        if (ready > 0) return;
        // A signal that interrupts the poll just starts another round, as does a slice that ends
        // with nothing to read.
        if (ready < 0 && errno != EINTR) throw OAuthError::callbackListenerFailed("callback socket failed");
    }
}

// Stops at the blank line that ends the headers, at the size limit, or when the peer closes or
// fails. The text may therefore be incomplete; `callbackURL` detects that by the missing blank
// line.
std::string readRequest(int descriptor, Clock::time_point deadline, const std::function<bool()>& isCancelled,
                        const OAuthError& expired) {
    std::string buffer;
    while (buffer.size() < OAuthLoopbackCallback::maximumRequestBytes && buffer.find(headerEnd) == std::string::npos) {
        waitUntilReadable(descriptor, deadline, isCancelled, expired);
        char chunk[readChunk];
        const std::size_t wanted = std::min(readChunk, OAuthLoopbackCallback::maximumRequestBytes - buffer.size());
        const ssize_t count = ::recv(descriptor, chunk, wanted, 0);
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
    }
    return buffer;
}

// Names and values are decoded before comparison, so "%73tate" counts as "state". An item without
// a value never matches.
bool hasState(const URLComponents& url, const std::string& expectedState) {
    for (const auto& [name, value] : url.queryItems()) {
        if (URLComponents::percentDecoded(name) == "state" && value &&
            URLComponents::percentDecoded(*value) == expectedState)
            return true;
    }
    return false;
}

} // namespace

OAuthLoopbackCallback::OAuthLoopbackCallback(std::optional<std::uint16_t> port) {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) throw OAuthError::callbackListenerFailed("socket");
    const int on = 1;
    ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which `getsockname` reads back below. The
    // explicit closes on failure are needed because a constructor that throws never reaches the
    // destructor.
    address.sin_port = htons(port.value_or(0));
    socklen_t length = sizeof address;
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(descriptor_, 1) != 0) {
        ::close(descriptor_);
        throw OAuthError::callbackListenerFailed("the local callback port is unavailable");
    }
    if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(descriptor_);
        throw OAuthError::callbackListenerFailed("could not determine the local callback port");
    }
    port_ = ntohs(address.sin_port);
    redirectURI_ = "http://127.0.0.1:" + std::to_string(port_) + std::string(callbackPath);
}

OAuthLoopbackCallback::~OAuthLoopbackCallback() {
    ::close(descriptor_);
}

std::string OAuthLoopbackCallback::receive(double timeout, const std::string& expectedState,
                                           const std::function<bool()>& isCancelled) {
    // A negative timeout becomes 0 and expires at once. The upper bound of 1.0e7 seconds is 1.0e16
    // nanoseconds, which still fits a 64-bit clock duration.
    const double seconds = std::clamp(timeout, 0.0, 1.0e7);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    bool refusedARequest = false;
    for (;;) {
        // Rebuilt each round, so that the message on expiry tells a browser that never came from
        // one whose request was refused.
        const OAuthError expired = OAuthError::authorizationFailed(
            refusedARequest ? "the browser returned an invalid callback"
                            : "the browser did not return before sign-in expired");
        waitUntilReadable(descriptor_, deadline, isCancelled, expired);
        const int accepted = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) throw OAuthError::callbackListenerFailed("could not accept the browser callback");
        Connection connection(accepted);
        // A peer that does not read its reply can hold up a send for about one second before it
        // gives up.
        const timeval sendTimeout{1, 0};
        ::setsockopt(accepted, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);

        const std::string request = readRequest(accepted, deadline, isCancelled, expired);
        // A cancellation that arrived during the last read wins over a valid callback.
        if (isCancelled && isCancelled()) throw OAuthSignInCancelled();
        if (auto url = callbackURL(request, expectedState)) {
            reply(accepted, "200 OK",
                  "Sign-in response received. Return to Velmo to check whether authorization succeeded.");
            return *url;
        }
        reply(accepted, "400 Bad Request", "Velmo could not read this sign-in response.");
        // A refused request does not end the sign-in; the loop keeps listening until the deadline.
        refusedARequest = true;
    }
}

// Only path and state are judged here. A response that reports a denied authorization passes too,
// if its state matches, and the caller reads the outcome from the returned URL, which keeps its
// original encoding.
std::optional<std::string> OAuthLoopbackCallback::callbackURL(const std::string& request,
                                                              const std::string& expectedState) const {
    if (request.find(headerEnd) == std::string::npos || !FileIO::isValidUTF8(request)) return std::nullopt;
    const auto target = requestTarget(request);
    if (!target) return std::nullopt;
    const std::string absolute = "http://127.0.0.1:" + std::to_string(port_) + *target;
    const auto url = URLComponents::parse(absolute);
    if (!url || url->fragment || url->host != "127.0.0.1" || url->port != std::to_string(port_)) return std::nullopt;
    std::string path = URLComponents::percentDecoded(url->path);
    if (path.ends_with('/')) path.pop_back();
    if (path != callbackPath || !hasState(*url, expectedState)) return std::nullopt;
    return absolute;
}

std::optional<std::string> OAuthLoopbackCallback::requestTarget(std::string_view request) {
    std::string_view line = request.substr(0, request.find_first_of("\r\n\v\f"));
    line = Text::trimmingCharacters(line, " \t");
    if (line.empty()) return std::nullopt;
    std::vector<std::string_view> words;
    // Runs of spaces yield no empty words, so "GET /path?state=a HTTP/1.1" gives exactly three.
    // When no space is left, `end` becomes the line's length and the loop finishes.
    for (std::size_t start = 0; start < line.size();) {
        const auto end = std::min(line.find(' ', start), line.size());
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    if (words.size() != 3 || words[0] != "GET" || !words[2].starts_with("HTTP/1.")) return std::nullopt;
    const std::string_view target = words[1];
    // Only a plain absolute path may follow the fixed host and port: "//other" could be read as
    // naming another host, and some URL parsers treat a backslash as a slash.
    if (!target.starts_with('/') || target.starts_with("//") || target.find('\\') != std::string_view::npos)
        return std::nullopt;
    return std::string(target);
}

void OAuthLoopbackCallback::reply(int socket, std::string_view status, std::string_view message) {
    const std::string body = "<!doctype html><meta charset=\"utf-8\"><title>Velmo</title>\n"
                             "<body style=\"font:16px -apple-system;padding:48px;color:#202124\">" +
                             std::string(message) + "</body>";
    // The length counts the bytes of the body, so the browser knows where the page ends. The
    // result of the send is ignored because the page is only a courtesy, and MSG_NOSIGNAL keeps a
    // closed connection from raising SIGPIPE.
    const std::string text = "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
                             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)!::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
}

} // namespace velmo
