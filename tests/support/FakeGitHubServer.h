#pragma once

// A stand-in for GitHub's REST API and raw-file host on 127.0.0.1. It
// answers every connection on its own thread, so that parallel downloads
// really run side by side.
//
// The API lives under <base>/api and the raw files under <base>/raw.

#include "LoopbackHTTPServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmo::testing {

class FakeGitHubServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    // One repository: its default branch and its files by path.
    std::string defaultBranch = "main";
    std::map<std::string, std::string> files;
    // Extra tree entries (other types, listed sizes) appended to the listing.
    nlohmann::json extraTreeEntries = nlohmann::json::array();
    bool truncated = false;
    // Replaces the answer to a request target when set.
    std::map<std::string, Reply> overrides;
    // Raw downloads wait until this many are in flight (or a while passes),
    // so that a test can see how many run at once.
    std::size_t holdRawUntilInFlight = 0;

    FakeGitHubServer() = default;

    ~FakeGitHubServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        held_.notify_all();
    }

    FakeGitHubServer(const FakeGitHubServer&) = delete;
    FakeGitHubServer& operator=(const FakeGitHubServer&) = delete;

    std::string base() const { return server_.baseURL(); }
    std::string apiBase() const { return base() + "/api"; }
    std::string rawBase() const { return base() + "/raw"; }

    std::vector<LoopbackRequest> requests() const { return server_.requests(); }
    std::vector<std::string> targets(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& request : requests()) {
            if (request.target.starts_with(prefix)) found.push_back(request.target);
        }
        return found;
    }
    std::size_t mostRawInFlight() const { return mostInFlight_; }

private:
    Reply answer(const std::string& target) {
        if (auto found = overrides.find(target); found != overrides.end()) return found->second;
        if (target.starts_with("/api/repos/") && target.find("/git/trees/") != std::string::npos) {
            nlohmann::json tree = nlohmann::json::array();
            for (const auto& [path, bytes] : files)
                tree.push_back({{"path", path}, {"type", "blob"}, {"size", bytes.size()}, {"sha", "0"}});
            for (const auto& extra : extraTreeEntries) tree.push_back(extra);
            return {200, nlohmann::json{{"sha", "0"}, {"tree", tree}, {"truncated", truncated}}.dump()};
        }
        if (target.starts_with("/api/repos/"))
            return {200, nlohmann::json{{"default_branch", defaultBranch}, {"name", "x"}}.dump()};
        if (target.starts_with("/raw/")) {
            // /raw/<owner>/<repository>/<ref>/<path>
            std::size_t at = 5;
            for (int skipped = 0; skipped < 3 && at != std::string::npos; ++skipped) {
                at = target.find('/', at);
                if (at != std::string::npos) ++at;
            }
            if (at != std::string::npos) {
                if (auto file = files.find(target.substr(at)); file != files.end()) return {200, file->second};
            }
        }
        return {404, "Not Found"};
    }

    LoopbackReply serve(const LoopbackRequest& request) {
        const bool isRaw = request.target.starts_with("/raw/");
        if (isRaw) holdWhileOthersArrive();
        const Reply reply = answer(request.target);
        if (isRaw) {
            std::lock_guard lock(mutex_);
            --inFlight_;
        }
        return LoopbackReply::with(reply.status, {}, reply.body);
    }

    void holdWhileOthersArrive() {
        std::unique_lock lock(mutex_);
        ++inFlight_;
        mostInFlight_ = std::max(mostInFlight_.load(), inFlight_);
        held_.notify_all();
        if (holdRawUntilInFlight == 0) return;
        held_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_ || inFlight_ >= holdRawUntilInFlight; });
        // Once the batch has met, let the rest through one by one.
        holdRawUntilInFlight = 0;
        held_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable held_;
    bool stopping_ = false;
    std::size_t inFlight_ = 0;
    std::atomic<std::size_t> mostInFlight_{0};
    // Last, so that it stops (and its threads leave the handler) before the
    // state above goes away.
    LoopbackHTTPServer server_{[this](const LoopbackRequest& request) { return serve(request); },
                               LoopbackHTTPServer::Serving::eachConnectionOnItsOwnThread};
};

} // namespace velmo::testing
