#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo {

// Threads for blocking background work (file, keyring, process and network
// calls). A thread is started when a job arrives and no thread is idle, up
// to the limit; more jobs wait in order. Each thread lowers its scheduling
// priority by `niceness` (0: the process's own).
class BackgroundThreadPool {
public:
    BackgroundThreadPool(std::size_t maximumThreads, int niceness);
    // Waits for the running jobs; jobs still waiting are dropped.
    ~BackgroundThreadPool();
    BackgroundThreadPool(const BackgroundThreadPool&) = delete;
    BackgroundThreadPool& operator=(const BackgroundThreadPool&) = delete;

    void submit(std::function<void()> job);

private:
    void work();

    const std::size_t maximumThreads_;
    const int niceness_;
    std::mutex mutex_;
    std::condition_variable jobsArrived_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idleThreads_ = 0;
    bool isStopping_ = false;
};

} // namespace velmo
