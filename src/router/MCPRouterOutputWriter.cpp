#include "router/MCPRouterOutputWriter.h"

#include "platform/WaitHandoff.h"

#include <cerrno>
#include <climits>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/uio.h>
#include <unistd.h>

namespace velmo {

namespace {

// The pieces one after another, with as few system calls as the pipe allows.
bool writeAll(int fd, std::initializer_list<std::string_view> pieces) {
    iovec vectors[4];
    int count = 0;
    for (std::string_view piece : pieces)
        if (!piece.empty()) vectors[count++] = {const_cast<char*>(piece.data()), piece.size()};
    iovec* next = vectors;
    while (count > 0) {
        ssize_t written = ::writev(fd, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto done = static_cast<std::size_t>(written);
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

} // namespace

MCPRouterOutputWriter::MCPRouterOutputWriter(int fd, std::function<void()> onFailure)
    : fd_(fd), onFailure_(std::move(onFailure)) {}

void MCPRouterOutputWriter::write(const MCPRouterReply& reply) {
    // A result that is text already goes out as it is, not copied into a
    // line of its own.
    std::string head;
    std::string_view result, tail;
    try {
        if (reply.serializedResult) {
            head = reply.textBeforeResult();
            result = reply.serializedResult->view();
            tail = "}\n";
        } else {
            head = reply.line() + '\n';
        }
    } catch (const nlohmann::json::exception&) {
        return; // a reply that cannot be written as JSON is dropped
    }
    // A pipe takes this much at once whenever the client reads at all; a
    // larger reply, or one behind another, may wait for the client, which
    // may be writing to us.
    if (head.size() + result.size() + tail.size() > PIPE_BUF) WaitHandoff::handOff();
    {
        std::unique_lock guard(lock_, std::try_to_lock);
        if (!guard.owns_lock()) {
            WaitHandoff::handOff();
            guard.lock();
        }
        if (failed_) return;
        if (writeAll(fd_, {head, result, tail})) return;
        failed_ = true;
    }
    if (onFailure_) onFailure_();
}

bool MCPRouterOutputWriter::hasFailed() const {
    std::lock_guard guard(lock_);
    return failed_;
}

} // namespace velmo
