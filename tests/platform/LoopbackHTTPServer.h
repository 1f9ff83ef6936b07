/*
 * Plays the remote end of an HTTP exchange inside the test process. A background thread takes
 * connections one at a time, parses the request, records it, asks the handler for a reply and
 * sends that. A reply that hangs or stays open holds this thread, so later connections wait until
 * the server is destroyed. The stop flag and the recorded requests are shared with the test's
 * thread and guarded by one mutex.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: every connection gets one
// reply from the handler and is then closed. Header-only so that other test
// folders can include it as well.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmo::testing {

struct LoopbackRequest {
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names match without regard to case, and the first of several equal headers wins.
    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
                return value;
        return std::nullopt;
    }
};

// hang is looked at first and sends nothing; otherwise raw, when set, replaces status, headers and
// body. keepOpen applies to either kind of reply once it is sent.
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

    // The handler runs on the server's thread, so state it shares with the test needs its own
    // synchronization. It must not throw: nothing there catches, and an exception leaving a thread
    // ends the process.
    explicit LoopbackHTTPServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is left at 0, so the system picks a free port, and getsockname then tells which
        // one.
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback server could not listen");
        port_ = ntohs(address.sin_port);
        // Started last, when the socket listens and every member is initialized, because serve()
        // uses them at once.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHTTPServer() {
        {
            // Setting the flag under the mutex keeps a waiting reply from missing the wake-up
            // between its check and its sleep. The listener is closed only after the join, as the
            // thread polls it until then.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        thread_.join();
        ::close(listener_);
    }

    // The thread holds a pointer to this object, so it must neither be copied nor moved.
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<LoopbackRequest> requests() const {
        // Returns a copy, so the caller can go through it while the thread adds further requests.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool isStopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void serve() {
        while (!isStopping()) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice that it should
            // stop.
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection) {
        auto request = readRequest(connection);
        if (!request)
            return;
        {
            // Recorded before the handler runs, so even a request that gets no answer is listed.
            // The lock is released first, which lets the handler call requests() without a
            // deadlock.
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
        }
        const LoopbackReply reply = handler_(*request);
        if (reply.hang) {
            std::unique_lock lock(mutex_);
            // wait() gives up the mutex while it sleeps, so requests() still works and the
            // destructor can set the flag.
            stopped_.wait(lock, [this] { return stopping_; });
            return;
        }
        const std::string bytes = reply.raw ? *reply.raw : render(reply);
        for (size_t sent = 0; sent < bytes.size();) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that has already gone into an error return instead of a SIGPIPE that would end the
            // test process.
            const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return;
            sent += static_cast<size_t>(written);
        }
        if (reply.keepOpen) {
            std::unique_lock lock(mutex_);
            stopped_.wait(lock, [this] { return stopping_; });
            return;
        }
        ::shutdown(connection, SHUT_WR);
    }

    static std::string render(const LoopbackReply& reply) {
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        // These two headers are always added, so a handler that sets them as well sends them
        // twice; a reply that needs other framing has to use raw. The length counts bytes: a body
        // of "ok" gives 2.
        text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        return text + reply.body;
    }

    static std::optional<LoopbackRequest> readRequest(int connection) {
        std::string data;
        size_t headerEnd = std::string::npos;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            // A client that closes or stays silent before the blank line gets no reply, and
            // nothing is recorded.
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
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from position 4.
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        // lineEnd is the end of the line before; it becomes npos on the last header, or at once
        // when there are none. Lines without a colon are skipped.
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
        // The reads above may have gone past the blank line, so the body starts with what is
        // already here. Without a Content-Length nothing more is read, and if the client stops
        // early the request is returned with the shorter body.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < bodyLength) {
            if (!readMore(connection, request.body))
                break;
        }
        return request;
    }

    static bool readMore(int connection, std::string& data) {
        char buffer[4096];
        pollfd waiting{connection, POLLIN, 0};
        // Each read waits at most 5 seconds. A timeout, an error and a closed connection all give
        // false.
        if (::poll(&waiting, 1, 5000) <= 0)
            return false;
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(count));
        return true;
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<LoopbackRequest> requests_;
};

} // namespace velmo::testing
