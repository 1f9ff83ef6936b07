/*
 * Checks who paces asynchronous QML builds as the reduced-motion setting changes: the controller
 * under test while motion is reduced, the window's own otherwise. Each test sets the shared motion
 * setting, creates the controller and looks at which one the engine holds. Two of them change the
 * setting while a build is under way, once in each direction, since a build must not be stranded
 * by the handover.
 */
#include "ui/shell/IdleIncubationController.h"

#include "ui/design/VelmoMotion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// Many small objects, so that a build is not done at once.
QByteArray manyObjects() {
    QByteArray text = "import QtQml\nQtObject {\n    property list<QtObject> parts: [\n";
    // Each generated object ends with a comma, so the list is closed by one more object without
    // it.
    for (int index = 0; index < 2000; ++index) text += "        QtObject { property int value: " + QByteArray::number(index) + " },\n";
    return text + "        QtObject {}\n    ]\n}\n";
}

// An engine paced by the controller over a window that is never shown, and
// the motion setting as each test leaves it.
class IdleIncubationControllerTest : public ::testing::Test {
protected:
    // The motion object is shared by the whole process, so its setting is put back for the tests
    // that follow.
    ~IdleIncubationControllerTest() override { motion.setReduceMotion(wasReduced); }

    void startBuild() {
        component.setData(manyObjects(), QUrl::fromLocalFile(QStringLiteral("/Parts.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        component.create(build);
        // A build already finished here would make the later checks pass without any pacing.
        ASSERT_TRUE(build.isLoading());
    }
    // Turns of the event loop until the build is done; false after a few
    // seconds without.
    bool builtByTheEventLoop() {
        // Bounds the wait to five seconds, so a build nobody paces fails the test instead of
        // hanging it.
        const QDeadlineTimer deadline(5000);
        while (!build.isReady() && !deadline.hasExpired()) QCoreApplication::processEvents();
        return build.isReady();
    }

    VelmoMotion& motion = VelmoMotion::shared();
    const bool wasReduced = motion.reduceMotion();
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component{&engine};
    // Declared last and so destroyed first, before the component and the engine it builds with.
    QQmlIncubator build{QQmlIncubator::Asynchronous};
};

TEST_F(IdleIncubationControllerTest, UnderReducedMotionPacesTheEngineAndBuildsWithoutFrames) {
    motion.setReduceMotion(true);
    IdleIncubationController controller(engine, window, motion);
    EXPECT_EQ(engine.incubationController(), &controller);
    startBuild();
    EXPECT_TRUE(builtByTheEventLoop());
}

TEST_F(IdleIncubationControllerTest, WithMotionTheWindowPacesAndABuildUnderWayIsFinishedAtTheChange) {
    motion.setReduceMotion(true);
    IdleIncubationController controller(engine, window, motion);
    startBuild();
    motion.setReduceMotion(false);
    EXPECT_EQ(engine.incubationController(), window.incubationController());
    // No event loop turn comes between the change and this check, so the change itself must have
    // finished the build.
    EXPECT_TRUE(build.isReady()) << "the window's controller hears only of later builds";
}

TEST_F(IdleIncubationControllerTest, ReducedMotionTakesOverABuildTheWindowStarted) {
    motion.setReduceMotion(false);
    engine.setIncubationController(window.incubationController());
    IdleIncubationController controller(engine, window, motion);
    EXPECT_EQ(engine.incubationController(), window.incubationController());
    startBuild();
    motion.setReduceMotion(true);
    EXPECT_EQ(engine.incubationController(), &controller);
    EXPECT_TRUE(builtByTheEventLoop());
}

} // namespace
} // namespace velmo
