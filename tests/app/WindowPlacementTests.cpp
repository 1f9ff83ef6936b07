// A window restored or first shown lies wholly on the screen it opens on,
// scaled screens included (their free area in logical pixels is smaller).
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(WindowPlacement, TheWindowAndItsFrameFitOnTheScreen) {
    const QSize wanted(1200, 760);
    const QMargins none;
    const QMargins titleBar(1, 28, 1, 1);
    const struct {
        const char* description;
        QRect current;
        QRect available;
        QMargins frame;
        QRect placed;
    } rows[] = {
        {"a first show, centred", {}, {0, 0, 1920, 1080}, none, {360, 160, 1200, 760}},
        {"a screen to the right of another", {}, {1920, 0, 1920, 1080}, none, {2280, 160, 1200, 760}},
        // QT_SCALE_FACTOR=2 on a 1600 × 1000 screen.
        {"a scaled screen smaller than the window", {}, {0, 0, 800, 500}, none, {0, 0, 800, 500}},
        {"room kept for the title bar", {}, {0, 0, 800, 500}, titleBar, {1, 28, 798, 471}},
        {"a panel at the top", {}, {0, 32, 1280, 768}, none, {40, 36, 1200, 760}},
        {"a window on screen keeps its place", {10, 40, 1000, 700}, {0, 0, 1920, 1080}, titleBar, {10, 40, 1000, 700}},
        {"a window left off screen comes back", {-402, -262, 1200, 760}, {0, 0, 1920, 1080}, none,
         {360, 160, 1200, 760}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const QSize size = row.current.isValid() ? row.current.size() : wanted;
        EXPECT_EQ(WindowPlacement::fitted(row.current, size, row.available, row.frame), row.placed);
    }
}

} // namespace
} // namespace velmo
