#pragma once

#include "store/CancellationToken.h"

#include <chrono>
#include <functional>

namespace velmo {

// How urgent background work is: user-initiated for what the user waits on
// (actions the user started, the discovery scan), utility for refreshes,
// audits, drift checks and follow-up work.
enum class TaskPriority { userInitiated, utility };

// Where the store's work runs. The store lives on the main executor and
// changes its state only there; file, keyring, process and network work
// goes to a background thread at a priority and comes back through
// postToMain. Timers and both clocks come from here as well, so that tests
// can drive time and interleavings by hand.
//
// The windowed application implements this on the Qt event loop and two
// thread pools (QtStoreRuntime); tests use the hand-driven
// ManualStoreRuntime.
class StoreRuntime {
public:
    using Job = std::function<void()>;
    using MonotonicTime = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~StoreRuntime() = default;

    // Queues the job on the main executor, after every job queued before it;
    // it never runs inside this call. Callable from any thread.
    virtual void postToMain(Job job) = 0;

    // Runs the job on a background thread at the priority. Callable from
    // any thread.
    virtual void runInBackground(TaskPriority priority, Job job) = 0;

    // Runs the job on the main executor once `delay` has passed on the
    // monotonic clock, unless the returned token was cancelled by then.
    // Main executor only.
    virtual CancellationToken runOnMainAfter(std::chrono::milliseconds delay, Job job) = 0;

    // The clock for waits and intervals, never set back.
    virtual MonotonicTime monotonicNow() const = 0;
    // The time of day, for what is shown or stored.
    virtual WallTime wallNow() const = 0;

    // True while the caller runs on the main executor.
    virtual bool isOnMainExecutor() const = 0;
};

} // namespace velmo
