#pragma once

#include <string_view>

namespace velmo {

// Trims horizontal tabs and Unicode space separators (general category Zs)
// from both ends of one line of a configuration file. Line breaks are left
// alone: callers have already split at them, and a carriage return kept at
// a line's end must stay part of what they compare.
std::string_view trimmingSpaceSeparators(std::string_view text);

} // namespace velmo
