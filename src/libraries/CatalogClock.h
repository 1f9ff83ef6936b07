#pragma once

#include "platform/Dates.h"

#include <chrono>
#include <functional>

namespace velmo {

// The time the web catalog works with: the wall clock for its cache ages,
// a monotonic clock for page deadlines, and a cancellable sleep between
// polls. Tests drive a virtual one so that 14-second deadlines take no time.
class CatalogClock {
public:
    using MonotonicTime = std::chrono::steady_clock::time_point;

    virtual ~CatalogClock() = default;
    virtual Dates::TimePoint now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
    // Throws the cancellation HTTPError when `isCancelled` answers true
    // before or during the sleep.
    virtual void sleep(std::chrono::milliseconds duration, const std::function<bool()>& isCancelled) const = 0;

    // The real clocks; the sleep looks at `isCancelled` every 50 ms.
    static const CatalogClock& system();

    // Throws the cancellation HTTPError when `isCancelled` answers true.
    static void throwIfCancelled(const std::function<bool()>& isCancelled);
};

} // namespace velmo
