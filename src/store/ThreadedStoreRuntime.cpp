/*
 * Jobs take three routes here. Main jobs wait in a locked queue until the creating thread drains
 * it, background jobs go straight to the pool of their priority, and delayed jobs sit in a map
 * sorted by due time that a dedicated thread watches. That thread runs no job itself: it moves a
 * due one to the main queue, so a timer's job starts only when that queue is next drained. Neither
 * mutex is held while a main job runs.
 */
#include "store/ThreadedStoreRuntime.h"

namespace velmo {

ThreadedStoreRuntime::ThreadedStoreRuntime() : ThreadedStoreRuntime(Limits{}) {}

// timerThread_ is declared last, so the mutex, the map and the stop flag its loop uses exist
// before it starts.
ThreadedStoreRuntime::ThreadedStoreRuntime(Limits limits)
    : mainThread_(std::this_thread::get_id()),
      userInitiated_(limits.userInitiatedThreads, 0),
      utility_(limits.utilityThreads, limits.utilityNiceness),
      timerThread_([this] { runTimers(); })
{
}

ThreadedStoreRuntime::~ThreadedStoreRuntime()
{
    {
        // Set under the lock, so the timer thread cannot miss it between testing the flag and
        // going to sleep. Timers still waiting are dropped unrun.
        std::lock_guard lock(timerMutex_);
        timersStopping_ = true;
    }
    timersChanged_.notify_all();
    timerThread_.join();
    // The pools go next (members are destroyed in reverse order), while the
    // main queue their last jobs post to still exists.
}

void ThreadedStoreRuntime::postToMain(Job job)
{
    {
        std::lock_guard lock(mainMutex_);
        mainJobs_.push_back(std::move(job));
    }
    mainJobArrived_.notify_one();
}

void ThreadedStoreRuntime::runInBackground(TaskPriority priority, Job job)
{
    switch (priority) {
    case TaskPriority::userInitiated:
        userInitiated_.submit(std::move(job));
        return;
    case TaskPriority::utility:
        utility_.submit(std::move(job));
        return;
    }
}

CancellationToken ThreadedStoreRuntime::runOnMainAfter(std::chrono::milliseconds delay, Job job)
{
    CancellationToken token;
    {
        std::lock_guard lock(timerMutex_);
        timers_.emplace(monotonicNow() + delay, Timer{std::move(job), token});
    }
    // The new timer may be due before the one the thread sleeps for: with one 500 ms away, a 100
    // ms timer must cut that sleep short.
    timersChanged_.notify_one();
    return token;
}

StoreRuntime::MonotonicTime ThreadedStoreRuntime::monotonicNow() const
{
    return std::chrono::steady_clock::now();
}

StoreRuntime::WallTime ThreadedStoreRuntime::wallNow() const
{
    return std::chrono::system_clock::now();
}

bool ThreadedStoreRuntime::isOnMainExecutor() const
{
    return std::this_thread::get_id() == mainThread_;
}

std::optional<StoreRuntime::Job> ThreadedStoreRuntime::takeMainJob(std::optional<MonotonicTime> deadline)
{
    std::unique_lock lock(mainMutex_);
    const auto arrived = [this] { return !mainJobs_.empty(); };
    // The predicate is tested before sleeping and after each wake-up, so a spurious one does no
    // harm.
    if (deadline ? !mainJobArrived_.wait_until(lock, *deadline, arrived) : !arrived())
        return std::nullopt;
    // Moved out so that the lock is released before the caller runs it; the job may then post to
    // the main queue itself.
    Job job = std::move(mainJobs_.front());
    mainJobs_.pop_front();
    return job;
}

std::size_t ThreadedStoreRuntime::runMainJobs()
{
    std::size_t ran = 0;
    while (auto job = takeMainJob(std::nullopt)) {
        (*job)();
        ++ran;
    }
    return ran;
}

bool ThreadedStoreRuntime::runMainJobsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = monotonicNow() + timeout;
    while (!done()) {
        auto job = takeMainJob(deadline);
        if (!job)
            return done();
        (*job)();
    }
    return true;
}

void ThreadedStoreRuntime::runTimers()
{
    std::unique_lock lock(timerMutex_);
    while (!timersStopping_) {
        if (timers_.empty()) {
            timersChanged_.wait(lock);
            continue;
        }
        const auto due = timers_.begin()->first;
        if (monotonicNow() < due) {
            // Start over after waking: an earlier timer may have come in, or the runtime may be
            // stopping.
            timersChanged_.wait_until(lock, due);
            continue;
        }
        auto timer = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        if (timer.token.isCancelled())
            continue;
        // Cancelled between now and its turn on the main queue: still skipped.
        postToMain([timer = std::move(timer)] {
            if (!timer.token.isCancelled())
                timer.job();
        });
    }
}

} // namespace velmo
