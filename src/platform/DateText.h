#pragma once

#include "platform/Dates.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo::DateText {

// How much of a date or a time of day is written; `none` leaves it out.
enum class Style { none, shortStyle, medium };

// The time in the styles of a locale ("Mar 4, 2026, 9:05 AM" for medium
// and short in United States English). No locale: the user's (ICU's
// default, from LANG). No time zone: the system's. Nothing when ICU has no
// formatter for them.
std::optional<std::string> formatted(Dates::TimePoint time, Style date, Style timeOfDay,
                                     std::string_view localeID = {}, std::string_view timeZoneID = {});

// The one way a moment is shown on screen: the abbreviated date and the
// short time of day in a locale ("Mar 4, 2026, 9:05 AM" in United States
// English, "4 Mar 2026, 09:05" in British English); without ICU's locale
// data, the ISO 8601 text.
std::string dateAndTime(Dates::TimePoint time, std::string_view localeID = {}, std::string_view timeZoneID = {});

// The day of `time` alone, without the time of day, in the medium style of
// a locale ("Mar 4, 2026" in United States English); without ICU's locale
// data, still a readable date.
std::string mediumDate(Dates::TimePoint time, std::string_view localeID = {}, std::string_view timeZoneID = {});

} // namespace velmo::DateText
