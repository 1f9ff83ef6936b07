/*
 * Checks how moments convert to and from ISO text, milliseconds since 1970, seconds since 2001 and
 * backup stamps. Milliseconds serve as the common measure for most comparisons. Text that is no
 * date gives no value, while a date outside the clock's range is moved to the nearest end of it.
 */
#include "platform/Dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmo {
namespace {
using namespace std::chrono;

TEST(Dates, WritesWholeSecondsInUTC) {
    // The 987 milliseconds are cut, not rounded, in both texts (05, not 06), but survive in the
    // time itself.
    auto time = Dates::fromMillisecondsSince1970(1767322445987);  // 2026-01-02T02:54:05.987Z
    EXPECT_EQ(Dates::iso8601(time), "2026-01-02T02:54:05Z");
    EXPECT_EQ(Dates::utcBackupStamp(time), "20260102T025405");
    EXPECT_EQ(Dates::millisecondsSince1970(time), 1767322445987);
}

TEST(Dates, ReadsTheISOFormsOthersWrite) {
    struct Case { const char* text; std::optional<std::int64_t> milliseconds; };
    // Offsets are taken off to reach UTC: 03:54 at +01:00 and 23:54 the day before at -03:00 are
    // both 02:54. April 31 rolls over to May 1 and second 60 to the next midnight, but month 13
    // and a time without a zone are refused.
    const Case cases[] = {
        {"2026-01-02T02:54:05Z", 1767322445000},
        {"2026-01-02T02:54:05.5Z", 1767322445500},
        {"2026-01-02T03:54:05+01:00", 1767322445000},
        {"2026-01-01T23:54:05-03:00", 1767322445000},
        {"1969-12-31T23:59:59Z", -1000},
        {"2026-04-31T00:00:00Z", 1777593600000},
        {"2016-12-31T23:59:60Z", 1483228800000},
        {"2026-01-02T02:54:05", std::nullopt},
        {"2026-13-02T02:54:05Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Dates::parseISO8601(c.text);
        // Stops the test on a mismatch, so the expected value below is dereferenced only when it
        // exists.
        ASSERT_EQ(parsed.has_value(), c.milliseconds.has_value());
        if (parsed) EXPECT_EQ(Dates::millisecondsSince1970(*parsed), *c.milliseconds);
    }
}

TEST(Dates, CountsSecondsFromTheStartOf2001) {
    auto start = Dates::fromMillisecondsSince1970(978307200000);
    EXPECT_DOUBLE_EQ(Dates::secondsSince2001(start), 0.0);
    // One day and a quarter second: 978307200000 + 86400000 + 250.
    EXPECT_EQ(Dates::millisecondsSince1970(Dates::fromSecondsSince2001(86400.25)), 978393600250);
}

// A far date ("9999-12-31", a key that never expires) stays far, whatever
// form it is read from, and one far back stays far back.
TEST(Dates, AMomentBeyondTheClocksRangeIsTheNearestItHolds) {
    const auto latest = Dates::TimePoint::max();
    const auto earliest = Dates::TimePoint::min();
    // The ISO rows dereference the result directly, so a far date must yield a value, not a
    // refusal.
    const struct {
        const char* description;
        Dates::TimePoint read;
        Dates::TimePoint expected;
    } cases[] = {
        {"ISO text far ahead", *Dates::parseISO8601("9999-12-31T23:59:59Z"), latest},
        {"ISO text far back", *Dates::parseISO8601("0001-01-01T00:00:00Z"), earliest},
        {"ISO text just inside", *Dates::parseISO8601("2262-04-11T23:47:15.5Z"),
         Dates::fromMillisecondsSince1970(9223372035500)},
        {"milliseconds far ahead", Dates::fromMillisecondsSince1970(std::numeric_limits<std::int64_t>::max()), latest},
        {"milliseconds far back", Dates::fromMillisecondsSince1970(std::numeric_limits<std::int64_t>::min()), earliest},
        {"seconds since 2001 far ahead", Dates::fromSecondsSince2001(1e300), latest},
        {"seconds since 2001 far back", Dates::fromSecondsSince2001(-1e300), earliest},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.read, row.expected);
    }
    EXPECT_EQ(Dates::iso8601(latest), "2262-04-11T23:47:16Z");
    // The text has lost the fraction after second 16, yet it must read as the latest moment
    // itself, not as 16.000. That is why the row just inside the range uses 15.5.
    EXPECT_EQ(Dates::parseISO8601(Dates::iso8601(latest)), latest) << "the latest moment reads back as itself";
}

// What a record without its date gets: earlier than any date it could have
// had, and still a time whose age can be told.
TEST(Dates, TheDistantPastComesBeforeRecordedDatesAndHasAnAge) {
    EXPECT_LT(Dates::distantPast(), *Dates::parseISO8601("1901-01-01T00:00:00Z"));
    // The subtraction must not overflow. TimePoint::min() would not do as the distant past, since
    // its distance from today exceeds what the clock's duration can hold.
    EXPECT_GT(std::chrono::system_clock::now() - Dates::distantPast(), hours(24 * 365 * 100));
}

TEST(Dates, LocalBackupStampHasMilliseconds) {
    auto stamp = Dates::localBackupStamp(Dates::fromMillisecondsSince1970(1767322445007));
    // Eight date digits, a dash, six time digits and "-007" make 19. The digits before the
    // milliseconds depend on the local time zone, so only the layout is checked.
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp.substr(15), "-007");
    EXPECT_EQ(stamp[8], '-');
}

} // namespace
} // namespace velmo
