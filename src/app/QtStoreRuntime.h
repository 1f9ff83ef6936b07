#pragma once

#include "store/StoreRuntime.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace velmo {

// The store's runtime in the windowed application: the main executor is
// the Qt event loop of the thread that made it, background work runs on
// two thread pools, one per priority (utility threads at low priority), and
// timers are Qt timers. The wall clock is the design clock, so a frozen
// clock (VELMO_FROZEN_CLOCK) holds for the store's times too.
class QtStoreRuntime final : public StoreRuntime {
public:
    QtStoreRuntime();
    // Waits for the running background jobs; queued ones are dropped.
    ~QtStoreRuntime() override;

    void postToMain(Job job) override;
    void runInBackground(TaskPriority priority, Job job) override;
    CancellationToken runOnMainAfter(std::chrono::milliseconds delay, Job job) override;
    MonotonicTime monotonicNow() const override;
    WallTime wallNow() const override;
    bool isOnMainExecutor() const override;

    // Whether no job is waiting or running: none posted to the main executor
    // that has not run yet, none in the background. Timers that have not come
    // due do not count. What a caller that must see the store settle (the
    // screenshot tour after the start-up) waits for.
    bool isIdle() const;

private:
    // Counts one job from its posting to its end.
    Job counted(Job job);

    std::atomic<int> outstandingJobs_{0};
    // Lives on the main thread: queued calls to it run on the event loop.
    QObject mainContext_;
    QThreadPool userInitiated_;
    QThreadPool utility_;
};

} // namespace velmo
