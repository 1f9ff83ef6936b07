#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velmo {

// The browser's DevTools protocol over --remote-debugging-pipe: JSON
// messages separated by NUL bytes, commands written to the browser's
// descriptor 3, replies and events read from its descriptor 4. One thread
// reads and routes replies to their callers; events and reply callbacks run
// in order on a second thread, so a handler may send commands of its own.
class DevToolsPipeConnection {
public:
    struct Reply {
        nlohmann::json result = nlohmann::json::object();  // of a successful command
        std::optional<std::int64_t> errorCode;              // the browser refused the command
        std::string errorMessage;
        bool unreadable = false;  // the reply was no valid JSON (a lone surrogate, say)
    };
    using EventHandler = std::function<void(DevToolsPipeConnection& connection, const nlohmann::json& event)>;
    using ReplyHandler = std::function<void(const Reply& reply)>;

    // A message larger than this ends the connection.
    static constexpr std::size_t largestMessage = std::size_t(64) << 20;

    // Takes both descriptors; they are closed with the connection.
    DevToolsPipeConnection(int commandFD, int replyFD, EventHandler onEvent);
    ~DevToolsPipeConnection();
    DevToolsPipeConnection(const DevToolsPipeConnection&) = delete;
    DevToolsPipeConnection& operator=(const DevToolsPipeConnection&) = delete;

    // Sends the command (to the page session when `sessionId` is not empty)
    // and waits for its reply. Throws PageEngineError: `browserExited` when
    // the browser's end is closed, `noReply` after `timeout`.
    Reply call(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
               std::chrono::milliseconds timeout);
    // Sends without waiting; `onReply` runs on the event thread when the
    // reply comes (never, when the browser goes away first).
    void send(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
              ReplyHandler onReply = {});

    // False once the browser has closed its end or broken the protocol.
    bool isOpen() const { return open_; }

private:
    struct Pending {
        std::promise<Reply> promise;  // for call()
        ReplyHandler onReply;         // for send()
    };

    std::int64_t write(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                       std::shared_ptr<Pending> pending);
    void readLoop();
    void route(std::string_view frame);
    void complete(std::int64_t id, Reply reply);
    void closeDown();
    void post(std::function<void()> job);
    void eventLoop();

    int commandFD_;
    int replyFD_;
    EventHandler onEvent_;
    std::atomic<bool> open_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> nextID_{1};
    std::mutex writeMutex_;
    std::mutex pendingMutex_;
    std::map<std::int64_t, std::shared_ptr<Pending>> pending_;
    std::mutex jobsMutex_;
    std::condition_variable jobsChanged_;
    std::deque<std::function<void()>> jobs_;
    bool jobsEnded_ = false;
    std::thread eventThread_;
    std::thread readThread_;
};

} // namespace velmo
