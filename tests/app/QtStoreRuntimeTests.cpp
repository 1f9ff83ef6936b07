/*
 * Runs jobs, timers and clocks of the runtime on a real Qt event loop. The test bodies occupy the
 * main thread, so what they post there waits until runUntil processes events; background jobs hand
 * back through postToMain. Jobs write to the test's locals by reference, so each test waits for
 * them before it reads the results.
 */
#include "app/QtStoreRuntime.h"

#include "platform/Dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace velmo {
namespace {

// Runs the event loop until `done` holds or two seconds have passed.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met by the last round of events counts even when the time is
    // up.
    return done();
}

TEST(QtStoreRuntime, MainJobsRunLaterOnTheEventLoopInOrder) {
    QtStoreRuntime runtime;
    EXPECT_TRUE(runtime.isOnMainExecutor());
    std::vector<int> ran;
    runtime.postToMain([&] {
        ran.push_back(1);
        // Queued only while job 1 runs, when job 2 is already waiting, hence 3 comes last.
        runtime.postToMain([&] { ran.push_back(3); });
    });
    runtime.postToMain([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty()) << "a posted job never runs inside postToMain";
    ASSERT_TRUE(runUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(QtStoreRuntime, BackgroundJobsRunOffTheMainThreadAtBothPrioritiesAndComeBack) {
    QtStoreRuntime runtime;
    std::mutex mutex;
    std::vector<bool> offMain;
    int cameBack = 0;
    for (const TaskPriority priority : {TaskPriority::userInitiated, TaskPriority::utility}) {
        runtime.runInBackground(priority, [&] {
            {
                // Both background jobs may append at once. The counter below needs no lock, as
                // only main jobs and the test touch it.
                std::lock_guard lock(mutex);
                offMain.push_back(!runtime.isOnMainExecutor() && QThread::currentThread() != qApp->thread());
            }
            runtime.postToMain([&] {
                EXPECT_TRUE(runtime.isOnMainExecutor());
                ++cameBack;
            });
        });
    }
    ASSERT_TRUE(runUntil([&] { return cameBack == 2; }));
    // Each job appends before it posts back, so two returns mean both entries are there.
    EXPECT_EQ(offMain, (std::vector<bool>{true, true}));
}

TEST(QtStoreRuntime, TimersWaitTheirDelayAndACancelledOneNeverRuns) {
    QtStoreRuntime runtime;
    const auto started = runtime.monotonicNow();
    std::optional<std::chrono::steady_clock::duration> waited;
    bool cancelledRan = false;
    runtime.runOnMainAfter(std::chrono::milliseconds(120), [&] { waited = runtime.monotonicNow() - started; });
    // Due 90 ms before the other timer, so it would have run by the time that one ends the wait.
    runtime.runOnMainAfter(std::chrono::milliseconds(30), [&] { cancelledRan = true; }).cancel();
    ASSERT_TRUE(runUntil([&] { return waited.has_value(); }));
    EXPECT_GE(*waited, std::chrono::milliseconds(115));
    EXPECT_FALSE(cancelledRan);
}

TEST(QtStoreRuntime, TheWallClockIsTheFrozenDesignClock) {
    // The test environment freezes the design clock, as the screenshots do.
    QtStoreRuntime runtime;
    EXPECT_EQ(runtime.wallNow(), Dates::parseISO8601("2025-03-14T09:30:00Z"));
}

// A background job that hands its result to the main executor keeps the
// runtime busy until that hand-over has run; a pending timer does not.
TEST(QtStoreRuntime, IsIdleOnlyOnceEveryPostedAndBackgroundJobHasRun) {
    QtStoreRuntime runtime;
    EXPECT_TRUE(runtime.isIdle());
    runtime.runOnMainAfter(std::chrono::hours(1), [] {});
    EXPECT_TRUE(runtime.isIdle()) << "a timer that is not due is no work";

    // Holds the job back, so that the first idle check cannot come after its end.
    std::atomic<bool> release = false;
    bool handedOver = false;
    runtime.runInBackground(TaskPriority::utility, [&] {
        while (!release) QThread::msleep(1);
        // Keeps the job busy for a while after its release, giving the loop below time to sample a
        // running job.
        QThread::msleep(20);
        runtime.postToMain([&] { handedOver = true; });
    });
    EXPECT_FALSE(runtime.isIdle());
    release = true;
    std::vector<bool> idleBeforeHandOver;
    ASSERT_TRUE(runUntil([&] {
        // The hand-over runs on this same thread, so it cannot slip in between this check and the
        // sample.
        if (!handedOver) idleBeforeHandOver.push_back(runtime.isIdle());
        return handedOver;
    }));
    EXPECT_EQ(std::count(idleBeforeHandOver.begin(), idleBeforeHandOver.end(), true), 0);
    EXPECT_TRUE(runtime.isIdle());
}

TEST(QtStoreRuntime, DestructionWaitsForRunningBackgroundJobs) {
    std::atomic<bool> finished = false;
    {
        QtStoreRuntime runtime;
        runtime.runInBackground(TaskPriority::utility, [&] {
            QThread::msleep(100);
            finished = true;
        });
        // Lets the job start; about 80 ms of its sleep are then left when the runtime is
        // destroyed.
        QThread::msleep(20);
    }
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace velmo
