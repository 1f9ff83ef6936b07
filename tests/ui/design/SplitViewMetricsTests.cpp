/*
 * Checks how a list and an inspector share a width with a divider of 1 between them. The metrics
 * are plain arithmetic on a total and a wanted width; the layout holds the current width, the
 * limits and the last dragged width, and answers from them. The limits are set before the first
 * drag, since the results are clamped to them.
 */
#include "ui/design/SplitViewMetrics.h"
#include "ui/design/SplitViewLayout.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The servers page's panes: a list of at least 620 beside an inspector of
// 318 to 390, 340 when there is room.
const SplitViewMetrics servers{620, {318, 340, 390}};

// The list's minimum caps the inspector before its own minimum is applied: 960 - 1 - 620 = 339,
// but at 800 the remaining 179 is raised to 318, so the two panes no longer fit.
TEST(SplitViewMetrics, TheInspectorKeepsItsRangeAndGivesWayToTheList) {
    const struct {
        const char* description;
        double total;
        double wanted;
        double inspector;
    } rows[] = {
        {"room for the ideal width", 1200, 340, 340},
        {"dragged wider, within the range", 1200, 380, 380},
        {"dragged past the maximum", 1200, 600, 390},
        {"dragged below the minimum", 1200, 100, 318},
        {"the list at its minimum takes the inspector's room", 960, 390, 339},
        {"exactly both minimums", 939, 340, 318},
        {"narrower than both minimums: the inspector keeps its minimum", 800, 340, 318},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_DOUBLE_EQ(servers.inspectorWidth(row.total, row.wanted), row.inspector);
    }
}

TEST(SplitViewMetrics, TheMinimumWidthCountsTheDividerOnlyWithTheInspector) {
    EXPECT_DOUBLE_EQ(servers.minimumWidth(true), 620 + 1 + 318);
    EXPECT_DOUBLE_EQ(servers.minimumWidth(false), 620);
}

// The argument is the divider's left edge, so the inspector gets total - 1 - position, clamped:
// 1099 becomes 390 and 9 becomes 318.
TEST(SplitViewMetrics, DraggingTheDividerSetsTheInspectorBehindIt) {
    EXPECT_DOUBLE_EQ(servers.inspectorWidthForDivider(1200, 1200 - 1 - 360), 360);
    EXPECT_DOUBLE_EQ(servers.inspectorWidthForDivider(1200, 100), 390) << "dragged far towards the list";
    EXPECT_DOUBLE_EQ(servers.inspectorWidthForDivider(1200, 1190), 318) << "dragged far towards the edge";
}

TEST(SplitViewLayout, ADraggedWidthSurvivesAResizeAndHidingTheInspectorGivesTheListAll) {
    SplitViewLayout layout;
    layout.setListMinimumWidth(620);
    layout.setInspectorMinimumWidth(318);
    layout.setInspectorIdealWidth(340);
    layout.setInspectorMaximumWidth(390);
    layout.setWidth(1200);
    EXPECT_DOUBLE_EQ(layout.inspectorWidth(), 340);
    EXPECT_DOUBLE_EQ(layout.listWidth(), 1200 - 1 - 340);

    // The spy starts after the setup, so it counts the drag's signal alone.
    QSignalSpy changes(&layout, &SplitViewLayout::layoutChanged);
    layout.dragDivider(1200 - 1 - 380);
    EXPECT_DOUBLE_EQ(layout.inspectorWidth(), 380);
    EXPECT_EQ(changes.count(), 1);
    // The squeeze to 960 - 1 - 620 = 339 must not overwrite the wanted 380, or widening the window
    // could not bring it back.
    layout.setWidth(960);
    EXPECT_DOUBLE_EQ(layout.inspectorWidth(), 339) << "squeezed by the list's minimum";
    layout.setWidth(1300);
    EXPECT_DOUBLE_EQ(layout.inspectorWidth(), 380) << "back to the dragged width";

    layout.setInspectorShown(false);
    EXPECT_DOUBLE_EQ(layout.inspectorWidth(), 0);
    EXPECT_DOUBLE_EQ(layout.listWidth(), 1300);
    EXPECT_DOUBLE_EQ(layout.minimumWidth(), 620);
}

} // namespace
} // namespace velmo
