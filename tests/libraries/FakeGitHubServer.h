#pragma once

// A stand-in for GitHub's REST API and raw-file host on 127.0.0.1. Unlike
// the platform tests' loopback server it answers every connection on its
// own thread, so that parallel downloads really run side by side.
//
// The API lives under <base>/api and the raw files under <base>/raw.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmo::testing {

struct FakeGitHubRequest {
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;

    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        }
        return std::nullopt;
    }
};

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

    FakeGitHubServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("fake GitHub could not listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~FakeGitHubServer() {
        stopping_ = true;
        held_.notify_all();
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& connection : connections) connection.join();
        ::close(listener_);
    }

    FakeGitHubServer(const FakeGitHubServer&) = delete;
    FakeGitHubServer& operator=(const FakeGitHubServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string apiBase() const { return base() + "/api"; }
    std::string rawBase() const { return base() + "/raw"; }

    std::vector<FakeGitHubRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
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

    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    void serve(int connection) {
        std::string data;
        while (data.find("\r\n\r\n") == std::string::npos) {
            char buffer[4096];
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) <= 0) return;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) return;
            data.append(buffer, static_cast<size_t>(count));
        }
        FakeGitHubRequest request;
        const size_t lineEnd = data.find("\r\n");
        const std::string line = data.substr(0, lineEnd);
        const size_t first = line.find(' ');
        request.target = line.substr(first + 1, line.find(' ', first + 1) - first - 1);
        for (size_t start = lineEnd + 2; start < data.find("\r\n\r\n");) {
            const size_t end = data.find("\r\n", start);
            const std::string header = data.substr(start, end - start);
            const size_t colon = header.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(header.substr(0, colon), header.substr(header.find_first_not_of(' ', colon + 1)));
            start = end + 2;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        if (request.target.starts_with("/raw/")) holdWhileOthersArrive();
        const Reply reply = answer(request.target);
        if (request.target.starts_with("/raw/")) {
            std::lock_guard lock(mutex_);
            --inFlight_;
        }
        const std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " Fake\r\nContent-Length: " +
                                  std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) return;
            sent += static_cast<size_t>(written);
        }
        ::shutdown(connection, SHUT_WR);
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

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable held_;
    std::vector<std::thread> connections_;
    std::vector<FakeGitHubRequest> requests_;
    std::size_t inFlight_ = 0;
    std::atomic<std::size_t> mostInFlight_{0};
};

} // namespace velmo::testing
