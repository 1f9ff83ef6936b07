#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace velmo {

// The router's request workers: a fixed pool of threads, so at most that
// many requests are handled at once, and a bound on the requests admitted
// and not yet finished, so a flood is refused at once instead of queued
// without end. The threads live until finish(), which matters: children a
// worker starts are tied to that thread's life (PR_SET_PDEATHSIG).
class MCPRouterRequestQueue {
public:
    static constexpr std::ptrdiff_t maximumAdmitted = 64;

    explicit MCPRouterRequestQueue(std::size_t workers);
    ~MCPRouterRequestQueue();
    MCPRouterRequestQueue(const MCPRouterRequestQueue&) = delete;
    MCPRouterRequestQueue& operator=(const MCPRouterRequestQueue&) = delete;

    // Queues the work unless maximumAdmitted items are unfinished; never waits.
    bool tryAdmit(std::function<void()> work);
    // Runs what is queued, then stops and joins the workers.
    void finish();

private:
    void work();

    std::counting_semaphore<maximumAdmitted> admission_{maximumAdmitted};
    std::mutex lock_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> items_;
    bool finishing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace velmo
