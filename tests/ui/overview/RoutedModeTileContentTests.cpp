/*
 * Checks how routed calls, savings estimates and daily snapshots become the short texts, shares
 * and plotted values of a tile. Functions that depend on time take it as an argument, so fixed
 * instants replace the clock and the results repeat on each run. Entries are built by their age
 * before that fixed moment. Most tests walk a table of inputs and expected results, with a trace
 * that names the failing row.
 */
#include "ui/overview/RoutedModeTileContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = RoutedModeTileContent;
using namespace std::chrono_literals;

// The two instants lie nine and a half hours apart, so a call 60 seconds old is from today while
// one 11 hours old is from the day before.
const Content::TimePoint now = Dates::parseISO8601("2025-03-14T09:30:00Z").value();
const Content::TimePoint startOfToday = Dates::parseISO8601("2025-03-14T00:00:00Z").value();

// The age counts back from now, so a negative age puts the call in the future. Leaving out the
// bytes means that the size is unknown, which is not the same as a size of 0.
RoutedActivityEntry call(std::string client, std::chrono::seconds age, std::optional<std::int64_t> bytes = {}) {
    RoutedActivityEntry entry;
    entry.client = std::move(client);
    entry.at = now - age;
    entry.responseBytes = bytes;
    return entry;
}

// Values below 1000 are printed as they are. The choice of format looks at the value before
// rounding: 99960 is below 100000, keeps its decimal and becomes 100.0k, while 100000 becomes 100k
// and 1234567 rounds to 1235k.
TEST(RoutedModeTileContent, CompactTokensKeepOneDecimalBelowAHundredThousand) {
    const struct {
        std::int64_t tokens;
        const char* text;
    } rows[] = {
        {0, "0"},          {999, "999"},       {1000, "1.0k"},      {12345, "12.3k"},
        {99960, "100.0k"}, {100000, "100k"},   {1234567, "1235k"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tokens);
        EXPECT_EQ(Content::compactTokens(row.tokens), row.text);
    }
}

// The direction comes from the change before rounding, and zero counts as up. The text has no
// minus sign, so only the flag tells a fall from a rise. 0.125 is 12.5 percent and rounds up to
// 13.
TEST(RoutedModeTileContent, WeeklyBadgeRoundsAndPointsByTheSign) {
    const struct {
        std::optional<double> change;
        std::optional<Content::WeeklyBadge> badge;
    } rows[] = {
        {std::nullopt, std::nullopt},
        {0.125, Content::WeeklyBadge{true, "13% WK"}},
        {0.0, Content::WeeklyBadge{true, "0% WK"}},
        // A small fall rounds to 0 but still points down, in the error colour.
        {-0.004, Content::WeeklyBadge{false, "0% WK"}},
        {-0.5, Content::WeeklyBadge{false, "50% WK"}},
    };
    for (const auto& row : rows) {
        // A missing change is traced as -99, a value that no row uses.
        SCOPED_TRACE(row.change.value_or(-99));
        EXPECT_EQ(Content::weeklyBadge(row.change), row.badge);
    }
}

// Four bytes count as one token. 104 against 100 bytes spares 4 bytes, so 1 token of 104 / 4 = 26;
// a difference of 3 bytes gives 0 tokens and hence no measurement.
TEST(RoutedModeTileContent, MeasuresOnceAtLeastOneTokenIsSpared) {
    const auto estimate = [](std::int64_t downstream, std::int64_t router) {
        ContextSavingsEstimate value;
        value.downstreamSchemaBytes = downstream;
        value.routerSurfaceBytes = router;
        return std::optional<ContextSavingsEstimate>(value);
    };
    EXPECT_EQ(Content::measurement(std::nullopt), std::nullopt);
    EXPECT_EQ(Content::measurement(estimate(103, 100)), std::nullopt) << "three bytes spare no token";
    EXPECT_EQ(Content::measurement(estimate(104, 100))->estimateLine,
              "Estimated schema reduction \u00B7 \u22481\u00A0/\u00A026\u00A0tokens");
    // 1000 - 200 = 800 bytes are spared: 800 / 4 = 200 tokens out of 1000 / 4 = 250, which is 80
    // percent.
    const auto eighty = Content::measurement(estimate(1000, 200));
    EXPECT_EQ(eighty->percent, 80);
    EXPECT_EQ(eighty->estimateLine, "Estimated schema reduction \u00B7 \u2248200\u00A0/\u00A0250\u00A0tokens");
    // 398000 spared bytes make 99500 tokens, shown as 99.5k, out of 100000, shown as 100k. The
    // line therefore uses both formats of compactTokens.
    const auto large = Content::measurement(estimate(400000, 2000));
    EXPECT_EQ(large->percent, 99) << "99.5 is cut, not rounded";
    EXPECT_EQ(large->estimateLine, "Estimated schema reduction \u00B7 \u224899.5k\u00A0/\u00A0100k\u00A0tokens");
}

TEST(RoutedModeTileContent, HourlyCountsPutTheLastHourLast) {
    // Ages 0 and 3599 s fall in the last slot, 3600 s opens the one before it, and 86399 s is the
    // final second of the oldest slot. The last two entries lie just outside the window at either
    // end.
    const auto counts = Content::hourlyCounts(
        {call("a", 0s), call("a", 3599s), call("a", 3600s), call("a", 86399s), call("a", 86400s), call("a", -5s)},
        now);
    ASSERT_EQ(counts.size(), 24u);
    EXPECT_EQ(counts[23], 2);
    EXPECT_EQ(counts[22], 1);
    EXPECT_EQ(counts[0], 1) << "a call 24 hours old or in the future counts nowhere";
    double total = 0;
    for (const double count : counts) total += count;
    // The three slots checked above hold 2 + 1 + 1 = 4, so this also shows that the other slots
    // are empty.
    EXPECT_EQ(total, 4);
}

// With a size on every call, shares go by bytes: 500 + 0 of 800 is 0.625 and 300 of 800 is 0.375.
// Each percentage is rounded by itself, so 63 and 38 add up to 101. One missing size switches to
// counting calls, so Codex leads with two of three despite Cursor's 5000 bytes. With no call
// today, the older ones are used. The caption keeps the 14 characters of "Fourteen chars" but cuts
// the 18-character name to 12 and an ellipsis; the share keeps the full name.
TEST(RoutedModeTileContent, SharesWeighBytesOnlyWhenEveryCallHasASize) {
    const struct {
        const char* name;
        std::vector<RoutedActivityEntry> entries;
        std::vector<Content::Share> shares;
        std::string caption;
        std::string label;
    } rows[] = {
        {"no calls", {}, {}, "", "no routed calls yet"},
        {"one client today", {call("Cursor", 60s), call("Cursor", 120s)}, {{"Cursor", 1.0}}, "Cursor 100%",
         "2 routed calls today"},
        {"bytes of every call",
         {call("Claude Desktop", 60s, 500), call("Cursor", 90s, 300), call("Claude Desktop", 100s, 0)},
         {{"Claude Desktop", 0.625}, {"Cursor", 0.375}}, "Claude Desktop 63% \u00B7 Cursor 38%", "800 bytes received today"},
        {"a call without a size counts calls",
         {call("Cursor", 60s, 5000), call("Codex", 70s), call("Codex", 80s, 10)},
         {{"Codex", 2.0 / 3}, {"Cursor", 1.0 / 3}}, "Codex 67% \u00B7 Cursor 33%", "3 routed calls today"},
        {"only empty responses", {call("Cursor", 60s, 0)}, {}, "", "0 bytes received today"},
        {"none today: the recent calls", {call("Cursor", 12h), call("Codex", 11h)},
         {{"Cursor", 0.5}, {"Codex", 0.5}}, "Cursor 50% \u00B7 Codex 50%", "recent calls:"},
        {"a long name is cut at 12 characters",
         {call("Visual Studio Code", 60s), call("Fourteen chars", 60s), call("Fourteen chars", 70s)},
         {{"Fourteen chars", 2.0 / 3}, {"Visual Studio Code", 1.0 / 3}},
         "Fourteen chars 67% \u00B7 Visual Studi\u2026 33%", "3 routed calls today"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto shares = Content::shares(row.entries, startOfToday);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(shares.size(), row.shares.size());
        for (std::size_t index = 0; index < shares.size(); ++index) {
            EXPECT_EQ(shares[index].name, row.shares[index].name);
            // Fractions such as 2/3 have no exact binary form, so they are compared with a small
            // tolerance.
            EXPECT_DOUBLE_EQ(shares[index].fraction, row.shares[index].fraction);
        }
        EXPECT_EQ(Content::shareCaption(shares), row.caption);
        EXPECT_EQ(Content::callCountLabel(row.entries, startOfToday), row.label);
    }
}

TEST(RoutedModeTileContent, TrendPlotsDaysOnceThereAreThreeElseTheLastDaysCalls) {
    // Snapshots run from the oldest to yesterday, and the plotted value grows by 10 a day from 0.
    // With three days the values are 0, 10 and 20.
    const auto history = [](int days) {
        std::vector<SavingsSnapshot> snapshots;
        for (int day = 0; day < days; ++day)
            snapshots.push_back({startOfToday - std::chrono::hours(24 * (days - day)), day * 10, 0.5});
        return snapshots;
    };
    const std::vector<RoutedActivityEntry> calls{call("Cursor", 60s)};
    EXPECT_EQ(Content::trend(history(2), calls, now).kind, Content::TrendKind::hourly);
    EXPECT_EQ(Content::trend(history(2), calls, now).caption, "calls \u00B7 last 24h");
    const auto daily = Content::trend(history(3), calls, now);
    EXPECT_EQ(daily.kind, Content::TrendKind::daily);
    EXPECT_EQ(daily.caption, "estimated reduction \u00B7 daily");
    EXPECT_EQ(daily.values, (std::vector<double>{0, 10, 20}));
    // Twenty days hold the values 0 to 190. Keeping the last 14 drops days 0 to 5, so the first
    // value left is 6 * 10 = 60.
    const auto twenty = Content::trend(history(20), {}, now);
    ASSERT_EQ(twenty.values.size(), 14u);
    EXPECT_EQ(twenty.values.front(), 60) << "the last 14 days";
    // Two days are too few for the daily plot and there are no calls for the hourly one, so only
    // the placeholder is left.
    const auto nothing = Content::trend(history(2), {}, now);
    EXPECT_EQ(nothing.kind, Content::TrendKind::placeholder);
    EXPECT_EQ(nothing.caption, "");
}

// Units step by 1000, not 1024: 1500000 bytes are 1.5 MB. Kilobytes appear without a decimal here,
// so 12400 becomes 12 KB, and one byte alone takes the singular.
TEST(RoutedModeTileContent, ByteCountsUseDecimalUnits) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } rows[] = {{0, "0 bytes"}, {1, "1 byte"}, {999, "999 bytes"}, {12400, "12 KB"}, {1500000, "1.5 MB"},
                {2250000000, "2.25 GB"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(Content::byteCount(row.bytes), row.text);
    }
}

} // namespace
} // namespace velmo
