#pragma once

#include <chrono>
#include <optional>

namespace velmo::DesignClock {

// The wall clock that drawn motion follows. VELMO_FROZEN_CLOCK (an
// ISO-8601 time, for screenshots and tests) stops it at that moment, so two
// runs draw the same frame.
std::chrono::system_clock::time_point now();
std::optional<std::chrono::system_clock::time_point> frozenTime();

// now() as seconds since 00:00:00 UTC on 1 January 2001, the reference the
// glow and the loader count their phases from.
double secondsSinceReferenceDate();

} // namespace velmo::DesignClock
