/*
 * Supplies the current time, or the frozen one where the environment sets it, to drawn motion.
 */
#include "ui/design/DesignClock.h"

#include "platform/Dates.h"

#include <cstdlib>

namespace velmo::DesignClock {

std::optional<std::chrono::system_clock::time_point> frozenTime() {
    // The variable is read on the first call only; changing it later has no effect.
    static const std::optional<std::chrono::system_clock::time_point> frozen = [] {
        const char* text = std::getenv("VELMO_FROZEN_CLOCK");
        return text ? Dates::parseISO8601(text) : std::nullopt;
    }();
    return frozen;
}

std::chrono::system_clock::time_point now() { return frozenTime().value_or(std::chrono::system_clock::now()); }

double secondsSinceReferenceDate() { return Dates::secondsSince2001(now()); }

} // namespace velmo::DesignClock
