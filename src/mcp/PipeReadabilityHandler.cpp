/*
 * Runs a thread that polls two descriptors, the pipe and an eventfd used to wake it, and passes
 * what it reads to the callback. At end of stream it sets a flag under a lock, which waitForEnd
 * waits on. Removal writes to the eventfd, joins the thread and then closes both descriptors.
 */
#include "PipeReadabilityHandler.h"

#include "platform/UserFacingError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace velmo {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

} // namespace

PipeReadabilityHandler::PipeReadabilityHandler(int fd, Callback callback)
    : callback_(std::move(callback)) {
    // Close-on-exec keeps this copy out of programs started later, which could otherwise hold the
    // read end open.
    fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) throw UserFacingError(std::string("Could not watch the pipe: ") + std::strerror(errno));
    wakeFD_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFD_ < 0) {
        // close may overwrite errno, so the eventfd error is kept first.
        int error = errno;
        close(fd_);
        throw UserFacingError(std::string("Could not watch the pipe: ") + std::strerror(error));
    }
    // Started last, once both descriptors are in place for the thread to use.
    thread_ = std::thread([this] { run(); });
}

PipeReadabilityHandler::~PipeReadabilityHandler() {
    remove();
}

void PipeReadabilityHandler::remove() {
    // A second call finds no thread to join and returns, so the destructor may follow an explicit
    // remove.
    if (!thread_.joinable()) return;
    std::uint64_t one = 1;
    // A failed wake-up write cannot happen on an eventfd that is far from
    // its counter limit; the thread would otherwise still end at EOF.
    [[maybe_unused]] ssize_t written = write(wakeFD_, &one, sizeof one);
    // The join must precede the closes: the thread may still be polling or reading these
    // descriptors.
    thread_.join();
    close(fd_);
    close(wakeFD_);
    fd_ = wakeFD_ = -1;
}

bool PipeReadabilityHandler::waitForEnd(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(endLock_);
    // The predicate covers an end reached before the wait began and ignores spurious wake-ups.
    return endReached_.wait_until(guard, deadline, [this] { return ended_; });
}

void PipeReadabilityHandler::markEnded() {
    {
        std::lock_guard guard(endLock_);
        ended_ = true;
    }
    endReached_.notify_all();
}

void PipeReadabilityHandler::run() {
    std::array<char, chunkBytes> buffer;
    std::array<pollfd, 2> watched{pollfd{fd_, POLLIN, 0}, pollfd{wakeFD_, POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake-up is tested before the data, so a removal wins over bytes still waiting in the
        // pipe, and those stay undelivered.
        if (watched[1].revents != 0) return;
        // Testing for any event, not just POLLIN, lets a hang-up without data reach the read that
        // reports the end.
        if (watched[0].revents == 0) continue;
        ssize_t count = read(fd_, buffer.data(), buffer.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) { // end of stream or a broken pipe: nothing more will come
            markEnded();
            return;
        }
        callback_(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
}

} // namespace velmo
