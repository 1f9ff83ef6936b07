#pragma once

#include "UserFacingError.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

struct HTTPResponse;

struct HTTPRequest {
    std::string method = "GET";
    std::string url; // http or https only
    HTTPHeaders headers;
    std::string body;
    // Off by default: a redirect would resend credential headers to
    // whatever host it names, so callers get the 3xx reply itself.
    bool followRedirects = false;
    // Seconds without any data received before the exchange gives up as
    // timed out; none leaves only the overall time limit.
    std::optional<double> stallTimeout;
    // The most body bytes (after decompression) to take; a longer reply ends
    // the exchange with `responseTooLarge` as soon as it passes the limit.
    std::optional<std::size_t> maximumBodyBytes;
    // Asked each time more of the body has arrived; when it answers true the
    // exchange ends with the reply so far. For servers that answer on a
    // stream they keep open.
    std::function<bool(const HTTPResponse& soFar)> isComplete;

    // Sets a header, replacing any earlier one of the same name (letter case
    // ignored), so the last setter wins.
    void setHeader(std::string_view name, std::string_view value);
};

struct HTTPResponse {
    long status = 0;
    HTTPHeaders headers; // of the final reply, in the order received
    std::string body;

    // The first header of that name, letter case ignored.
    std::optional<std::string> header(std::string_view name) const;
};

// Why an exchange produced no reply. The texts read like the platform's own
// URL loading errors so that failure classifiers see familiar phrases.
class HTTPError : public UserFacingError {
public:
    enum class Kind {
        timedOut,
        cancelled,
        badServerResponse,      // something answered, but not with HTTP
        unsupportedURL,         // not an http or https URL
        cannotConnect,          // connection refused or unreachable
        hostNotFound,           // name lookup failed
        secureConnectionFailed, // TLS handshake or certificate
        connectionLost,         // the connection broke before a full reply
        invalidRequest,         // a header would break the request (CR, LF or NUL inside)
        responseTooLarge,       // the body passed the request's maximumBodyBytes
        other,
    };

    HTTPError(Kind kind, const std::string& message);
    explicit HTTPError(Kind kind);
    Kind kind() const { return kind_; }

    static std::string defaultMessage(Kind kind);

private:
    Kind kind_;
};

// The process-wide HTTP client (libcurl). Nothing is persisted: no cookies,
// no cache, no stored credentials. Connections, name lookups and TLS
// sessions are shared between threads so that a remote MCP session reuses
// its connection from one POST to the next.
class HTTPClient {
public:
    static HTTPClient& shared();

    // Sends the request and blocks the calling thread until the whole reply
    // is in. Every status, a redirect included, is a reply. Throws HTTPError:
    // `timedOut` at once, with nothing sent, when `timeoutSeconds` is not
    // greater than 0 (NaN included) and when no reply arrives within it;
    // `cancelled` when `isCancelled` answers true (asked every 0.1 seconds,
    // from the calling thread); the transport's failure otherwise.
    HTTPResponse execute(const HTTPRequest& request, double timeoutSeconds,
                         const std::function<bool()>& isCancelled = {}) const;

    // True for https, and for plain http only to a loopback host (localhost,
    // 127.0.0.0/8, ::1): the addresses credentials may be sent to.
    static bool isSecureOrLoopback(std::string_view url);

    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

private:
    HTTPClient();
    struct Shared;
    Shared* shared_; // never freed: requests may still run while the process exits
};

} // namespace velmo
