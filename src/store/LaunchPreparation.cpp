/*
 * Passes each start-up task on to the class that does it, keeping only the workspace root, from
 * which the worker's bin folder is derived.
 */
#include "store/LaunchPreparation.h"

#include "platform/LoginShellPATH.h"
#include "router/WorkerInstaller.h"

namespace velmo {

SystemLaunchPreparation::SystemLaunchPreparation(std::filesystem::path workspaceRoot)
    : workspaceRoot_(std::move(workspaceRoot))
{
}

void SystemLaunchPreparation::refreshWorker()
{
    WorkerInstaller installer;
    installer.directoryURL = workspaceRoot_ / "bin";
    installer.refreshWorkerRuntime();
}

void SystemLaunchPreparation::warmLoginShellPATH()
{
    (void)LoginShellPATH::cached();
}

} // namespace velmo
