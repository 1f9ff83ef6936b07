#pragma once

// What the window benchmarks measure and how they let the window run: the
// times of its frames, taken on the render thread, and the event loop run
// for a span; and whether they have a display to run on, with motion on.
#include "BenchmarkSupport.h"
#include "ui/design/VelmoMotion.h"
#include "ui/shell/AppLaunchPhase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace velmo::bench {

// Whether the session's X display is there; without it the benchmark is
// skipped with a word on how to run it.
inline bool hasSessionDisplay(benchmark::State& state) {
    if (qEnvironmentVariableIsSet("DISPLAY")) return true;
    state.SkipWithError("no X display: run through make bench");
    return false;
}

// The frames measured are those of the window's transitions as a user sees
// them: reduced motion would make every change an immediate one.
inline bool motionRuns(benchmark::State& state) {
    if (!VelmoMotion::shared().reduceMotion()) return true;
    state.SkipWithError("motion is reduced: the benchmark measures the frames of its transitions");
    return false;
}

// The frames' times are written on the render thread, which can swap one
// more frame after the benchmark has dropped its FrameTimes: the times live
// in a block the connection shares, and the connection goes with the object.
class FrameTimes {
public:
    explicit FrameTimes(QQuickWindow& window) : times_(std::make_shared<Times>()) {
        connection_ = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [times = times_] {
            std::lock_guard lock(times->mutex);
            times->frames.push_back(Clock::now());
        }, Qt::DirectConnection);
    }
    ~FrameTimes() { QObject::disconnect(connection_); }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    void clear() {
        std::lock_guard lock(times_->mutex);
        times_->frames.clear();
    }

    std::size_t count() {
        std::lock_guard lock(times_->mutex);
        return times_->frames.size();
    }

    double longestGapMilliseconds() {
        std::lock_guard lock(times_->mutex);
        const auto& frames = times_->frames;
        double longest = 0;
        for (std::size_t index = 1; index < frames.size(); ++index)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(frames[index] - frames[index - 1]).count());
        return longest;
    }

private:
    struct Times {
        std::mutex mutex;
        std::vector<Clock::time_point> frames;
    };
    std::shared_ptr<Times> times_;
    QMetaObject::Connection connection_;
};

// Runs the event loop for the span, calling `tick` with the milliseconds
// gone before each round. Between rounds the thread sleeps until an event
// comes, as the application's own loop does, and a round comes at least
// every 5 ms: a loop that spun would take a core from the software
// renderer and lengthen the very frames measured.
template <class Tick>
void runEventLoop(qint64 milliseconds, Tick tick) {
    QTimer wakeUp;
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.start(5);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < milliseconds) {
        tick(running.elapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

inline void runEventLoop(qint64 milliseconds) {
    runEventLoop(milliseconds, [](qint64) {});
}

// Runs the event loop until the main window's entrance has played, 10 s at
// most: its phases stage the interface for about 3 s after the window
// first shows, a change of its own that no benchmark means to measure.
inline void runUntilEntranceEnds(QQuickWindow& window) {
    constexpr int complete = static_cast<int>(AppLaunchPhase::complete);
    QObject* entrance = window.findChild<QObject*>(QStringLiteral("launchSequence"));
    QElapsedTimer waiting;
    waiting.start();
    while (entrance && entrance->property("phase").toInt() != complete && waiting.elapsed() < 10000) runEventLoop(50);
}

} // namespace velmo::bench
