#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace velmo {

class MCPRouterCore;

// What stops a router besides the end of its input: SIGTERM and SIGINT,
// and the parent process going away (checked every second, when the router
// has a real parent; the same tick closes idle sessions). It also reaps the
// orphans of the sessions' trees that come to the router, their subreaper,
// and end (SIGCHLD). Runs on a thread of its own over a signalfd and a
// timerfd. The three signals must be blocked in every thread before any is
// created (blockWatchedSignals).
class MCPRouterLifecycle {
public:
    // `wakeReader` makes the reading loop stop.
    MCPRouterLifecycle(std::shared_ptr<MCPRouterCore> core, std::function<void()> wakeReader);
    ~MCPRouterLifecycle();
    MCPRouterLifecycle(const MCPRouterLifecycle&) = delete;
    MCPRouterLifecycle& operator=(const MCPRouterLifecycle&) = delete;

    // Blocks SIGTERM, SIGINT and SIGCHLD in the calling thread, and so in
    // every thread it creates afterwards; children get a clear mask when
    // they start.
    static void blockWatchedSignals();

    void start();
    // The first call shuts the core down and wakes the reader; later calls
    // do nothing. From any thread.
    void beginShutdown();
    // Marks the router as stopping without waking the reader; true for the
    // first stop request.
    bool markShuttingDown();
    bool isShuttingDown() const;
    // Ends the thread; idempotent.
    void stop();

private:
    void watch();
    bool parentIsGone() const;

    const std::shared_ptr<MCPRouterCore> core_;
    const std::function<void()> wakeReader_;
    const pid_t initialParentPID_;
    mutable std::mutex lock_;
    bool shuttingDown_ = false;
    int signalFD_ = -1;
    int timerFD_ = -1;
    int stopFD_ = -1;
    std::thread thread_;
};

} // namespace velmo
