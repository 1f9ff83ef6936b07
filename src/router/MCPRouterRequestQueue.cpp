#include "router/MCPRouterRequestQueue.h"

namespace velmo {

MCPRouterRequestQueue::MCPRouterRequestQueue(std::size_t workers) {
    for (std::size_t index = 0; index < workers; ++index) workers_.emplace_back([this] { work(); });
}

MCPRouterRequestQueue::~MCPRouterRequestQueue() {
    finish();
}

bool MCPRouterRequestQueue::tryAdmit(std::function<void()> work) {
    if (!admission_.try_acquire()) return false;
    {
        std::lock_guard guard(lock_);
        items_.push_back(std::move(work));
    }
    queued_.notify_one();
    return true;
}

void MCPRouterRequestQueue::finish() {
    {
        std::lock_guard guard(lock_);
        finishing_ = true;
    }
    queued_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
}

void MCPRouterRequestQueue::work() {
    for (;;) {
        std::function<void()> item;
        {
            std::unique_lock guard(lock_);
            queued_.wait(guard, [this] { return finishing_ || !items_.empty(); });
            if (items_.empty()) return;
            item = std::move(items_.front());
            items_.pop_front();
        }
        try {
            item();
        } catch (...) {
            // One request's failure is never the router's end.
        }
        admission_.release();
    }
}

} // namespace velmo
