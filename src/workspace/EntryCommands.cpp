/*
 * Pairs the worker's launcher path with a runtime resolver for the given home folder.
 */
#include "workspace/EntryCommands.h"

#include "workspace/WorkerRuntime.h"

namespace velmo {

EntryCommands EntryCommands::current(const std::filesystem::path& home) {
    return {WorkerRuntime::launcherExecutablePath(), RuntimeResolver::forHome(home)};
}

} // namespace velmo
