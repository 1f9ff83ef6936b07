// Where the tray panel goes: under its icon wherever the tray is, under the
// pointer when the tray does not say, always inside the screen's free area.
#include "app/MenuBarPanelWindow.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(MenuBarPanelWindow, ThePanelSitsUnderItsIconInsideTheScreen) {
    const QSize panel(296, 250);
    const QRect screen(0, 0, 1600, 1000);
    const QRect belowTopBar(0, 24, 1600, 976);
    const QPoint pointer(700, 500);
    const struct {
        const char* description;
        QRect icon;
        QRect available;
        // The panel's top left corner. Across, half the panel's width is taken from the icon's
        // middle: 800 + 11 - 148 = 663. Down, panel and icon overlap by 4 pixels: 1 + 22 - 4 = 19
        // under a top icon, 977 - 250 + 4 = 731 over a bottom one.
        QPoint expected;
    } cases[] = {
        {"centred under an icon in the middle of a top bar", QRect(800, 1, 22, 22), screen, {663, 19}},
        {"near the right end: 4 pixels from the right edge", QRect(1577, 1, 22, 22), screen, {1300, 19}},
        {"near the left end: 4 pixels from the left edge", QRect(2, 1, 22, 22), screen, {4, 19}},
        {"the free area starts under the bar: never over it", QRect(800, 1, 22, 22), belowTopBar, {663, 24}},
        {"a tray at the bottom: above the icon", QRect(800, 977, 22, 22), screen, {663, 731}},
        {"the icon's place unknown: under the pointer", QRect(), screen, {552, 500}},
        {"no screen: nothing is moved", QRect(1577, 1, 22, 22), QRect(), {1440, 19}},
    };
    // The last row's empty area switches the clamping off: 1577 + 11 - 148 = 1440 stands, where
    // the 1600 pixel screen gave 1300.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(MenuBarPanelWindow::placement(panel, row.icon, pointer, row.available), row.expected);
    }
}

TEST(MenuBarPanelWindow, UnderAPointerNearTheBottomThePanelOpensUpwards) {
    // Downwards the panel would end at 900 + 250 = 1150, past 1000, so its bottom edge meets the
    // pointer: 900 - 250 = 650.
    EXPECT_EQ(MenuBarPanelWindow::placement(QSize(296, 250), QRect(), QPoint(700, 900), QRect(0, 0, 1600, 1000)),
              QPoint(552, 650));
}

} // namespace
} // namespace velmo
