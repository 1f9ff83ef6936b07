/*
 * Checks the text and geometry that the activity views show, without creating a view. Feed counts,
 * event types and routed call rows are strings made from plain values, and relative times depend
 * on an explicit now, so no clock is read. The sparkline goes in steps: values become points in a
 * box, and from such points come the closed outline of the fill and the part of the line drawn so
 * far.
 */
#include "ui/overview/ActivityContent.h"
#include "ui/overview/RelativeTime.h"
#include "ui/overview/SparklineContent.h"

#include "platform/Dates.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Zero takes the plural, and the noun depends on the feed: issue, event or call.
TEST(ActivityContent, FeedCountsTakeTheSingularOnlyForOne) {
    const struct {
        WorkspaceActivityFeed feed;
        std::size_t count;
        const char* text;
    } rows[] = {
        {WorkspaceActivityFeed::issues, 0, "0 issues"},      {WorkspaceActivityFeed::issues, 1, "1 issue"},
        {WorkspaceActivityFeed::issues, 2, "2 issues"},      {WorkspaceActivityFeed::configuration, 1, "1 event"},
        {WorkspaceActivityFeed::routedCalls, 200, "200 calls"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ActivityContent::feedCountText(row.feed, row.count), row.text);
    }
    EXPECT_EQ(ActivityContent::scopeLabel(WorkspaceActivityFeed::issues), "Current local state");
    EXPECT_EQ(ActivityContent::scopeLabel(WorkspaceActivityFeed::routedCalls), "Local history only");
}

// The key test is a plain text match, so \"keyboard\" counts as Security too, and it wins over the
// arrow in \"key.arrow\". \"Key.fill\" misses it because of its capital and falls through to Sync,
// the type for symbols that match nothing.
TEST(ActivityContent, EventTypesComeFromTheSymbolCaseSensitively) {
    const struct {
        const char* symbol;
        const char* type;
    } rows[] = {{"key.fill", "Security"},        {"keyboard", "Security"},
                {"arrow.triangle.2.circlepath", "Discovery"}, {"key.arrow", "Security"},
                {"checkmark.circle", "Sync"},     {"Key.fill", "Sync"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(ActivityContent::activityType(row.symbol), row.type);
    }
}

// With a tool name the title is server and tool, and the action is left out. Without one the
// action stands alone, even when the server is known.
TEST(ActivityContent, RoutedRowsNameTheToolOrTheAction) {
    EXPECT_EQ(ActivityContent::routedCallTitle("github", "create_issue", "execute_tool"),
              "github \u00B7 create_issue");
    EXPECT_EQ(ActivityContent::routedCallTitle("github", std::nullopt, "describe_tools"), "describe_tools");
    EXPECT_EQ(ActivityContent::routedCallTitle(std::nullopt, std::nullopt, "search_tools"), "search_tools");
    EXPECT_EQ(ActivityContent::routedCallSubtitle("Cursor", 42), "Cursor \u00B7 42 ms \u00B7 arguments not recorded");
}

// Units are cut down, not rounded: 3599 s is 59 min, and 60 s is the first value that isn't
// \"now\". Negative rows lie in the future and read \"now\" however far ahead they are.
TEST(RelativeTime, ShortPhrasesWithAbbreviatedUnits) {
    const auto now = Dates::parseISO8601("2025-03-14T09:30:00Z").value();
    const struct {
        std::chrono::seconds ago;
        const char* text;
    } rows[] = {{0s, "now"},          {59s, "now"},           {60s, "1 min ago"},      {3599s, "59 min ago"},
                {3600s, "1 hr ago"},  {86400s, "1 day ago"},  {172800s, "2 days ago"}, {604800s, "1 wk ago"},
                {-300s, "now"},     {-400 * 86400s, "now"},  {400 * 86400s, "1 yr ago"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RelativeTime::since(now - row.ago, now), row.text);
    }
}

// y grows downwards, so a value lands at height - value / max(1, largest) × height. In a box 40
// high, 2 of 8 gives 40 - 10 = 30. The floor of 1 keeps small values small, with 0.5 at 20, and
// avoids dividing by zero when all are zero.
TEST(SparklineContent, ScalesAgainstTheLargestValueOfAtLeastOne) {
    using Points = std::vector<SparklineContent::Point>;
    const struct {
        const char* name;
        std::vector<double> values;
        Points points;
    } rows[] = {
        {"no values", {}, {}},
        {"one value sits on the left edge", {0.5}, {{0, 20}}},
        {"zeros lie on the bottom edge", {0, 0, 0}, {{0, 40}, {50, 40}, {100, 40}}},
        {"small values against 1", {0.2, 0.5}, {{0, 32}, {100, 20}}},
        {"the largest value touches the top", {2, 4, 8}, {{0, 30}, {50, 20}, {100, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Points points = SparklineContent::points(row.values, 100, 40);
        // The sizes must match before the loop indexes both lists; ASSERT leaves the test where
        // EXPECT would read past the shorter one.
        ASSERT_EQ(points.size(), row.points.size());
        for (std::size_t index = 0; index < points.size(); ++index) {
            EXPECT_DOUBLE_EQ(points[index].x, row.points[index].x);
            EXPECT_DOUBLE_EQ(points[index].y, row.points[index].y);
        }
    }
    EXPECT_TRUE(SparklineContent::fillOutline({}, 40).empty());
    // The outline goes along the line, down to the bottom right, back to the bottom left and up to
    // its first point, which closes the shape.
    EXPECT_EQ(SparklineContent::fillOutline({{0, 10}, {100, 0}}, 40),
              (Points{{0, 10}, {100, 0}, {100, 40}, {0, 40}, {0, 10}}));
}

// The share is of the length, not of the number of points: 50/70 covers the first 30 and then 20
// of the second segment, ending at (30, 20). A cut exactly at the corner adds no second point
// there.
TEST(SparklineContent, ADrawnShareOfTheLineEndsAtThatShareOfItsLength) {
    using Points = std::vector<SparklineContent::Point>;
    // Segments of 30 and 40 points: 70 in all.
    const Points line{{0, 0}, {30, 0}, {30, 40}};
    const struct {
        const char* name;
        Points line;
        double fraction;
        Points drawn;
    } rows[] = {
        {"nothing at 0", line, 0, {}},
        {"nothing below 0", line, -0.5, {}},
        {"within the first segment", line, 15.0 / 70, {{0, 0}, {15, 0}}},
        {"up to the corner", line, 30.0 / 70, {{0, 0}, {30, 0}}},
        {"down the second segment", line, 50.0 / 70, {{0, 0}, {30, 0}, {30, 20}}},
        {"all at 1", line, 1, line},
        {"all above 1", line, 1.5, line},
        {"a single point draws no line", {{0, 20}}, 0.5, {}},
        {"a line of no length", {{5, 5}, {5, 5}}, 0.5, {{5, 5}, {5, 5}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Points drawn = SparklineContent::lineUpTo(row.line, row.fraction);
        ASSERT_EQ(drawn.size(), row.drawn.size());
        for (std::size_t index = 0; index < drawn.size(); ++index) {
            // Fractions such as 15.0 / 70 aren't exact in binary, so the cut point may differ in
            // its last digits.
            EXPECT_NEAR(drawn[index].x, row.drawn[index].x, 1e-9);
            EXPECT_NEAR(drawn[index].y, row.drawn[index].y, 1e-9);
        }
    }
}

} // namespace
} // namespace velmo
