#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// The process-wide answer to "which executable do client entries start?":
// the installed worker copy once the installer has recorded one, else this
// program itself. The top-level caller asks it and hands the answer to the
// services that write launcher and router entries.
class WorkerRuntime {
public:
    WorkerRuntime() = delete;

    // The recorded worker copy, else the running executable, else none.
    static std::optional<std::string> launcherExecutablePath();

    // Records the outcome of a worker installation (none when it failed),
    // so later entries point at the installed copy.
    static void recordInstalledWorker(const std::optional<std::filesystem::path>& workerPath);
};

} // namespace velmo
