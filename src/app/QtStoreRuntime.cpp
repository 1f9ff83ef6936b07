/*
 * Runs the store's jobs on the Qt event loop and two thread pools, and counts those posted or
 * started in the background so that isIdle can tell when none is left.
 */
#include "app/QtStoreRuntime.h"

#include "ui/design/DesignClock.h"

#include <QThread>
#include <QTimer>

namespace velmo {

QtStoreRuntime::QtStoreRuntime() {
    userInitiated_.setMaxThreadCount(8);
    utility_.setMaxThreadCount(4);
    utility_.setThreadPriority(QThread::LowPriority);
}

QtStoreRuntime::~QtStoreRuntime() {
    // Both queues are emptied before either wait, so no queued utility job starts while the first
    // pool finishes.
    userInitiated_.clear();
    utility_.clear();
    userInitiated_.waitForDone();
    utility_.waitForDone();
}

void QtStoreRuntime::postToMain(Job job) {
    QMetaObject::invokeMethod(&mainContext_, counted(std::move(job)), Qt::QueuedConnection);
}

void QtStoreRuntime::runInBackground(TaskPriority priority, Job job) {
    QThreadPool& pool = priority == TaskPriority::userInitiated ? userInitiated_ : utility_;
    pool.start(counted(std::move(job)));
}

CancellationToken QtStoreRuntime::runOnMainAfter(std::chrono::milliseconds delay, Job job) {
    CancellationToken token;
    // Cancelling does not stop the timer; the token is checked when it comes due, and the job is
    // then skipped.
    QTimer::singleShot(delay, Qt::PreciseTimer, &mainContext_, [token, job = std::move(job)] {
        if (!token.isCancelled()) job();
    });
    return token;
}

StoreRuntime::MonotonicTime QtStoreRuntime::monotonicNow() const { return std::chrono::steady_clock::now(); }

StoreRuntime::WallTime QtStoreRuntime::wallNow() const { return DesignClock::now(); }

bool QtStoreRuntime::isIdle() const { return outstandingJobs_.load() == 0; }

// The count rises at posting, not at the start of the run. A job that posts another raises it to 2
// before its own end lowers it to 1, so a chain of jobs never looks idle in between.
StoreRuntime::Job QtStoreRuntime::counted(Job job) {
    ++outstandingJobs_;
    // Ends the count also when the job throws.
    struct Finished {
        std::atomic<int>& outstanding;
        ~Finished() { --outstanding; }
    };
    return [this, job = std::move(job)] {
        const Finished finished{outstandingJobs_};
        job();
    };
}

bool QtStoreRuntime::isOnMainExecutor() const { return QThread::currentThread() == mainContext_.thread(); }

} // namespace velmo
