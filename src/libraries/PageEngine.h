#pragma once

#include "platform/HTTPClient.h"

#include <chrono>
#include <optional>
#include <string>

namespace velmo {

// One page load: the address, the user agent the browser presents and the
// extra headers of the page's own request (not of what the page loads).
// The engine never answers from a cache.
struct PageLoadRequest {
    std::string url;
    std::string userAgent;
    HTTPHeaders headers;
};

// An off-screen browser that renders pages with their scripts: the web
// catalog loads a page, then polls it with scripts until it shows what it
// needs. Cookies and site data persist between loads and runs. Not
// thread-safe: callers take turns through a PageEngineQueue.
class PageEngine {
public:
    virtual ~PageEngine() = default;

    // Stops the current load and starts this one; returns once it has been
    // started, not when the page is done. Throws PageEngineError.
    virtual void load(const PageLoadRequest& request) = 0;

    // Runs the script in the current document and returns its value when
    // that is a string; none for any other value or none at all. Waits at
    // most `maximumWait` for a started load to give the page a document.
    // Throws PageEngineError: `pageNotReady` when the page has no document
    // yet (poll again), `evaluationFailed` when the script throws,
    // `unreadableResult` when its string cannot be read.
    virtual std::optional<std::string> evaluate(const std::string& script, std::chrono::milliseconds maximumWait) = 0;

    // Stops whatever is loading; the current document stays.
    virtual void stop() = 0;

    // Ends the browser behind the engine, if one runs; the next load starts
    // it again. Never throws.
    virtual void close() = 0;
};

} // namespace velmo
