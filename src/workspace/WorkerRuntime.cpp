#include "workspace/WorkerRuntime.h"

#include "platform/RunningExecutable.h"

#include <mutex>

namespace velmo {

namespace {

struct CachedWorker {
    std::mutex lock;
    std::optional<std::string> path;
};

CachedWorker& cachedWorker() {
    static CachedWorker cached;
    return cached;
}

} // namespace

std::optional<std::string> WorkerRuntime::launcherExecutablePath() {
    CachedWorker& cached = cachedWorker();
    std::lock_guard guard(cached.lock);
    if (cached.path)
        return cached.path;
    if (std::optional<std::filesystem::path> executable = runningExecutable())
        return executable->string();
    return std::nullopt;
}

void WorkerRuntime::recordInstalledWorker(const std::optional<std::filesystem::path>& workerPath) {
    CachedWorker& cached = cachedWorker();
    std::lock_guard guard(cached.lock);
    cached.path = workerPath ? std::optional<std::string>(workerPath->string()) : std::nullopt;
}

} // namespace velmo
