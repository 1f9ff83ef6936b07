#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmo {

// One process as /proc describes it.
struct RunningProcess {
    pid_t processID = 0;
    pid_t parentProcessID = 0;
    uid_t user = 0; // the real user
    // The program it runs, as the kernel names it; empty when it cannot be
    // read (a process of another user, a zombie). A program replaced on disk
    // since it started is named by its path, without " (deleted)".
    std::filesystem::path executable;
    std::uint64_t startTime = 0; // clock ticks after boot
    bool isZombie = false;

    bool operator==(const RunningProcess&) const = default;
};

// The processes of this system, read from /proc (or a folder laid out like
// it, for tests). A process that ends while it is read is left out; nothing
// here fails.
namespace ProcessTable {

std::vector<RunningProcess> list(const std::filesystem::path& procRoot = "/proc");
// One small file of /proc with plain reads: a process may vanish while its
// file is read, which reads as none (or as what was read so far), never as
// an error.
std::optional<std::string> readProcessFile(const std::filesystem::path& file);
std::optional<RunningProcess> process(pid_t processID, const std::filesystem::path& procRoot = "/proc");

} // namespace ProcessTable
} // namespace velmo
