#pragma once

#include "store/StoreRuntime.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace velmo {

// A runtime that tests drive by hand on their own thread: main jobs run
// only when the test runs the main queue, background jobs only when the test
// picks one (in any order, to make interleavings exact), and time moves only
// when the test advances the virtual clock. The test's thread counts as the
// main executor except while it runs a background job.
class ManualStoreRuntime final : public StoreRuntime {
public:
    // The wall clock starts at 2026-01-01T09:00:00Z unless told otherwise.
    explicit ManualStoreRuntime(WallTime start = defaultStart());

    static WallTime defaultStart();

    void postToMain(Job job) override;
    void runInBackground(TaskPriority priority, Job job) override;
    CancellationToken runOnMainAfter(std::chrono::milliseconds delay, Job job) override;
    MonotonicTime monotonicNow() const override;
    WallTime wallNow() const override;
    bool isOnMainExecutor() const override;

    // Runs main jobs, also those queued meanwhile, until none is left; how
    // many ran.
    std::size_t runMainUntilIdle();
    std::size_t pendingMainJobCount() const;

    // The priorities of the waiting background jobs, oldest first.
    std::vector<TaskPriority> pendingBackgroundPriorities() const;
    std::size_t pendingBackgroundJobCount() const;
    // Runs the background job at that place of the waiting ones (0: the
    // oldest). Throws std::out_of_range when there is none.
    void runBackgroundJob(std::size_t position = 0);

    // Main until idle, then the oldest background job, and again, until both
    // are empty; timers do not fire. How many jobs ran.
    std::size_t runUntilIdle();

    // Moves both clocks on; each timer that comes due fires at its time, in
    // order, and the main queue runs until idle after each.
    void advance(std::chrono::milliseconds duration);
    // Timers that are neither fired nor cancelled.
    std::size_t pendingTimerCount() const;

private:
    struct Timer {
        Job job;
        CancellationToken token;
    };

    mutable std::mutex mutex_;
    std::deque<Job> mainJobs_;
    std::deque<std::pair<TaskPriority, Job>> backgroundJobs_;
    std::multimap<std::chrono::milliseconds, Timer> timers_; // by due time since the start
    std::chrono::milliseconds elapsed_{0};
    WallTime start_;
    bool isRunningBackgroundJob_ = false;
};

} // namespace velmo
