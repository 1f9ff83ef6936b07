/*
 * Lets a fixed set of threads take turns at reading and handling. The queue and its flags are
 * guarded by lock_, which is released while the reader or a request runs. A thread in work()
 * prefers a queued request to reading, and a request just read is run on the spot or queued.
 * Wake-ups go in a chain, each step waking at most one more thread through passOnWork(). finish()
 * joins the threads, so it must not be called from one of them.
 */
#include "router/MCPRouterRequestQueue.h"

#include "platform/WaitHandoff.h"

#include <optional>

namespace velmo {

MCPRouterRequestQueue::MCPRouterRequestQueue(std::size_t running) : running_(running) {}

MCPRouterRequestQueue::~MCPRouterRequestQueue() {
    finish();
}

void MCPRouterRequestQueue::start(Reader reader) {
    reader_ = std::move(reader);
    for (std::size_t index = 0; index <= running_; ++index) threads_.emplace_back([this] { work(); });
}

bool MCPRouterRequestQueue::tryAdmit() {
    // The place is given back in handle(), so each request the reader returns must have taken one.
    return admission_.try_acquire();
}

void MCPRouterRequestQueue::waitForEndOfInput() {
    std::unique_lock guard(lock_);
    ended_.wait(guard, [this] { return inputEnded_; });
}

void MCPRouterRequestQueue::finish() {
    {
        std::lock_guard guard(lock_);
        // No new read begins from here on; requests already queued still run.
        finishing_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
}

bool MCPRouterRequestQueue::canHandle() const {
    return !items_.empty() && handling_ < running_;
}

bool MCPRouterRequestQueue::canRead() const {
    return !reading_ && !inputEnded_ && !finishing_;
}

bool MCPRouterRequestQueue::isDone() const {
    return finishing_ && items_.empty();
}

// Told after the lock is released, so that the thread woken does not at once
// wait for the lock that its waker still holds.
void MCPRouterRequestQueue::passOnWork(std::unique_lock<std::mutex>& guard) {
    const bool wake = canHandle() || canRead() || isDone();
    guard.unlock();
    if (wake) changed_.notify_one();
}

void MCPRouterRequestQueue::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return canHandle() || canRead() || isDone(); });
        if (canHandle()) {
            auto item = std::move(items_.front());
            items_.pop_front();
            handle(guard, std::move(item));
            continue;
        }
        if (!canRead()) {
            passOnWork(guard); // the next thread ends too
            return;
        }
        // Set before the lock is released, so that no second thread starts reading.
        reading_ = true;
        passOnWork(guard);
        Read read = reader_();
        guard.lock();
        reading_ = false;
        if (!read.work) {
            inputEnded_ = true;
            ended_.notify_all();
        } else if (items_.empty() && handling_ < running_) {
            handle(guard, std::move(read.work), read.inputFD); // another thread reads meanwhile
        } else {
            items_.push_back(std::move(read.work)); // and read on
        }
    }
}

void MCPRouterRequestQueue::handle(std::unique_lock<std::mutex>& guard, std::function<void()> work, int inputFD) {
    ++handling_;
    if (inputFD < 0) {
        passOnWork(guard);
    } else {
        // Nobody is woken yet: if the work never waits, this thread goes back to work() and can
        // read on itself.
        guard.unlock();
    }
    try {
        std::optional<WaitHandoff> handoff;
        if (inputFD >= 0)
            handoff.emplace(inputFD, [this] {
                std::unique_lock relocked(lock_);
                passOnWork(relocked);
            });
        work();
    } catch (...) {
        // One request's failure is never the router's end.
    }
    work = nullptr; // the request's state goes before its place is given back
    admission_.release();
    guard.lock();
    --handling_;
}

} // namespace velmo
