#include "ui/overview/ActivityContent.h"
#include "ui/overview/RelativeTime.h"
#include "ui/overview/SparklineContent.h"

#include "platform/Dates.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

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

TEST(ActivityContent, RoutedRowsNameTheToolOrTheAction) {
    EXPECT_EQ(ActivityContent::routedCallTitle("github", "create_issue", "execute_tool"),
              "github \u00B7 create_issue");
    EXPECT_EQ(ActivityContent::routedCallTitle("github", std::nullopt, "describe_tools"), "describe_tools");
    EXPECT_EQ(ActivityContent::routedCallTitle(std::nullopt, std::nullopt, "search_tools"), "search_tools");
    EXPECT_EQ(ActivityContent::routedCallSubtitle("Cursor", 42), "Cursor \u00B7 42 ms \u00B7 arguments not recorded");
}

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
        ASSERT_EQ(points.size(), row.points.size());
        for (std::size_t index = 0; index < points.size(); ++index) {
            EXPECT_DOUBLE_EQ(points[index].x, row.points[index].x);
            EXPECT_DOUBLE_EQ(points[index].y, row.points[index].y);
        }
    }
    EXPECT_TRUE(SparklineContent::fillOutline({}, 40).empty());
    EXPECT_EQ(SparklineContent::fillOutline({{0, 10}, {100, 0}}, 40),
              (Points{{0, 10}, {100, 0}, {100, 40}, {0, 40}, {0, 10}}));
}

} // namespace
} // namespace velmo
