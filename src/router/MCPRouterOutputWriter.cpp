#include "router/MCPRouterOutputWriter.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace velmo {

namespace {

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

MCPRouterOutputWriter::MCPRouterOutputWriter(int fd, std::function<void()> onFailure)
    : fd_(fd), onFailure_(std::move(onFailure)) {}

void MCPRouterOutputWriter::write(const MCPRouterReply& reply) {
    std::string line;
    try {
        line = reply.line();
    } catch (const nlohmann::json::exception&) {
        return; // a reply that cannot be written as JSON is dropped
    }
    line += '\n';
    {
        std::lock_guard guard(lock_);
        if (failed_) return;
        if (writeAll(fd_, line)) return;
        failed_ = true;
    }
    if (onFailure_) onFailure_();
}

bool MCPRouterOutputWriter::hasFailed() const {
    std::lock_guard guard(lock_);
    return failed_;
}

} // namespace velmo
