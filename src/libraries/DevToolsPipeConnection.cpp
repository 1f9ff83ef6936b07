/*
 * Exchanges JSON messages, each ended by a zero byte, with the browser and matches replies to
 * commands by number. write() registers the waiting side in pending_ and sends; the read thread
 * cuts the incoming bytes into frames and route() sorts them. A reply to call() is handed over
 * directly, while events and send() handlers are queued for the event thread, so a slow handler
 * does not hold up reading. Once the pipe ends, closeDown() fails the waiting calls and new
 * commands are refused.
 */
#include "libraries/DevToolsPipeConnection.h"

#include "libraries/PageEngineError.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace velmo {
namespace {

// The browser writes replies as {"id":N,...}. When a reply cannot be parsed
// its caller must still hear of it, so the number is read from the text.
std::optional<std::int64_t> leadingID(std::string_view frame) {
    constexpr std::string_view opening = "{\"id\":";
    if (!frame.starts_with(opening)) return std::nullopt;
    std::int64_t id = 0;
    std::size_t digits = 0;
    // {"id":42,... is read as 4, then 42, and stops at the comma. Eighteen digits at most keep the
    // number below 10^18, within 64 bits.
    for (std::size_t index = opening.size(); index < frame.size() && digits < 18; ++index, ++digits) {
        const char character = frame[index];
        if (character < '0' || character > '9') break;
        id = id * 10 + (character - '0');
    }
    if (digits == 0) return std::nullopt;
    return id;
}

} // namespace

DevToolsPipeConnection::DevToolsPipeConnection(int commandFD, int replyFD, EventHandler onEvent)
    : commandFD_(commandFD), replyFD_(replyFD), onEvent_(std::move(onEvent)) {
    eventThread_ = std::thread([this] { eventLoop(); });
    readThread_ = std::thread([this] { readLoop(); });
}

DevToolsPipeConnection::~DevToolsPipeConnection() {
    // The read loop sees this within about 100 ms. It is joined first because it posts jobs; the
    // event thread then finishes those still queued, and as they may write, the descriptors are
    // closed last.
    stopping_ = true;
    readThread_.join();
    {
        const std::lock_guard lock(jobsMutex_);
        jobsEnded_ = true;
    }
    jobsChanged_.notify_all();
    eventThread_.join();
    ::close(commandFD_);
    ::close(replyFD_);
}

DevToolsPipeConnection::Reply DevToolsPipeConnection::call(const std::string& method, const nlohmann::json& params,
                                                           const std::string& sessionId,
                                                           std::chrono::milliseconds timeout) {
    auto pending = std::make_shared<Pending>();
    auto reply = pending->promise.get_future();
    const std::int64_t id = write(method, params, sessionId, pending);
    if (reply.wait_for(timeout) != std::future_status::ready) {
        {
            const std::lock_guard lock(pendingMutex_);
            // A reply that comes after the timeout finds no entry in complete() and is dropped.
            pending_.erase(id);
        }
        // Also covers a call registered just after closeDown() emptied pending_, which nobody
        // answers.
        if (!open_) throw PageEngineError::browserExited();
        throw PageEngineError::noReply(method);
    }
    // Rethrows browserExited if closeDown() ended the wait.
    return reply.get();
}

void DevToolsPipeConnection::send(const std::string& method, const nlohmann::json& params,
                                  const std::string& sessionId, ReplyHandler onReply) {
    // Without a handler nothing is registered, and complete() drops the reply.
    std::shared_ptr<Pending> pending;
    if (onReply) {
        pending = std::make_shared<Pending>();
        pending->onReply = std::move(onReply);
    }
    write(method, params, sessionId, std::move(pending));
}

std::int64_t DevToolsPipeConnection::write(const std::string& method, const nlohmann::json& params,
                                           const std::string& sessionId, std::shared_ptr<Pending> pending) {
    if (!open_) throw PageEngineError::browserExited();
    const std::int64_t id = nextID_++;
    nlohmann::json message{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    // JSON escapes control characters inside strings, so the zero byte can only be the end of the
    // message.
    const std::string bytes = JSONText::compact(message) + '\0';
    if (pending) {
        // Registered before the write, since the reply may be read before ::write returns.
        const std::lock_guard lock(pendingMutex_);
        pending_.emplace(id, std::move(pending));
    }
    // Held until the whole message is out; a write may take only part of it, and messages from the
    // caller and the event thread must not mix. pendingMutex_ may be taken inside this lock, never
    // the other way round.
    const std::lock_guard lock(writeMutex_);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t count = ::write(commandFD_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            const std::lock_guard pendingLock(pendingMutex_);
            pending_.erase(id);
            throw PageEngineError::browserExited();
        }
        written += static_cast<std::size_t>(count);
    }
    return id;
}

void DevToolsPipeConnection::readLoop() {
    std::string buffer;
    std::size_t scanned = 0;
    while (!stopping_) {
        pollfd waiting{replyFD_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        char chunk[65536];
        const ssize_t count = ::read(replyFD_, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
        std::size_t start = 0;
        // From "A\0B\0C" this routes A and B and keeps C. `scanned` is then 1, so the next search
        // skips C and looks only at new bytes, which keeps long messages from being searched again
        // with each chunk.
        for (std::size_t end = buffer.find('\0', scanned); end != std::string::npos; end = buffer.find('\0', start)) {
            route(std::string_view(buffer).substr(start, end - start));
            start = end + 1;
        }
        buffer.erase(0, start);
        scanned = buffer.size();
        // Only the unfinished rest counts here; one that outgrows the limit ends the connection.
        if (buffer.size() > largestMessage) break;
    }
    closeDown();
}

void DevToolsPipeConnection::route(std::string_view frame) {
    auto message = JSONDepth::parseBoundedOrDiscarded(frame);
    if (message.is_discarded()) {
        if (const auto id = leadingID(frame)) {
            Reply unreadable;
            unreadable.unreadable = true;
            complete(*id, std::move(unreadable));
        }
        return;
    }
    if (!message.is_object()) return;
    if (const auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
        Reply reply;
        if (const auto error = message.find("error"); error != message.end() && error->is_object()) {
            const auto code = error->find("code");
            // An error without a whole-number code gets 0, so that errorCode is still set and
            // callers see a failure.
            reply.errorCode = code != error->end() && code->is_number_integer() ? code->get<std::int64_t>() : 0;
            const auto text = error->find("message");
            if (text != error->end() && text->is_string()) reply.errorMessage = text->get<std::string>();
        } else if (const auto result = message.find("result"); result != message.end() && result->is_object()) {
            reply.result = *result;
        }
        complete(id->get<std::int64_t>(), std::move(reply));
        return;
    }
    if (message.contains("method")) post([this, event = std::move(message)] { onEvent_(*this, event); });
}

// Taking the entry out under the lock means that it is completed once, by this or by closeDown(),
// not both.
void DevToolsPipeConnection::complete(std::int64_t id, Reply reply) {
    std::shared_ptr<Pending> pending;
    {
        const std::lock_guard lock(pendingMutex_);
        const auto found = pending_.find(id);
        if (found == pending_.end()) return;
        pending = std::move(found->second);
        pending_.erase(found);
    }
    if (pending->onReply) post([handler = std::move(pending->onReply), reply = std::move(reply)] { handler(reply); });
    else pending->promise.set_value(std::move(reply));
}

void DevToolsPipeConnection::closeDown() {
    // Cleared before the waiting calls are failed, so a caller woken by this already finds the
    // connection closed. Handlers given to send() are dropped without being run.
    open_ = false;
    std::map<std::int64_t, std::shared_ptr<Pending>> abandoned;
    {
        const std::lock_guard lock(pendingMutex_);
        abandoned.swap(pending_);
    }
    for (auto& [id, pending] : abandoned) {
        if (!pending->onReply) pending->promise.set_exception(std::make_exception_ptr(PageEngineError::browserExited()));
    }
}

void DevToolsPipeConnection::post(std::function<void()> job) {
    {
        const std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobsChanged_.notify_one();
}

void DevToolsPipeConnection::eventLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsChanged_.wait(lock, [this] { return jobsEnded_ || !jobs_.empty(); });
            // Reached with an empty queue only after jobsEnded_ is set, so jobs posted earlier
            // still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            // Runs without the lock, so a job can take its time while others are posted.
            job();
        } catch (const std::exception&) {
            // A handler's command to a browser that is going away; the
            // caller learns of it from its own next command.
        }
    }
}

} // namespace velmo
