/*
 * Hands out turns by ticket: a Turn queues its number, waits until it is at the front and leaves
 * the queue when destroyed, even if the operation threw. The mutex guards the tickets, not the
 * engine, which belongs to the front ticket.
 */
#include "libraries/PageEngineQueue.h"

#include "libraries/CatalogClock.h"

#include <algorithm>

namespace velmo {

PageEngineQueue::PageEngineQueue(std::unique_ptr<PageEngine> engine) : engine_(std::move(engine)) {}

PageEngineQueue::~PageEngineQueue() { engine_->close(); }

std::size_t PageEngineQueue::operationCount() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

PageEngineQueue::Turn::Turn(PageEngineQueue& queue, const std::function<bool()>& isCancelled) : queue_(queue) {
    std::unique_lock lock(queue.mutex_);
    const std::uint64_t ticket = queue.nextTicket_++;
    queue.waiting_.push_back(ticket);
    while (queue.waiting_.front() != ticket) {
        if (isCancelled && isCancelled()) {
            // No destructor runs for a constructor that throws, so the ticket must come out here,
            // or everyone behind it would wait forever.
            queue.waiting_.erase(std::find(queue.waiting_.begin(), queue.waiting_.end(), ticket));
            queue.changed_.notify_all();
            CatalogClock::throwIfCancelled(isCancelled);
        }
        queue.changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
}

PageEngineQueue::Turn::~Turn() {
    bool isLast = false;
    {
        const std::lock_guard lock(queue_.mutex_);
        isLast = queue_.waiting_.size() == 1;
    }
    // Still at the front while closing, so an operation that arrives
    // meanwhile waits and then starts a fresh browser.
    if (isLast) queue_.engine_->close();
    const std::lock_guard lock(queue_.mutex_);
    queue_.waiting_.pop_front();
    queue_.changed_.notify_all();
}

} // namespace velmo
