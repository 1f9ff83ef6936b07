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

// QT_SCALE_FACTOR=2 on a 1920 × 1080 screen under a 32-pixel panel: the
// window is placed before its window manager has framed it, so the room
// for the title bar comes from the expected frame, and the frame it then
// gets keeps the title bar on the screen too.
TEST(WindowPlacement, AScaledWindowPlacedBeforeItsFrameExistsKeepsItsTitleBarOnScreen) {
    const QRect available(0, 16, 960, 524);
    const QSize wanted(1200, 760);
    const struct {
        const char* description;
        QMargins reported;
    } rows[] = {
        {"before the window manager frames it", {}},
        {"with a server-side title bar", {1, 30, 1, 1}},
        {"with a tall title bar", {0, 46, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const QMargins frame = WindowPlacement::expectedFrame(row.reported);
        EXPECT_GE(frame.top(), row.reported.top());
        const QRect placed = WindowPlacement::fitted({}, wanted, available, frame);
        EXPECT_TRUE(available.contains(placed.marginsAdded(frame))) << placed.x() << "," << placed.y();
        EXPECT_GE(placed.top() - frame.top(), available.top());
        EXPECT_GE(placed.top() - 28, available.top()) << "room for a title bar of at least 28 pixels";
    }
}

} // namespace
} // namespace velmo
