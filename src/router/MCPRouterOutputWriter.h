#pragma once

#include "router/MCPRouterReply.h"

#include <functional>
#include <mutex>

namespace velmo {

// The router's standard output: one compact JSON object per line, whole
// lines only, from any thread. The first failed write (the client closed
// its end) stops all further output and calls `onFailure` once; nothing is
// ever reported to the writer's callers.
class MCPRouterOutputWriter {
public:
    MCPRouterOutputWriter(int fd, std::function<void()> onFailure);

    void write(const MCPRouterReply& reply);
    bool hasFailed() const;

private:
    const int fd_;
    const std::function<void()> onFailure_;
    mutable std::mutex lock_;
    bool failed_ = false;
};

} // namespace velmo
