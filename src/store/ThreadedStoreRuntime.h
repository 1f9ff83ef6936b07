#pragma once

#include "store/BackgroundThreadPool.h"
#include "store/StoreRuntime.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace velmo {

// The store's runtime on plain threads: one pool per priority (utility
// threads run at a lower scheduling priority) and a main queue that the
// thread which created the runtime drains, with runMainJobs or
// runMainJobsUntil. Timers wait on a thread of their own and run their job
// through the main queue.
class ThreadedStoreRuntime final : public StoreRuntime {
public:
    struct Limits {
        std::size_t userInitiatedThreads = 8;
        std::size_t utilityThreads = 4;
        int utilityNiceness = 10;
    };

    ThreadedStoreRuntime();
    explicit ThreadedStoreRuntime(Limits limits);
    // Stops the timers, then waits for the running background jobs.
    ~ThreadedStoreRuntime() override;

    void postToMain(Job job) override;
    void runInBackground(TaskPriority priority, Job job) override;
    CancellationToken runOnMainAfter(std::chrono::milliseconds delay, Job job) override;
    MonotonicTime monotonicNow() const override;
    WallTime wallNow() const override;
    bool isOnMainExecutor() const override;

    // On the main thread: runs the jobs queued so far and those they queue,
    // until the queue is empty. How many ran.
    std::size_t runMainJobs();
    // On the main thread: runs main jobs as they arrive until `done` holds
    // (checked after each job and at the start) or the timeout has passed.
    // Whether `done` held.
    bool runMainJobsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    struct Timer {
        Job job;
        CancellationToken token;
    };

    void runTimers();
    // The oldest job of the main queue, waiting for one until `deadline`;
    // without a deadline it does not wait. None: the queue stayed empty.
    std::optional<Job> takeMainJob(std::optional<MonotonicTime> deadline);

    const std::thread::id mainThread_;
    std::mutex mainMutex_;
    std::condition_variable mainJobArrived_;
    std::deque<Job> mainJobs_;

    std::mutex timerMutex_;
    std::condition_variable timersChanged_;
    std::multimap<MonotonicTime, Timer> timers_;
    bool timersStopping_ = false;

    BackgroundThreadPool userInitiated_;
    BackgroundThreadPool utility_;
    std::thread timerThread_;
};

} // namespace velmo
