#pragma once

// A loopback HTTP server for the page engine tests: every connection is
// served on its own thread (a browser opens several, some of them only in
// advance), one reply per connection. Pages are served from a table by
// path; everything else is a 404.

#include "LoopbackHTTPServer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmo::testing {

class CatalogPageServer {
public:
    CatalogPageServer() = default;
    CatalogPageServer(const CatalogPageServer&) = delete;
    CatalogPageServer& operator=(const CatalogPageServer&) = delete;

    std::string origin() const { return server_.baseURL(); }

    void setPage(const std::string& path, std::string html) {
        std::lock_guard lock(mutex_);
        pages_[path] = std::move(html);
    }

    std::vector<LoopbackRequest> requests() const { return server_.requests(); }

    std::optional<LoopbackRequest> firstRequest(const std::string& target) const {
        for (const auto& request : requests())
            if (request.target == target) return request;
        return std::nullopt;
    }

private:
    LoopbackReply serve(const LoopbackRequest& request) {
        std::optional<std::string> page;
        {
            std::lock_guard lock(mutex_);
            const std::string path = request.target.substr(0, request.target.find('?'));
            if (const auto found = pages_.find(path); found != pages_.end()) page = found->second;
        }
        return LoopbackReply::with(page ? 200 : 404, {{"Content-Type", "text/html; charset=utf-8"}},
                                   page.value_or("Not Found"));
    }

    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    // Last, so that it stops (and its threads leave the handler) before the
    // pages go away.
    LoopbackHTTPServer server_{[this](const LoopbackRequest& request) { return serve(request); },
                               LoopbackHTTPServer::Serving::eachConnectionOnItsOwnThread};
};

} // namespace velmo::testing
