#pragma once

#include "mcp/OAuthCoordinator.h"
#include "platform/HTTPClient.h"

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace velmo::testing {

// Plays the user's browser: requests the authorization URL and follows its
// redirect to the loopback callback, on a thread of its own, as a browser
// runs beside the application.
class TestBrowser {
public:
    ~TestBrowser() {
        for (auto& visit : visits_) visit.wait();
    }

    OAuthCoordinator::URLOpener opener() {
        return [this](const std::string& url) {
            std::lock_guard guard(mutex_);
            opened_.push_back(url);
            visits_.push_back(std::async(std::launch::async, [url] { return visit(url); }));
            return true;
        };
    }

    std::vector<std::string> opened() {
        std::lock_guard guard(mutex_);
        return opened_;
    }

    // The status of the page the callback answered with.
    long lastPageStatus() {
        std::lock_guard guard(mutex_);
        return visits_.back().get();
    }

private:
    static long visit(const std::string& url) {
        HTTPRequest authorize;
        authorize.url = url;
        const HTTPResponse redirect = HTTPClient::shared().execute(authorize, 10);
        const auto location = redirect.header("Location");
        if (!location) return redirect.status;
        HTTPRequest callback;
        callback.url = *location;
        return HTTPClient::shared().execute(callback, 10).status;
    }

    std::mutex mutex_;
    std::vector<std::string> opened_;
    std::vector<std::shared_future<long>> visits_;
};

} // namespace velmo::testing
