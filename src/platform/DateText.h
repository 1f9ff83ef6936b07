#pragma once

#include "platform/Dates.h"

#include <string>
#include <string_view>

namespace velmo::DateText {

// The day of `time` alone, without the time of day, in the medium style of
// a locale ("Mar 4, 2026" in United States English). No locale: the user's
// (ICU's default, from LANG). No time zone: the system's.
std::string mediumDate(Dates::TimePoint time, std::string_view localeID = {}, std::string_view timeZoneID = {});

} // namespace velmo::DateText
