/*
 * Chooses the executable path that client entries start. recordInstalledWorker stores a path under
 * the lock and launcherExecutablePath reads it under the same lock. While none is stored, the path
 * is derived from the running executable on each call and not kept.
 */
#include "workspace/WorkerRuntime.h"

#include "platform/ResolutionSupport.h"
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
        return uninstalledWorker(*executable).string();
    return std::nullopt;
}

std::filesystem::path WorkerRuntime::uninstalledWorker(const std::filesystem::path& runningExecutable) {
    return workerBeside(runningExecutable).value_or(runningExecutable);
}

std::optional<std::filesystem::path> WorkerRuntime::workerBeside(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    // For "/opt/bin/velmo" this tries "/opt/bin/velmo-worker", then "/opt/libexec/velmo-worker".
    for (const std::filesystem::path& worker : {folder / "velmo-worker", folder.parent_path() / "libexec/velmo-worker"}) {
        if (ResolutionSupport::isExecutableFile(worker))
            return worker;
    }
    return std::nullopt;
}

void WorkerRuntime::recordInstalledWorker(const std::optional<std::filesystem::path>& workerPath) {
    CachedWorker& cached = cachedWorker();
    std::lock_guard guard(cached.lock);
    // None clears an earlier path, so the next lookup goes back to deriving one from the running
    // executable.
    cached.path = workerPath ? std::optional<std::string>(workerPath->string()) : std::nullopt;
}

} // namespace velmo
