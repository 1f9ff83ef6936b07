/*
 * Converts clock moments to and from text, milliseconds and seconds since 2001. The text writers
 * floor to a whole second and break it into calendar parts; the readers compute in a coarser or
 * floating unit and pass through saturated, which clamps before the value becomes a TimePoint.
 * parseISO8601 moves one position through the text with digits and expect and gives nothing when a
 * required part does not match.
 */
#include "platform/Dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velmo::Dates {
using namespace std::chrono;

namespace {

// 11323 days of 86400 seconds: 31 years, 8 of them leap years.
constexpr std::int64_t unixSecondsAt2001 = 978307200;

std::tm utcParts(TimePoint time) {
    // Floored first because to_time_t may round or truncate; half a second before 1970 becomes -1,
    // which is 23:59:59 on 31 December 1969.
    std::time_t seconds = system_clock::to_time_t(wholeSeconds(time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

int millisecondsPart(TimePoint time) {
    // The remainder takes the sign of the dividend: 1 ms before 1970 gives -1, which becomes 999
    // and fits the second 23:59:59 that flooring picks.
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count() % 1000;
    return static_cast<int>(ms < 0 ? ms + 1000 : ms);
}

// The clock holds moments from 1677 to 2262; a value beyond them is the
// nearest one it holds, so that a far date ("9999-12-31") stays far rather
// than wrapping round.
template <typename Rep, typename Period>
TimePoint saturated(duration<Rep, Period> since1970) {
    // The limits are brought into the caller's unit and compared there, because converting the
    // value first could overflow: the year 9999 is about 253 billion seconds, while the clock ends
    // near 9.2 billion.
    constexpr auto latest = duration_cast<duration<Rep, Period>>(TimePoint::duration::max());
    constexpr auto earliest = duration_cast<duration<Rep, Period>>(TimePoint::duration::min());
    if (since1970 >= latest) return TimePoint::max();
    if (since1970 <= earliest) return TimePoint::min();
    return TimePoint(duration_cast<TimePoint::duration>(since1970));
}

// Reads exactly `count` digits at `position`.
std::optional<int> digits(std::string_view text, size_t& position, size_t count) {
    if (position + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[position + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moved only after all digits are read, so a failed read leaves the position where it was.
    position += count;
    return value;
}

// Steps over the character only on a match, which lets callers try alternatives ('T' or 't') and
// skip optional ones.
bool expect(std::string_view text, size_t& position, char wanted) {
    if (position < text.size() && text[position] == wanted) { ++position; return true; }
    return false;
}

} // namespace

TimePoint wholeSeconds(TimePoint time) {
    return floor<seconds>(time);
}

std::string iso8601(TimePoint time) {
    std::tm parts = utcParts(time);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::optional<TimePoint> parseISO8601(std::string_view text) {
    size_t p = 0;
    auto year = digits(text, p, 4);
    if (!year || !expect(text, p, '-')) return std::nullopt;
    auto month = digits(text, p, 2);
    if (!month || !expect(text, p, '-')) return std::nullopt;
    auto day = digits(text, p, 2);
    if (!day || !(expect(text, p, 'T') || expect(text, p, 't'))) return std::nullopt;
    auto hour = digits(text, p, 2);
    if (!hour || !expect(text, p, ':')) return std::nullopt;
    auto minute = digits(text, p, 2);
    if (!minute || !expect(text, p, ':')) return std::nullopt;
    auto second = digits(text, p, 2);
    if (!second) return std::nullopt;
    // Day 31 passes for every month here, so 2026-02-31 is accepted and becomes 3 March below.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    nanoseconds fraction{0};
    if (expect(text, p, '.')) {
        size_t start = p;
        std::int64_t scale = 100000000, value = 0;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
            // ".25" adds 2 x 100000000 and 5 x 10000000, giving 250000000 ns. After nine digits
            // scale is 0, so further ones are skipped without effect.
            if (scale > 0) { value += (text[p] - '0') * scale; scale /= 10; }
            ++p;
        }
        if (p == start) return std::nullopt;
        fraction = nanoseconds(value);
    }
    int offsetSeconds = 0;
    // A zone is required; Z leaves the offset at 0.
    if (expect(text, p, 'Z') || expect(text, p, 'z')) {
    } else if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        int sign = text[p] == '-' ? -1 : 1;
        ++p;
        auto offsetHours = digits(text, p, 2);
        if (!offsetHours) return std::nullopt;
        // The colon is optional: "+05:30" and "+0530" both give 19800 seconds.
        expect(text, p, ':');
        auto offsetMinutes = digits(text, p, 2);
        if (!offsetMinutes) return std::nullopt;
        offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (p != text.size()) return std::nullopt;
    // Calendar arithmetic rather than timegm, which loads the time zone
    // database on first use though UTC needs none. A day past the month's
    // end and a 60th second roll over into the next day and minute, as
    // timegm has them.
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // Local time minus its offset is UTC: 10:00:00+02:00 becomes 08:00:00. The sum stays in
    // seconds, where a four-digit year cannot overflow, until saturated converts it.
    const TimePoint whole = saturated(sys_days(date).time_since_epoch() + hours(*hour) + minutes(*minute) +
                                      seconds(*second - offsetSeconds));
    // Within the range, a second's fraction added to the whole second stays in it.
    if (whole == TimePoint::max() || whole == TimePoint::min()) return whole;
    return whole + duration_cast<system_clock::duration>(fraction);
}

std::int64_t millisecondsSince1970(TimePoint time) {
    return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

TimePoint fromMillisecondsSince1970(std::int64_t value) { return saturated(milliseconds(value)); }

TimePoint distantPast() { return sys_days{year{1900} / January / 1}; }

double secondsSince2001(TimePoint time) {
    return duration<double>(time.time_since_epoch()).count() - static_cast<double>(unixSecondsAt2001);
}

// Moments before 2001 are negative; -978307200 gives the start of 1970.
TimePoint fromSecondsSince2001(double value) {
    return saturated(duration<double>(value + static_cast<double>(unixSecondsAt2001)));
}

std::string localBackupStamp(TimePoint time) {
    std::time_t seconds = system_clock::to_time_t(wholeSeconds(time));
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char buffer[64];
    // The milliseconds come from the original time, since flooring has removed them from parts.
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d-%03d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  millisecondsPart(time));
    return buffer;
}

std::string utcBackupStamp(TimePoint time) {
    std::tm parts = utcParts(time);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

} // namespace velmo::Dates
