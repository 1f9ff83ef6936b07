#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// The processes a server started, so that stopping a server stops all of
// them, also those that left its process group.
namespace velmo::MCPProcessTree {

// Every descendant of `root` once, depth first, read from the process table
// under `procRoot`. Empty when the table cannot be read; never fails.
std::vector<pid_t> descendants(pid_t root, const std::filesystem::path& procRoot = "/proc");

// The walk itself over (process, parent) pairs in table order.
std::vector<pid_t> descendants(pid_t root, const std::vector<std::pair<pid_t, pid_t>>& processAndParent);

// True while a process with this id exists and has not yet exited (a
// zombie waiting to be reaped counts as gone). A process we may not signal
// still exists.
bool isAlive(pid_t pid, const std::filesystem::path& procRoot = "/proc");

// Those of the processes whose environment holds `entry` ("NAME=value")
// as it was when they started, from their files under `procRoot`.
std::vector<pid_t> carrying(const std::vector<pid_t>& processes, std::string_view entry,
                            const std::filesystem::path& procRoot = "/proc");

// Sends `signal` to each process, gives them until `grace` has passed and
// KILLs those still alive.
void stop(const std::vector<pid_t>& processes, int signal,
          std::chrono::milliseconds grace = std::chrono::seconds(1));

// Waits until none of the processes is alive or the deadline has passed,
// looking often at first and then less often, and KILLs those still alive.
// For processes already asked to stop.
void killSurvivorsAt(const std::vector<pid_t>& processes, std::chrono::steady_clock::time_point deadline);

} // namespace velmo::MCPProcessTree
