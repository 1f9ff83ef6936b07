// The tray icon and its panel on a display of the test's own: with an
// XEmbed tray host (trayer) the icon is embedded, follows the store and a
// click on it shows and hides the panel; without one nothing fails, and a
// tray host that starts later gets the icon; the panel hides when another
// window takes the focus.
#include "app/MenuBarController.h"

#include "TemporaryDirectory.h"
#include "X11TestClient.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::OtherX11Client;
using testing::waitUntil;
using testing::xdotool;

// Holds what a controller needs and outlives it: each test keeps its controller in a local, which
// is gone before the store, the engine and the counter are destroyed.
class MenuBarTrayTest : public ::testing::Test {
protected:
    MenuBarTrayTest() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    std::unique_ptr<MenuBarController> makeController() {
        // The callback counts instead of opening a window, and captures the fixture, so the
        // controller must not outlive the test.
        return std::make_unique<MenuBarController>(store, engine, [this] { ++openedMainWindow; });
    }

    // The caller has to keep the returned value: trayer is stopped when it is destroyed.
    static Subprocess startTrayer() {
        return testing::startQuietly("trayer",
                                     {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    }

    // Embedded: inside trayer's bar at the top right, no longer where the
    // icon's window was made.
    static bool waitUntilEmbedded(const QSystemTrayIcon& icon) {
        // The private screen is 1600 pixels wide and trayer is aligned to its right, so an x above
        // 1000 tells the embedded icon from one still at its first place.
        return waitUntil([&] { return !icon.geometry().isEmpty() && icon.geometry().x() > 1000; });
    }

    // Success means that xdotool ran, not that the application has handled the click, so callers
    // wait for the effect.
    static bool clickAt(const QPoint& point) {
        return xdotool({"mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
    }

    // The order matters: the fakes are built on the home folder's path and the store on the fakes'
    // environment, and destruction runs the other way round.
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    QQmlEngine engine;
    int openedMainWindow = 0;
};

TEST_F(MenuBarTrayTest, WithATrayHostTheIconIsEmbeddedFollowsTheStoreAndAClickTogglesThePanel) {
    const Subprocess trayer = startTrayer();
    // A started process is not yet a tray host, so the controller is made after the host has
    // announced itself.
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) << "trayer did not start";
    const auto controller = makeController();
    QSystemTrayIcon& icon = controller->trayIcon();
    ASSERT_TRUE(waitUntilEmbedded(icon)) << "the icon was not embedded";
    EXPECT_EQ(icon.toolTip(), "Velmo \u00B7 synced");

    store.setDeploymentStatus(DeploymentStatus::pending);
    ASSERT_TRUE(waitUntil([&] { return icon.toolTip() == "Velmo \u00B7 1 item needs attention"; }));

    MenuBarPanelWindow& panel = controller->panel();
    ASSERT_TRUE(clickAt(icon.geometry().center()));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); })) << "the first click shows the panel";
    const QRect shown = panel.window()->geometry();
    EXPECT_LE(shown.top(), icon.geometry().bottom()) << "right under the icon";
    // At least 3 pixels stay free at the right: where the available area ends at 1599, the panel
    // may reach 1596.
    EXPECT_LE(shown.right(), panel.window()->screen()->availableGeometry().right() - 3);
    ASSERT_TRUE(clickAt(icon.geometry().center()));
    ASSERT_TRUE(waitUntil([&] { return !panel.isVisible(); })) << "the second click hides it";
    ASSERT_TRUE(clickAt(icon.geometry().center()));
    EXPECT_TRUE(waitUntil([&] { return panel.isVisible(); })) << "and the third shows it again";
}

TEST_F(MenuBarTrayTest, WithoutATrayHostNothingFailsAndATrayThatStartsLaterGetsTheIcon) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    const auto controller = makeController();

    // With no icon to stand under, the panel opens at the pointer, so the pointer is put at a
    // known point first.
    ASSERT_TRUE(xdotool({"mousemove", "700", "300"}));
    controller->togglePanel();
    MenuBarPanelWindow& panel = controller->panel();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    // Centred on x 700 with its top at y 300: a panel 400 wide would stand at x 500.
    EXPECT_EQ(panel.window()->position(), QPoint(700 - panel.window()->width() / 2, 300)) << "under the pointer";
    controller->togglePanel();
    EXPECT_FALSE(panel.isVisible());

    // The same controller is kept, so its icon has to move into a host that appeared after it.
    const Subprocess trayer = startTrayer();
    EXPECT_TRUE(waitUntilEmbedded(controller->trayIcon()));
}

TEST_F(MenuBarTrayTest, ThePanelHidesWhenAnotherWindowTakesTheFocus) {
    const auto controller = makeController();
    controller->togglePanel();
    MenuBarPanelWindow& panel = controller->panel();
    // Being visible is not enough here: the panel must hold the focus before it can lose it.
    ASSERT_TRUE(waitUntil([&] { return panel.window() && panel.window()->isActive(); }));
    OtherX11Client other;
    other.takeFocus();
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
}

TEST_F(MenuBarTrayTest, OpenVelmoBringsTheMainWindowForwardAndHidesThePanel) {
    const auto controller = makeController();
    controller->togglePanel();
    MenuBarPanelWindow& panel = controller->panel();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    // The count is checked at once, so the callback has to run inside press(), while the hiding
    // may take a few events.
    controller->model().press(QStringLiteral("openApp"));
    EXPECT_EQ(openedMainWindow, 1);
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
}

} // namespace
} // namespace velmo
