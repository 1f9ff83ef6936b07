/*
 * Supplies the real-time clock, one stateless object shared by the process, whose sleep is cut
 * into slices so that a cancellation is noticed between them.
 */
#include "libraries/CatalogClock.h"

#include "platform/HTTPClient.h"

#include <algorithm>
#include <thread>

namespace velmo {
namespace {

class SystemCatalogClock final : public CatalogClock {
public:
    Dates::TimePoint now() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }

    void sleep(std::chrono::milliseconds duration, const std::function<bool()>& isCancelled) const override {
        constexpr std::chrono::milliseconds slice(50);
        // A fixed end keeps the overshoot of single slices from adding up; 120 ms is slept as
        // roughly 50, 50 and 20.
        const MonotonicTime end = monotonicNow() + duration;
        for (;;) {
            // Asked before the time check, so even a zero duration throws when already cancelled.
            throwIfCancelled(isCancelled);
            const auto left = end - monotonicNow();
            if (left <= std::chrono::steady_clock::duration::zero()) return;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, slice));
        }
    }
};

} // namespace

void CatalogClock::throwIfCancelled(const std::function<bool()>& isCancelled) {
    // An empty function means the wait cannot be cancelled; calling it would throw
    // bad_function_call.
    if (isCancelled && isCancelled()) throw HTTPError(HTTPError::Kind::cancelled);
}

const CatalogClock& CatalogClock::system() {
    static const SystemCatalogClock clock;
    return clock;
}

} // namespace velmo
