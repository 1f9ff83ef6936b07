#include "store/BackgroundThreadPool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace velmo {

BackgroundThreadPool::BackgroundThreadPool(std::size_t maximumThreads, int niceness)
    : maximumThreads_(maximumThreads), niceness_(niceness)
{
}

BackgroundThreadPool::~BackgroundThreadPool()
{
    {
        std::lock_guard lock(mutex_);
        isStopping_ = true;
        jobs_.clear();
    }
    jobsArrived_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void BackgroundThreadPool::submit(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (isStopping_)
            return;
        jobs_.push_back(std::move(job));
        if (idleThreads_ < jobs_.size() && threads_.size() < maximumThreads_)
            threads_.emplace_back([this] { work(); });
    }
    jobsArrived_.notify_one();
}

void BackgroundThreadPool::work()
{
    // On Linux the nice value belongs to the thread; a failure only leaves
    // the thread at the process's priority.
    if (niceness_ != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + niceness_);
    std::unique_lock lock(mutex_);
    while (true) {
        ++idleThreads_;
        jobsArrived_.wait(lock, [this] { return isStopping_ || !jobs_.empty(); });
        --idleThreads_;
        if (isStopping_)
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what the job holds goes before the thread waits again
        lock.lock();
    }
}

} // namespace velmo
