/*
 * Reads the link /proc/self/exe and turns an error into none instead of an exception.
 */
#include "platform/RunningExecutable.h"

namespace velmo {

std::optional<std::filesystem::path> runningExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::nullopt;
    return executable;
}

} // namespace velmo
