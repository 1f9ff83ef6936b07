#pragma once

#include <chrono>
#include <optional>

namespace velmo {

// The progress mark of a client row: "working" from the press of Connect or
// Sync until the store's busy flag falls, then "complete" for 0.9 s on the
// monotonic clock, then gone. The complete mark is earned: when the work
// ended in a failure (the store shows an error), the mark goes at once.
// Only changes of the flag count; a fall while nothing runs, or while the
// mark is complete, is ignored.
class ClientRowPhase {
public:
    enum class Phase { absent, working, complete };
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds completeHold{900};

    Phase phase() const { return phase_; }
    // When the complete mark ends; none unless it shows.
    std::optional<Clock::time_point> deadline() const { return deadline_; }

    void press();
    // `failed`: the store's error is set as the flag falls.
    void busyChanged(bool busy, bool failed, Clock::time_point now);
    // The clock moved on: the complete mark ends at its deadline.
    void advance(Clock::time_point now);
    // The wait was cancelled (the row went away): the mark ends at once.
    void cancel();

private:
    Phase phase_ = Phase::absent;
    std::optional<Clock::time_point> deadline_;
};

} // namespace velmo
