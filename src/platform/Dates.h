#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::Dates {

using TimePoint = std::chrono::system_clock::time_point;

// The clock holds moments from 1677 to 2262: the readings below give a value
// beyond that range as the nearest moment it holds.

// "2026-01-02T03:04:05Z": whole seconds, UTC.
std::string iso8601(TimePoint time);
// Accepts whole or fractional seconds, "Z" or a numeric offset.
std::optional<TimePoint> parseISO8601(std::string_view text);

std::int64_t millisecondsSince1970(TimePoint time);
TimePoint fromMillisecondsSince1970(std::int64_t milliseconds);

// Seconds since 2001-01-01T00:00:00Z.
double secondsSince2001(TimePoint time);
TimePoint fromSecondsSince2001(double seconds);

// Local time as "yyyyMMdd-HHmmss-SSS" (backup names of client files).
std::string localBackupStamp(TimePoint time);
// UTC as "yyyyMMdd'T'HHmmss" (backup names of the envelope stores).
std::string utcBackupStamp(TimePoint time);

// Before every date anything records (1900-01-01), and near enough that the
// time from it to now is still a span the clock holds.
TimePoint distantPast();

// Truncates to whole seconds, as stored dates are.
TimePoint wholeSeconds(TimePoint time);

} // namespace velmo::Dates
