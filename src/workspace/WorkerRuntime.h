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

    // The recorded worker copy, else the worker shipped beside the running
    // executable, else the running executable, else none. The windowed
    // program is never what entries start while a worker is shipped with it,
    // even before its copy is installed.
    static std::optional<std::string> launcherExecutablePath();

    // What entries start when no copy is recorded and `runningExecutable`
    // runs: the worker shipped beside it, else the program itself.
    static std::filesystem::path uninstalledWorker(const std::filesystem::path& runningExecutable);
    // The executable "velmo-worker" beside `executable` (the build tree),
    // else in the libexec folder beside its folder (bin/velmo installed).
    static std::optional<std::filesystem::path> workerBeside(const std::filesystem::path& executable);

    // Records the outcome of a worker installation (none when it failed),
    // so later entries point at the installed copy.
    static void recordInstalledWorker(const std::optional<std::filesystem::path>& workerPath);
};

} // namespace velmo
