#pragma once

#include <chrono>
#include <string>

namespace velmo::RelativeTime {

// A past moment told against now in a short phrase with abbreviated units:
// "now" under a minute, "5 min ago", "3 hr ago", "2 days ago", "4 wk ago",
// "7 mo ago", "2 yr ago". Every time shown is of something that happened,
// so one ahead of now (a clock that was set back, a time stamped by another
// clock) reads "now" rather than as a future.
std::string since(std::chrono::system_clock::time_point at, std::chrono::system_clock::time_point now);

} // namespace velmo::RelativeTime
