#pragma once

#include <cstddef>

namespace velmo {

// The capacity of a pipe this process made to a child, raised once a
// message larger than it passes, so that such messages cross in a few
// large copies instead of a wake-up of each side for every 64 KiB. Raised
// only as far as the messages need and never past maximumBytes: the kernel
// counts a pipe's capacity (not what it holds) against the user's budget
// of pipe pages, and once that budget is used up every new pipe of the
// user's gets a single page. The kernel refuses a raise that would use it
// up; a refusal leaves the pipe as it is and is not asked again.
class PipeCapacity {
public:
    // The kernel's default limit for an unprivileged process
    // (fs.pipe-max-size), kept for privileged ones too.
    static constexpr std::size_t maximumBytes = 1 << 20;

    // `fd` is either end of the pipe, owned by the caller for as long as
    // this is used.
    explicit PipeCapacity(int fd);

    // Raises the capacity towards the power of two that holds
    // `messageBytes`, up to maximumBytes.
    void makeRoomFor(std::size_t messageBytes);

    // What the pipe holds at once, as far as this knows.
    std::size_t bytes() const { return bytes_; }

private:
    const int fd_;
    std::size_t bytes_ = 0;
    bool refused_ = false;
};

} // namespace velmo
