/*
 * Asks the kernel for a pipe's capacity, then raises it on demand until a refusal or the maximum
 * ends the attempts.
 */
#include "mcp/PipeCapacity.h"

#include <algorithm>
#include <bit>
#include <fcntl.h>

namespace velmo {

PipeCapacity::PipeCapacity(int fd) : fd_(fd) {
    const int bytes = ::fcntl(fd, F_GETPIPE_SZ);
    if (bytes > 0) {
        bytes_ = static_cast<std::size_t>(bytes);
    } else {
        refused_ = true; // not a pipe
    }
}

void PipeCapacity::makeRoomFor(std::size_t messageBytes) {
    if (refused_ || messageBytes <= bytes_ || bytes_ >= maximumBytes) return;
    // Capping comes before rounding, so the result never passes maximumBytes: 100000 becomes
    // 131072, and 3000000 becomes 1048576.
    const std::size_t wanted = std::bit_ceil(std::min(messageBytes, maximumBytes));
    const int granted = ::fcntl(fd_, F_SETPIPE_SZ, static_cast<int>(wanted));
    if (granted > 0) {
        bytes_ = static_cast<std::size_t>(granted);
    } else {
        refused_ = true; // EPERM: over the limit or the user's budget
    }
}

} // namespace velmo
