#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace velmo {

// Delivers the bytes of a pipe's read end to a callback, chunk by chunk, as
// they arrive, on a thread of its own. It watches a duplicate of the
// descriptor, so the owner of the original may close it at any time; the end
// of the stream is not reported (the callback simply stops being called).
class PipeReadabilityHandler {
public:
    using Callback = std::function<void(std::string_view chunk)>;

    // Throws UserFacingError when the descriptor cannot be watched.
    PipeReadabilityHandler(int fd, Callback callback);
    // Removes the handler: after this returns the callback runs no more.
    ~PipeReadabilityHandler();
    PipeReadabilityHandler(const PipeReadabilityHandler&) = delete;
    PipeReadabilityHandler& operator=(const PipeReadabilityHandler&) = delete;

    // The same as destruction, for owners that keep the object around.
    // Must not be called from inside the callback.
    void remove();

    // Waits until the writers have closed the pipe and everything before
    // that has been delivered, or until `deadline`; true when the end came.
    // A child that has exited may leave its last output unread for a moment.
    bool waitForEnd(std::chrono::steady_clock::time_point deadline);

private:
    void run();
    void markEnded();

    int fd_ = -1;
    int wakeFD_ = -1;
    Callback callback_;
    std::mutex endLock_;
    std::condition_variable endReached_;
    bool ended_ = false;
    std::thread thread_;
};

} // namespace velmo
