/*
 * Checks the motion of the interface: easing presets and springs, the glow that breathes around
 * the command bar, the clock that drives animations, and the orbiting loader dots. The curves,
 * glow frames and dots are pure functions of time, so they are compared with numbers worked out by
 * hand. The clock tests need a real window and a running event loop, because showing, hiding and
 * idling take effect over time. The clock and the glow meet in one test, where a frozen clock's
 * seconds are fed to a pulse.
 */
#include "ui/design/AnimationClock.h"
#include "ui/design/CommandBarGlowPulse.h"
#include "ui/design/DesignClock.h"
#include "ui/design/OrbitLoaderPhase.h"
#include "ui/design/SpringCurve.h"
#include "ui/design/VelmoMotion.h"

#include "platform/Dates.h"

#include <QCoreApplication>
#include <QVariant>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <functional>
#include <QEasingCurve>
#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(VelmoMotion, FourPresetsByRole) {
    const struct {
        const char* name;
        MotionPreset preset;
        // Six numbers describe one Bézier segment: two control points, then the end point, which
        // is 1, 1 here.
        QList<qreal> curve;
        int duration;
    } rows[] = {
        {"quick", VelmoMotion::quick(), {0.23, 1, 0.32, 1, 1, 1}, 180},
        {"standard", VelmoMotion::standard(), {0.23, 1, 0.32, 1, 1, 1}, 260},
        {"inspector", VelmoMotion::inspector(), {0.77, 0, 0.175, 1, 1, 1}, 220},
        {"confirmation", VelmoMotion::confirmation(), {0.16, 1, 0.3, 1, 1, 1}, 340},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.preset.bezierCurve(), row.curve);
        EXPECT_EQ(row.preset.duration(), row.duration);
        // The property is looked up by its name as text, so the name in the row has to match the
        // one exposed to QML.
        EXPECT_EQ(VelmoMotion::shared().property(row.name).value<MotionPreset>(), row.preset) << "QML sees the same";
    }
}

// The curve's value at time `progress` (0 to 1), read as QML reads it.
qreal springAt(const MotionPreset& preset, qreal progress) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const QList<qreal> points = preset.bezierCurve();
    // Takes six numbers at a time; the test on at + 5 keeps an incomplete group at the end from
    // being read out of range.
    for (qsizetype at = 0; at + 5 < points.size(); at += 6)
        curve.addCubicBezierSegment({points[at], points[at + 1]}, {points[at + 2], points[at + 3]},
                                    {points[at + 4], points[at + 5]});
    return curve.valueForProgress(progress);
}

TEST(VelmoMotion, ASpringSettlesOnItsTargetWithoutABounceToSpeakOf) {
    const struct {
        int response;
        qreal damping;
        int duration;
    } springs[] = {{400, 0.86, 561}, {500, 0.85, 707}};
    for (const auto& row : springs) {
        SCOPED_TRACE(row.response);
        const MotionPreset spring = VelmoMotion::spring(row.response, row.damping);
        EXPECT_NEAR(spring.duration(), row.duration, 2) << "within a thousandth of the target";
        // Eight segments of six numbers each. The size is asserted first because the next line
        // reads the last two values.
        ASSERT_EQ(spring.bezierCurve().size(), 8 * 6);
        // The real spring is still up to a thousandth away at this time, so the last point has to
        // be exactly 1 or the animation would end off its target.
        EXPECT_EQ(spring.bezierCurve().mid(spring.bezierCurve().size() - 2), (QList<qreal>{1.0, 1.0}));
        EXPECT_NEAR(springAt(spring, 0), 0, 1e-6);
        // Quick off the mark: well past half way in the first quarter.
        EXPECT_GT(springAt(spring, 0.25), 0.6);
        qreal highest = 0;
        // A hundred even steps look for the peak between the segment ends as well, where a badly
        // fitted curve could bulge.
        for (int step = 0; step <= 100; ++step) highest = std::max(highest, springAt(spring, step / 100.0));
        EXPECT_LT(highest, 1.01) << "a damping fraction near 1 overshoots by well under a hundredth";
        EXPECT_NEAR(springAt(spring, 1), 1, 1e-6);
    }
}

TEST(SpringCurve, RisesFromRestOvershootsALittleAndSettlesOnOne) {
    const struct {
        const char* name;
        SpringCurve spring;
    } rows[] = {
        {"the dashboard tiles' spring", {0.82, 0.92}},
        {"the sparkline dot's spring", {0.45, 0.82}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SpringCurve& spring = row.spring;
        EXPECT_EQ(spring.valueAt(0), 0);
        EXPECT_EQ(spring.valueAt(-1), 0) << "before its release it has not moved";
        EXPECT_GT(spring.valueAt(spring.response / 4), 0.3) << "a quarter of its period in, it is well on its way";
        double highest = 0;
        // The smaller peak is less than a thousandth high, so the path is sampled every
        // millisecond to be sure of meeting it.
        for (double seconds = 0; seconds < 3; seconds += 0.001) highest = std::max(highest, spring.valueAt(seconds));
        EXPECT_GT(highest, 1) << "an underdamped spring passes its rest";
        EXPECT_LT(highest, 1.02) << "but only a little";
        // A difference taken evenly about 0.2 s, over one millisecond, stands in for the
        // derivative.
        const double slope = (spring.valueAt(0.2005) - spring.valueAt(0.1995)) / 0.001;
        EXPECT_NEAR(spring.velocityAt(0.2), slope, 1e-3) << "its speed is the slope of its path";
        // Checks the whole tail and not one moment, since an oscillating value may pass through 1
        // long before it has settled.
        for (double seconds = spring.settleSeconds(); seconds < 3; seconds += 0.01)
            EXPECT_NEAR(spring.valueAt(seconds), 1, 0.001) << "settled from " << spring.settleSeconds() << " s";
    }
    // Response 0.82 s, damping 0.92: an envelope of e^(-0.92 × 2π / 0.82 t)
    // / 0.39 falls below a thousandth after about 1.11 s.
    EXPECT_NEAR((SpringCurve{0.82, 0.92}.settleSeconds()), 1.11, 0.01);
    // Here the response is in seconds and the result in whole milliseconds, rounded up so that an
    // animation does not end before the spring has settled.
    EXPECT_EQ(VelmoMotion::springDuration(0.82, 0.92),
              static_cast<int>(std::ceil(SpringCurve{0.82, 0.92}.settleSeconds() * 1000)));
    // The elapsed time is in milliseconds although the response is in seconds: 100 corresponds to
    // valueAt(0.1).
    EXPECT_DOUBLE_EQ(VelmoMotion::springValue(0.45, 0.82, 100), (SpringCurve{0.45, 0.82}.valueAt(0.1)));
}

TEST(VelmoMotion, TheTestSessionForcesReducedMotion) {
    // The test environment (QtTestApplication.cpp) sets VELMO_REDUCE_MOTION=1,
    // as the screenshots do.
    EXPECT_TRUE(VelmoMotion::reducedByEnvironment());
    EXPECT_TRUE(VelmoMotion::shared().reduceMotion());
}

// At phase 0.5 the outer factor is 0.70 and the inner one 0.6 + 0.4 × 0.70 = 0.88. Inactive, these
// scale 0.68 and 0.78, giving 0.476 and 0.6864; active, they scale 0.58 and 0.52. The time passed
// in must make no difference.
TEST(CommandBarGlowPulse, ReducedMotionHoldsTheMiddleState) {
    for (const double seconds : {0.0, 1.25, 777.7}) {
        SCOPED_TRACE(seconds);
        const auto resting = CommandBarGlowPulse::frame(seconds, false, true);
        EXPECT_DOUBLE_EQ(resting.phase, 0.5);
        EXPECT_NEAR(resting.outerOpacity, 0.476, 1e-9);
        EXPECT_NEAR(resting.innerOpacity, 0.6864, 1e-9);
        EXPECT_EQ(resting.outerBlurRadius, 30);
        const auto active = CommandBarGlowPulse::frame(seconds, true, true);
        EXPECT_NEAR(active.outerOpacity, 0.58 * 0.70, 1e-9);
        EXPECT_NEAR(active.innerOpacity, 0.52 * 0.88, 1e-9);
        EXPECT_EQ(active.outerBlurRadius, 34);
    }
}

TEST(CommandBarGlowPulse, BreathesWithAbsoluteTime) {
    // Period 5 s when inactive: the top at 1.25 s, the bottom at 3.75 s.
    const struct {
        double seconds;
        bool active;
        double outer;
        double inner;
    } rows[] = {
        {0, false, 0.476, 0.6864},      {1.25, false, 0.5576, 0.72384}, {3.75, false, 0.3944, 0.64896},
        {1.0, true, 0.58 * 0.82, 0.52 * (0.6 + 0.4 * 0.82)},            {3.0, true, 0.58 * 0.58, 0.52 * (0.6 + 0.4 * 0.58)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.seconds) + (row.active ? " active" : " inactive"));
        const auto frame = CommandBarGlowPulse::frame(row.seconds, row.active, false);
        EXPECT_NEAR(frame.outerOpacity, row.outer, 1e-9);
        EXPECT_NEAR(frame.innerOpacity, row.inner, 1e-9);
    }
    // 1001.25 s is 200 whole periods of 5 s plus 1.25 s, so the glow is at its top again.
    EXPECT_NEAR(CommandBarGlowPulse::frame(1001.25, false, false).outerOpacity, 0.5576, 1e-9)
        << "every glow on screen is in step with the clock";
}

TEST(CommandBarGlowPulse, TheCachedLayerFadedGivesTheAurasOpacity) {
    // The layer is drawn once per glow and state; only the fade follows time.
    for (const bool active : {false, true}) {
        for (const bool reduce : {false, true}) {
            SCOPED_TRACE(std::string(active ? "active" : "inactive") + (reduce ? ", reduced motion" : ""));
            const auto first = CommandBarGlowPulse::frame(0, active, reduce);
            // Five seconds cover a full inactive period and more than a full active one.
            for (double seconds = 0; seconds < 5; seconds += 0.01) {
                const auto frame = CommandBarGlowPulse::frame(seconds, active, reduce);
                // Compared exactly, because a layer that is drawn once can't follow even a tiny
                // change in its own opacity.
                ASSERT_EQ(frame.outerLayerOpacity, first.outerLayerOpacity) << seconds;
                ASSERT_EQ(frame.innerLayerOpacity, first.innerLayerOpacity) << seconds;
                ASSERT_NEAR(frame.outerLayerOpacity * frame.outerFade, frame.outerOpacity, 1e-12) << seconds;
                ASSERT_NEAR(frame.innerLayerOpacity * frame.innerFade, frame.innerOpacity, 1e-12) << seconds;
                // A fade can dim the layer but not brighten it, so the layer has to be drawn at
                // least as strong as the brightest moment.
                ASSERT_LE(frame.outerFade, 1.0) << seconds;
                ASSERT_LE(frame.innerFade, 1.0) << seconds;
            }
            if (reduce) {
                EXPECT_EQ(first.outerFade, 1.0) << "the still glow is its layer, unfaded";
                EXPECT_EQ(first.innerFade, 1.0);
            }
        }
    }
}

// The pulse fed the clock's ticks over `seconds`: how many frames it asked
// for, and whether each moved the phase by exactly one step.
struct PulseSweep {
    int frames = 0;
    // Starts true and stays so when no frame is asked for, which is what the reduced motion row
    // relies on.
    bool evenSteps = true;
};

PulseSweep sweep(bool active, bool reduce, double seconds) {
    CommandBarGlowPulse pulse;
    // The state is set before the handler is connected, so signals caused by the setup are not
    // counted as frames.
    pulse.setActive(active);
    pulse.setReduceMotion(reduce);
    PulseSweep result;
    double shownPhase = CommandBarGlowPulse::frame(0, active, reduce).phase;
    QObject::connect(&pulse, &CommandBarGlowPulse::frameChanged, [&] {
        // The phase is worked out from the pulse's own seconds, so those must already be updated
        // when frameChanged is sent.
        const double phase = CommandBarGlowPulse::frame(pulse.seconds(), active, reduce).phase;
        // One step is 1 / breathSteps of the phase, up or down, so the scaled distance has to be
        // 1. The &= keeps a single uneven step from being hidden by later even ones.
        result.evenSteps &= std::abs(std::abs(phase - shownPhase) * CommandBarGlowPulse::breathSteps - 1) < 1e-9;
        shownPhase = phase;
        ++result.frames;
    });
    for (double time = 0; time < seconds; time += 0.05) pulse.setSeconds(time);
    return result;
}

TEST(CommandBarGlowPulse, AsksForAFrameOnlyWhenTheBreathTakesAStep) {
    // Dim to bright and back is twice the steps per period, however often
    // the clock ticks; under reduced motion nothing moves.
    const struct {
        const char* name;
        bool active;
        bool reduce;
        double seconds;
        int frames;
    } rows[] = {
        {"inactive, two periods of 5 s", false, false, 10, 4 * CommandBarGlowPulse::breathSteps},
        {"active, two periods of 4 s", true, false, 8, 4 * CommandBarGlowPulse::breathSteps},
        {"reduced motion", false, true, 10, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PulseSweep result = sweep(row.active, row.reduce, row.seconds);
        // One frame of leeway, because the sweep stops short of the last moment and adding 0.05
        // repeatedly gathers rounding error, so a step at the edge may fall on either side.
        EXPECT_NEAR(result.frames, row.frames, 1);
        EXPECT_TRUE(result.evenSteps);
    }
}

TEST(AnimationClock, RestsWhileItsWindowIsOutOfSight) {
    QWindow window;
    window.resize(200, 100);
    AnimationClock clock;
    clock.setInterval(10);
    clock.setRunning(true);
    EXPECT_TRUE(clock.isTicking()) << "a clock given no window ticks";
    clock.setWindow(&window);
    EXPECT_FALSE(clock.isTicking()) << "not shown yet";

    // Window changes arrive through the event loop, so events are processed for 50 ms before the
    // clock is looked at.
    const auto settle = [] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The order matters: each step starts from the state the one before it left. The last one
    // starts the clock without touching the window, which the step before has already shown.
    const struct {
        const char* step;
        std::function<void()> act;
        bool ticking;
    } steps[] = {
        {"shown", [&] { window.show(); }, true},
        {"minimised", [&] { window.showMinimized(); }, false},
        {"shown again", [&] { window.showNormal(); }, true},
        {"hidden", [&] { window.hide(); }, false},
        {"shown, clock stopped", [&] { window.show(); clock.setRunning(false); }, false},
        {"clock started", [&] { clock.setRunning(true); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        settle();
        EXPECT_EQ(clock.isTicking(), step.ticking);
    }
}

// A clock that rests for want of input ticks from the moment its window
// shows, rests once no input has come for its span, and ticks again with
// the next input of any kind.
TEST(AnimationClock, RestsAfterATimeWithoutInputAndTicksAgainWithTheNext) {
    QWindow window;
    window.resize(200, 100);
    AnimationClock clock;
    clock.setInterval(10);
    clock.setRestAfterIdle(300);
    clock.setRunning(true);
    clock.setWindow(&window);
    // Waits for a state instead of a fixed time, and returns as soon as it is reached. The limit
    // of five seconds is far longer than the idle span, so it is met only if the change never
    // comes.
    const auto reaches = [&clock](bool ticking) {
        QElapsedTimer waited;
        waited.start();
        while (clock.isTicking() != ticking && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return clock.isTicking() == ticking;
    };
    window.show();
    EXPECT_TRUE(reaches(true)) << "shown";

    const QPointF at(10, 10);
    // The events can live on the stack and be used directly, because sendEvent delivers them
    // before it returns and does not take ownership.
    QMouseEvent move(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const struct {
        const char* input;
        QEvent* event;
    } inputs[] = {{"pointer move", &move}, {"button press", &press}, {"key press", &key}, {"wheel", &wheel}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.input);
        // The clock has to be at rest before each input; if it were still ticking, the check after
        // the event would prove nothing.
        ASSERT_TRUE(reaches(false)) << "no input for the span";
        QCoreApplication::sendEvent(&window, input.event);
        // Checked without running the event loop, so the clock has to wake while the event is
        // being delivered.
        EXPECT_TRUE(clock.isTicking()) << "the input wakes the clock at once";
    }

    ASSERT_TRUE(reaches(false));
    // Removing the span has to wake a clock that is already resting, not merely keep it from
    // resting next time.
    clock.setRestAfterIdle(0);
    EXPECT_TRUE(clock.isTicking()) << "a clock without a span never rests for want of input";
}

TEST(AnimationClock, AFrozenClockHoldsItsMomentWhileTicking) {
    // The test environment freezes the design clock at 2025-03-14T09:30:00Z.
    const auto frozen = Dates::parseISO8601("2025-03-14T09:30:00Z");
    ASSERT_TRUE(frozen.has_value());
    // The rest of the test builds on this moment, so it stops here if the environment was set up
    // differently.
    ASSERT_EQ(DesignClock::frozenTime(), frozen);

    AnimationClock clock;
    clock.setInterval(10);
    clock.setRunning(true);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // After 100 ms of real time the clock still gives the frozen moment, counted in seconds since
    // the start of 2001.
    EXPECT_DOUBLE_EQ(clock.seconds(), Dates::secondsSince2001(*frozen));

    // A whole minute after the reference date: the pulse is at its middle,
    // with or without reduced motion.
    CommandBarGlowPulse pulse;
    // A minute is twelve periods of 5 s, so the breath stands at its starting point; 1.25 s later
    // it is a quarter period on, at the top. A new pulse breathes until setReduceMotion is called,
    // even though the test session asks for reduced motion.
    pulse.setSeconds(clock.seconds());
    EXPECT_NEAR(pulse.outerOpacity(), 0.476, 1e-9);
    pulse.setSeconds(clock.seconds() + 1.25);
    EXPECT_NEAR(pulse.outerOpacity(), 0.5576, 1e-9);
    pulse.setReduceMotion(true);
    EXPECT_NEAR(pulse.outerOpacity(), 0.476, 1e-9);
}

// Both dots follow ellipses whose short half-axis is 0.42 of the radius. The expected values fit
// scale = 0.65 + 0.45 × depth and opacity = 0.45 + 0.55 × depth: amber starts at depth 0.5, hence
// 0.875 and 0.725, and blue at depth 0, hence 0.65 and 0.45.
TEST(OrbitLoaderPhase, DotsAtTimeZeroAndAQuarterTurnLater) {
    const double size = 40, radius = 20;
    const auto start = OrbitLoaderPhase::dots(0, size);
    EXPECT_NEAR(start.amber.x, radius, 1e-9) << "amber at the right end of the horizontal orbit";
    EXPECT_NEAR(start.amber.y, 0, 1e-9);
    EXPECT_NEAR(start.amber.scale, 0.875, 1e-9);
    EXPECT_NEAR(start.amber.opacity, 0.725, 1e-9);
    EXPECT_NEAR(start.blue.x, -0.42 * radius, 1e-9) << "blue at the left end of the vertical orbit";
    EXPECT_NEAR(start.blue.y, 0, 1e-9);
    EXPECT_NEAR(start.blue.scale, 0.65, 1e-9);
    EXPECT_NEAR(start.blue.opacity, 0.45, 1e-9);

    // A quarter of 2.6 s. Amber is now at its nearest, depth 1, with scale 1.1 and full opacity; y
    // grows downwards, so blue at -radius is at the top of its orbit.
    const auto quarter = OrbitLoaderPhase::dots(0.65, size);
    EXPECT_NEAR(quarter.amber.x, 0, 1e-9);
    EXPECT_NEAR(quarter.amber.y, 0.42 * radius, 1e-9) << "clockwise: down the screen first";
    EXPECT_NEAR(quarter.amber.scale, 1.1, 1e-9);
    EXPECT_NEAR(quarter.amber.opacity, 1.0, 1e-9);
    EXPECT_NEAR(quarter.blue.y, -radius, 1e-9);
    EXPECT_NEAR(quarter.blue.depth, 0.5, 1e-9);

    // Three whole turns bring amber back to its start, with a wider tolerance for the rounding
    // that larger angles bring.
    const auto turn = OrbitLoaderPhase::dots(2.6 * 3, size);
    EXPECT_NEAR(turn.amber.x, radius, 1e-6) << "one revolution every 2.6 s";
}

} // namespace
} // namespace velmo
