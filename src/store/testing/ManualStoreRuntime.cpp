/*
 * Jobs and timers only pile up here until the test calls a run method or advance(). Both clocks
 * are computed from one elapsed time, which advance() alone moves. The mutex guards the queues and
 * the clock but is released before a job runs, so a job can post, set timers or read the time.
 */
#include "store/testing/ManualStoreRuntime.h"

#include <stdexcept>

namespace velmo {

ManualStoreRuntime::ManualStoreRuntime(WallTime start) : start_(start) {}

StoreRuntime::WallTime ManualStoreRuntime::defaultStart()
{
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1} + hours{9};
}

void ManualStoreRuntime::postToMain(Job job)
{
    std::lock_guard lock(mutex_);
    mainJobs_.push_back(std::move(job));
}

void ManualStoreRuntime::runInBackground(TaskPriority priority, Job job)
{
    std::lock_guard lock(mutex_);
    backgroundJobs_.emplace_back(priority, std::move(job));
}

CancellationToken ManualStoreRuntime::runOnMainAfter(std::chrono::milliseconds delay, Job job)
{
    CancellationToken token;
    std::lock_guard lock(mutex_);
    // Due times count from the virtual now, so even a zero delay waits for the next advance().
    timers_.emplace(elapsed_ + delay, Timer{std::move(job), token});
    return token;
}

StoreRuntime::MonotonicTime ManualStoreRuntime::monotonicNow() const
{
    std::lock_guard lock(mutex_);
    return MonotonicTime{} + elapsed_;
}

StoreRuntime::WallTime ManualStoreRuntime::wallNow() const
{
    std::lock_guard lock(mutex_);
    return start_ + elapsed_;
}

bool ManualStoreRuntime::isOnMainExecutor() const
{
    std::lock_guard lock(mutex_);
    return !isRunningBackgroundJob_;
}

std::size_t ManualStoreRuntime::runMainUntilIdle()
{
    std::size_t ran = 0;
    while (true) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (mainJobs_.empty())
                return ran;
            job = std::move(mainJobs_.front());
            mainJobs_.pop_front();
        }
        job();
        ++ran;
    }
}

std::size_t ManualStoreRuntime::pendingMainJobCount() const
{
    std::lock_guard lock(mutex_);
    return mainJobs_.size();
}

std::vector<TaskPriority> ManualStoreRuntime::pendingBackgroundPriorities() const
{
    std::lock_guard lock(mutex_);
    std::vector<TaskPriority> priorities;
    for (const auto& [priority, job] : backgroundJobs_)
        priorities.push_back(priority);
    return priorities;
}

std::size_t ManualStoreRuntime::pendingBackgroundJobCount() const
{
    std::lock_guard lock(mutex_);
    return backgroundJobs_.size();
}

void ManualStoreRuntime::runBackgroundJob(std::size_t position)
{
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (position >= backgroundJobs_.size())
            throw std::out_of_range("no background job is waiting at that place");
        job = std::move(backgroundJobs_[position].second);
        // Erasing keeps the order of the rest, so the later jobs each move down one position.
        backgroundJobs_.erase(backgroundJobs_.begin() + static_cast<std::ptrdiff_t>(position));
        // From here until the job returns, isOnMainExecutor() answers false.
        isRunningBackgroundJob_ = true;
    }
    job();
    std::lock_guard lock(mutex_);
    isRunningBackgroundJob_ = false;
}

std::size_t ManualStoreRuntime::runUntilIdle()
{
    std::size_t ran = runMainUntilIdle();
    while (pendingBackgroundJobCount() > 0) {
        runBackgroundJob();
        // Two main jobs, then a background job that posts one more, make 2 + 1 + 1 = 4.
        ran += 1 + runMainUntilIdle();
    }
    return ran;
}

void ManualStoreRuntime::advance(std::chrono::milliseconds duration)
{
    std::chrono::milliseconds end;
    {
        std::lock_guard lock(mutex_);
        // Fixed once, so timers set by the jobs run below fire too if they fall within the
        // stretch. In an advance of 100 ms, a timer at 30 that sets another 50 ms later fires
        // both; one set 80 ms later, due at 110, stays.
        end = elapsed_ + duration;
    }
    while (true) {
        Timer timer;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first > end)
                break;
            // The clock stops at the due time before the job runs, so the job reads that time and
            // its own timers count from it.
            elapsed_ = timers_.begin()->first;
            timer = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
        }
        if (!timer.token.isCancelled())
            postToMain(std::move(timer.job));
        runMainUntilIdle();
    }
    std::lock_guard lock(mutex_);
    // Covers what is left after the last due timer, or the whole stretch if there was none.
    elapsed_ = end;
}

std::size_t ManualStoreRuntime::pendingTimerCount() const
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    // A cancelled timer stays in the map until advance() reaches it, so the map's size would count
    // too many.
    for (const auto& [due, timer] : timers_)
        count += timer.token.isCancelled() ? 0 : 1;
    return count;
}

} // namespace velmo
