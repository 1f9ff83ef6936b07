#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: every connection gets one
// reply from the handler and is then closed. Header-only so that every test
// folder can use it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velmo::testing {

// A listening socket on 127.0.0.1 at a port the system picks.
class LoopbackListener {
public:
    LoopbackListener() {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (descriptor_ < 0 || ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(descriptor_, 64) != 0 ||
            ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (descriptor_ >= 0) ::close(descriptor_);
            throw std::runtime_error("could not listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
    }

    ~LoopbackListener() { ::close(descriptor_); }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The next connection, or -1 when none arrives within `wait`. Short
    // waits let a serving loop notice that it should stop.
    int accept(std::chrono::milliseconds wait = std::chrono::milliseconds(20)) const {
        pollfd waiting{descriptor_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(wait.count())) <= 0)
            return -1;
        return ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

// Writes all of `bytes`; false when the peer has gone.
inline bool sendAll(int connection, std::string_view bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

struct LoopbackRequest {
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
                return value;
        return std::nullopt;
    }
};

struct LoopbackReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::string> raw; // sent verbatim instead of an HTTP reply
    bool hang = false;              // never answer; the connection stays open until the server stops
    bool keepOpen = false;          // after the reply, keep the connection open until the server stops

    static LoopbackReply with(int status, std::vector<std::pair<std::string, std::string>> headers = {},
                              std::string body = {}) {
        LoopbackReply reply;
        reply.status = status;
        reply.headers = std::move(headers);
        reply.body = std::move(body);
        return reply;
    }
    static LoopbackReply rawBytes(std::string bytes) {
        LoopbackReply reply;
        reply.raw = std::move(bytes);
        return reply;
    }
    static LoopbackReply hanging() {
        LoopbackReply reply;
        reply.hang = true;
        return reply;
    }
};

class LoopbackHTTPServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    // One connection at a time suits most tests: requests are answered in
    // the order they came. A client that opens several connections at once
    // (parallel downloads, a browser connecting ahead) needs each served on
    // its own thread; a silent connection then waits until the server stops
    // instead of giving up after a few seconds, since it blocks no other.
    enum class Serving { oneConnectionAtATime, eachConnectionOnItsOwnThread };

    explicit LoopbackHTTPServer(Handler handler, Serving serving = Serving::oneConnectionAtATime)
        : handler_(std::move(handler)), serving_(serving) {
        acceptor_ = std::thread([this] { acceptUntilStopped(); });
    }

    ~LoopbackHTTPServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        acceptor_.join();
        // The acceptor is done, so nothing adds to the list any more.
        for (auto& connection : connections_)
            connection.join();
    }

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    int port() const { return listener_.port(); }
    std::string baseURL() const { return listener_.baseURL(); }

    std::vector<LoopbackRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool isStopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void acceptUntilStopped() {
        while (!isStopping()) {
            const int connection = listener_.accept();
            if (connection < 0)
                continue;
            if (serving_ == Serving::oneConnectionAtATime) {
                answerAndClose(connection);
                continue;
            }
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] { answerAndClose(connection); });
        }
    }

    void answerAndClose(int connection) {
        answer(connection);
        ::close(connection);
    }

    void waitUntilStopped() {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
    }

    void answer(int connection) {
        auto request = readRequest(connection);
        if (!request)
            return;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
        }
        const LoopbackReply reply = handler_(*request);
        if (reply.hang) {
            waitUntilStopped();
            return;
        }
        if (!sendAll(connection, reply.raw ? *reply.raw : render(reply)))
            return;
        if (reply.keepOpen) {
            waitUntilStopped();
            return;
        }
        ::shutdown(connection, SHUT_WR);
    }

    static std::string render(const LoopbackReply& reply) {
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        return text + reply.body;
    }

    std::optional<LoopbackRequest> readRequest(int connection) const {
        std::string data;
        size_t headerEnd = std::string::npos;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore(connection, data))
                return std::nullopt;
        }
        LoopbackRequest request;
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t firstSpace = requestLine.find(' ');
        const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(line.substr(0, colon),
                                         valueStart == std::string::npos ? "" : line.substr(valueStart));
        }
        const size_t bodyLength = request.header("Content-Length") ? std::stoul(*request.header("Content-Length")) : 0;
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < bodyLength) {
            if (!readMore(connection, request.body))
                break;
        }
        return request;
    }

    // Appends what the peer sends next; false when it closes, the server
    // stops, or (one connection at a time) it stays silent for five seconds.
    bool readMore(int connection, std::string& data) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            if (isStopping())
                return false;
            pollfd waiting{connection, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 50);
            if (ready < 0)
                return false;
            if (ready > 0)
                break;
            if (serving_ == Serving::oneConnectionAtATime && std::chrono::steady_clock::now() >= giveUp)
                return false;
        }
        char buffer[4096];
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(count));
        return true;
    }

    Handler handler_;
    Serving serving_;
    LoopbackListener listener_;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<LoopbackRequest> requests_;
    std::vector<std::thread> connections_;
};

} // namespace velmo::testing
