// The drawn tray icon: the mark on its tile at every size a tray asks for,
// and the attention count on a red badge only when there is one.
#include "app/MenuBarIcon.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

bool isBadgeRed(QColor color) { return color.red() > 200 && color.green() < 110 && color.blue() < 110; }

TEST(MenuBarIcon, TheCountIsDrawnOnARedBadgeOnlyWhenThereIsOne) {
    for (const int side : {16, 22, 32, 64}) {
        SCOPED_TRACE(side);
        const QImage plain = MenuBarIcon::image(side);
        const QImage counted = MenuBarIcon::image(side, QStringLiteral("3"));
        ASSERT_EQ(plain.size(), QSize(side, side));
        const QRectF badge = MenuBarIcon::badgeRect(side, QStringLiteral("3"));
        // Left of the digit, inside the badge.
        const QPoint probe(static_cast<int>(badge.left() + badge.height() * 0.18), static_cast<int>(badge.center().y()));
        EXPECT_TRUE(isBadgeRed(counted.pixelColor(probe))) << "the badge is drawn";
        EXPECT_FALSE(isBadgeRed(plain.pixelColor(probe))) << "no badge without a count";
        EXPECT_EQ(plain.pixelColor(0, 0).alpha(), 0) << "the tile's rounded corner lets the tray show through";
        EXPECT_GT(plain.pixelColor(side / 2, side / 2).alpha(), 0);
    }
}

TEST(MenuBarIcon, AWideCountGetsAWiderBadgeThatStaysOnTheIcon) {
    const QRectF single = MenuBarIcon::badgeRect(32, QStringLiteral("3"));
    const QRectF wide = MenuBarIcon::badgeRect(32, QStringLiteral("99+"));
    EXPECT_GT(wide.width(), single.width());
    EXPECT_LE(wide.right(), 32.0);
    EXPECT_GE(wide.left(), 0.0);
    EXPECT_EQ(single.right(), 32.0) << "at the top right corner";
    EXPECT_EQ(single.top(), 0.0);
}

TEST(MenuBarIcon, TheIconHoldsEverySizeTraysAskFor) {
    const QIcon icon = MenuBarIcon::icon(QStringLiteral("1"));
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

} // namespace
} // namespace velmo
