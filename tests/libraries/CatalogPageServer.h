#pragma once

// A loopback HTTP server for the page engine tests: every connection is
// served on its own thread (a browser opens several, some of them only in
// advance), one reply per connection. Pages are served from a table by
// path; everything else is a 404.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmo::testing {

struct CatalogPageRequest {
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;

    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
        return std::nullopt;
    }
};

class CatalogPageServer {
public:
    CatalogPageServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("catalog page server could not listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~CatalogPageServer() {
        stopping_ = true;
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& connection : connections) connection.join();
        ::close(listener_);
    }

    CatalogPageServer(const CatalogPageServer&) = delete;
    CatalogPageServer& operator=(const CatalogPageServer&) = delete;

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void setPage(const std::string& path, std::string html) {
        std::lock_guard lock(mutex_);
        pages_[path] = std::move(html);
    }

    std::vector<CatalogPageRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::optional<CatalogPageRequest> firstRequest(const std::string& target) const {
        for (const auto& request : requests())
            if (request.target == target) return request;
        return std::nullopt;
    }

private:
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
            if (stopping_) return;
            char buffer[4096];
            pollfd waiting{connection, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 50);
            if (ready == 0) continue;
            if (ready < 0) return;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) return;
            data.append(buffer, static_cast<size_t>(count));
        }
        CatalogPageRequest request;
        const size_t lineEnd = data.find("\r\n");
        const std::string line = data.substr(0, lineEnd);
        const size_t first = line.find(' ');
        request.target = line.substr(first + 1, line.find(' ', first + 1) - first - 1);
        for (size_t start = lineEnd + 2; start < data.find("\r\n\r\n");) {
            const size_t end = data.find("\r\n", start);
            const std::string header = data.substr(start, end - start);
            const size_t colon = header.find(':');
            if (colon != std::string::npos) {
                const size_t valueStart = header.find_first_not_of(' ', colon + 1);
                request.headers.emplace_back(header.substr(0, colon),
                                             valueStart == std::string::npos ? "" : header.substr(valueStart));
            }
            start = end + 2;
        }
        std::optional<std::string> page;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            const std::string path = request.target.substr(0, request.target.find('?'));
            if (const auto found = pages_.find(path); found != pages_.end()) page = found->second;
        }
        const std::string body = page.value_or("Not Found");
        const std::string bytes = std::string(page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                                  "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) return;
            sent += static_cast<size_t>(written);
        }
        ::shutdown(connection, SHUT_WR);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::map<std::string, std::string> pages_;
    std::vector<CatalogPageRequest> requests_;
};

} // namespace velmo::testing
