#pragma once

#include "store/StoreRuntime.h"

#include <QObject>
#include <QThreadPool>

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

private:
    // Lives on the main thread: queued calls to it run on the event loop.
    QObject mainContext_;
    QThreadPool userInitiated_;
    QThreadPool utility_;
};

} // namespace velmo
