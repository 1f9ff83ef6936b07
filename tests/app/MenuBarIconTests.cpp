// The drawn tray icon: the symbolic mark alone at every size a tray asks
// for, readable on light and dark panels, and the attention count on a
// small red corner badge that leaves the mark in view.
#include "app/MenuBarIcon.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace velmo {
namespace {

const QColor lightPanel(242, 242, 242);
const QColor darkPanel(36, 36, 38);
constexpr int traySides[] = {16, 22, 24};

bool isBadgeRed(QColor color) { return color.red() > 200 && color.green() < 110 && color.blue() < 110; }

int redPixels(const QImage& icon, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += isBadgeRed(icon.pixelColor(x, y));
    return count;
}

QImage onPanel(const QImage& icon, QColor panel) {
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, icon);
    return shown;
}

// The pixels that stand out from the panel by a clear step of lightness.
int standingOut(const QImage& shown, QColor panel) {
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += std::abs(shown.pixelColor(x, y).lightness() - panel.lightness()) > 60;
    return count;
}

int drawnPixels(const QImage& icon) {
    int count = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) count += icon.pixelColor(x, y).alpha() > 0;
    return count;
}

// The mark's own blue ink, as opposed to its edge and the badge.
int inkPixels(const QImage& icon) {
    int count = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor color = icon.pixelColor(x, y);
            count += color.alpha() > 200 && color.blue() > 200 && color.red() < 150;
        }
    }
    return count;
}

TEST(MenuBarIcon, TheMarkStandsOnThePanelWithNoTileAndReadsOnLightAndDark) {
    for (const int side : {16, 22, 24, 32, 64}) {
        SCOPED_TRACE(side);
        const QImage icon = MenuBarIcon::image(side);
        ASSERT_EQ(icon.size(), QSize(side, side));
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            EXPECT_EQ(icon.pixelColor(corner).alpha(), 0) << "the panel shows at the corners";
        // A tile would cover the bottom corners beside the root.
        for (int y = qRound(0.75 * side); y < side; ++y)
            for (int x = 0; x < qRound(0.25 * side); ++x) EXPECT_EQ(icon.pixelColor(x, y).alpha(), 0) << x << "," << y;
        const int mark = drawnPixels(icon);
        EXPECT_GT(standingOut(onPanel(icon, lightPanel), lightPanel), mark / 3) << "on a light panel";
        EXPECT_GT(standingOut(onPanel(icon, darkPanel), darkPanel), mark / 3) << "on a dark panel";
    }
}

TEST(MenuBarIcon, TheCountSitsOnASmallRedCornerBadgeThatLeavesTheMarkVisible) {
    for (const int side : traySides) {
        for (const QString badge : {QStringLiteral("3"), QStringLiteral("9+")}) {
            SCOPED_TRACE(QStringLiteral("%1 px, %2").arg(side).arg(badge).toStdString());
            const QImage plain = MenuBarIcon::image(side);
            const QImage counted = MenuBarIcon::image(side, badge);
            const QRectF rect = MenuBarIcon::badgeRect(side, badge);
            EXPECT_EQ(rect.right(), side) << "in the bottom right corner";
            EXPECT_EQ(rect.bottom(), side);
            EXPECT_LE(rect.width(), 0.75 * side);
            EXPECT_LE(rect.height(), 0.46 * side);
            EXPECT_GT(redPixels(counted, rect.toAlignedRect()), 0.3 * rect.width() * rect.height()) << "the badge is drawn";
            EXPECT_EQ(redPixels(plain, plain.rect()), 0) << "no badge without a count";

            // The mark draws smaller, and most of its ink stays in view.
            EXPECT_GT(inkPixels(counted), 0.5 * inkPixels(plain));
        }
    }
}

TEST(MenuBarIcon, TheIconHoldsEverySizeTraysAskFor) {
    const QIcon icon = MenuBarIcon::icon(QStringLiteral("1"));
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

// With VELMO_TRAY_ICON_PICTURES naming a folder: the icon at its tray sizes
// for no, 3 and 12 items on a light and a dark panel, each picture at its
// own size and, to look at, a sheet of all of them enlarged eight times.
TEST(MenuBarIcon, DrawsItsPicturesIntoTheNamedFolder) {
    const QString folder = qEnvironmentVariable("VELMO_TRAY_ICON_PICTURES");
    if (folder.isEmpty()) GTEST_SKIP() << "VELMO_TRAY_ICON_PICTURES names no folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct { const char* count; QString badge; } counts[] = {{"0", {}}, {"3", "3"}, {"12", "9+"}};
    const struct { const char* name; QColor panel; } panels[] = {{"light", lightPanel}, {"dark", darkPanel}};
    constexpr int zoom = 8, cell = 24 * zoom + 16;
    for (const auto& panel : panels) {
        QImage sheet(3 * cell, 3 * cell, QImage::Format_RGB32);
        sheet.fill(panel.panel);
        QPainter sheetPainter(&sheet);
        for (int row = 0; row < 3; ++row) {
            const int side = traySides[row];
            for (int column = 0; column < 3; ++column) {
                const QImage shown = onPanel(MenuBarIcon::image(side, counts[column].badge), panel.panel);
                const QString name = QStringLiteral("tray-icon-%1-%2px-%3.png").arg(panel.name).arg(side).arg(counts[column].count);
                ASSERT_TRUE(shown.save(QDir(folder).filePath(name)));
                sheetPainter.drawImage(QPoint(column * cell + 8, row * cell + 8), shown.scaled(side * zoom, side * zoom));
            }
        }
        sheetPainter.end();
        ASSERT_TRUE(sheet.save(QDir(folder).filePath(QStringLiteral("tray-icon-%1.png").arg(panel.name))));
    }
}

} // namespace
} // namespace velmo
