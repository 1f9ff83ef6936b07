/*
 * Checks the arithmetic that fits a sheet into its window, one axis at a time. Width and height go
 * through the same function, which yields the wanted size or the window less 48, whichever is
 * smaller, and never less than 0.
 */
#include "ui/design/SheetFrameMetrics.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(SheetFrameMetrics, ASheetTakesItsSizeOrTheWindowLessTheMarginOnEachSide) {
    const struct {
        const char* description;
        double width, height;
        double windowWidth, windowHeight;
        double expectedWidth, expectedHeight;
    } rows[] = {
        {"add server (480 × its content) in the default window", 480, 300, 1200, 760, 480, 300},
        {"a deployment preview (820 × 680) in the default window", 820, 680, 1200, 760, 820, 680},
        {"a deployment preview at 960 × 640", 820, 680, 960, 640, 820, 592},
        {"the prompt editor (720 × 760) at 960 × 640", 720, 760, 960, 640, 720, 592},
        {"the instructions review (860 × 540) at 960 × 640", 860, 540, 960, 640, 860, 540},
        {"the instructions review in a window 880 wide", 860, 540, 880, 640, 832, 540},
        {"exactly the window less the margins", 912, 592, 960, 640, 912, 592},
        {"a window smaller than its margins", 480, 300, 40, 30, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // At 960 × 640 the 820 × 680 sheet keeps its width, as 820 is under 960 - 48 = 912, but
        // its height drops to 640 - 48 = 592.
        EXPECT_DOUBLE_EQ(SheetFrameMetrics::extent(row.width, row.windowWidth), row.expectedWidth);
        EXPECT_DOUBLE_EQ(SheetFrameMetrics::extent(row.height, row.windowHeight), row.expectedHeight);
    }
}

} // namespace
} // namespace velmo
