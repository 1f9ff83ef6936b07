#pragma once

#include <filesystem>

namespace velmo {

// Start-up work that prepares for starting servers and reports nothing
// back: the worker copy that client entries run, and the first read of the
// login shell's PATH. A port so that tests record it instead of installing
// a worker or starting the user's shell.
class LaunchPreparation {
public:
    virtual ~LaunchPreparation() = default;

    // Installs or refreshes the worker copy and records where it is for the
    // entries written later. Blocks; the store calls it on a background job.
    virtual void refreshWorker() = 0;
    // Starts the one background read of the login shell's PATH, so that
    // command resolution later finds it cached. Never blocks.
    virtual void warmLoginShellPATH() = 0;
};

// The real preparation: the worker copy under <workspace root>/bin and the
// process-wide login-shell PATH cache.
class SystemLaunchPreparation final : public LaunchPreparation {
public:
    explicit SystemLaunchPreparation(std::filesystem::path workspaceRoot);

    void refreshWorker() override;
    void warmLoginShellPATH() override;

private:
    std::filesystem::path workspaceRoot_;
};

} // namespace velmo
