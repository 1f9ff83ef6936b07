#pragma once

#include <chrono>
#include <string>

namespace velmo::RelativeTime {

// A moment told against now in a short phrase with abbreviated units:
// "now" under a minute, "5 min ago", "3 hr ago", "2 days ago", "4 wk ago",
// "7 mo ago", "2 yr ago", and "in 5 min" for a moment still ahead.
std::string since(std::chrono::system_clock::time_point at, std::chrono::system_clock::time_point now);

} // namespace velmo::RelativeTime
