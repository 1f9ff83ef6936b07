#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

struct WorkerInstaller;

// The process-wide answer to "which executable do client entries start?":
// the installed worker copy once a refresh has recorded one, else this
// program itself. Launcher and router entries are written with it.
class WorkerRuntime {
public:
    WorkerRuntime() = delete;

    // The recorded worker copy, else the running executable, else none.
    static std::optional<std::string> launcherExecutablePath();

    // Records the outcome of a worker installation (none when it failed),
    // so later entries point at the installed copy.
    static void recordInstalledWorker(const std::optional<std::filesystem::path>& workerPath);

    // Installs (outside the lock) and records the result.
    static void refresh(const WorkerInstaller& installer);
};

} // namespace velmo
