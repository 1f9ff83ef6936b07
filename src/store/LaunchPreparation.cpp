#include "store/LaunchPreparation.h"

#include "mcp/LoginShellPATH.h"
#include "router/WorkerInstaller.h"
#include "router/WorkerRuntime.h"

namespace velmo {

SystemLaunchPreparation::SystemLaunchPreparation(std::filesystem::path workspaceRoot)
    : workspaceRoot_(std::move(workspaceRoot))
{
}

void SystemLaunchPreparation::refreshWorker()
{
    WorkerInstaller installer;
    installer.directoryURL = workspaceRoot_ / "bin";
    WorkerRuntime::refresh(installer);
}

void SystemLaunchPreparation::warmLoginShellPATH()
{
    (void)LoginShellPATH::cached();
}

} // namespace velmo
