/*
 * Samples the design clock on a repeating timer that runs only while three conditions hold:
 * running, window in sight, not resting. Setters, window events and the idle timer change those
 * conditions and then call updateTicking(), the one place that starts or stops the timer. Input
 * goes through wake(), which restarts the idle countdown and ends a rest.
 */
#include "ui/design/AnimationClock.h"

#include "ui/design/DesignClock.h"

#include <QEvent>

namespace velmo {
namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

AnimationClock::AnimationClock(QObject* parent) : QObject(parent), seconds_(DesignClock::secondsSinceReferenceDate()) {
    // 33 ms gives about 30 ticks a second.
    timer_.setInterval(33);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AnimationClock::tick);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        resting_ = true;
        updateTicking();
    });
}

void AnimationClock::setInterval(int milliseconds) {
    if (timer_.interval() == milliseconds) return;
    timer_.setInterval(milliseconds);
    emit intervalChanged();
}

void AnimationClock::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    updateTicking();
    emit runningChanged();
}

void AnimationClock::setWindow(QWindow* window) {
    if (window_ == window) return;
    // The old window's filter and connection must go first, or its events would go on reaching
    // this clock.
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window_) {
        // Hiding and showing come as expose events; minimising on some
        // desktops only as a change of state.
        window_->installEventFilter(this);
        connect(window_, &QWindow::windowStateChanged, this, &AnimationClock::updateTicking);
    }
    updateTicking();
    emit windowChanged();
}

void AnimationClock::setRestAfterIdle(int milliseconds) {
    if (restAfterIdle_ == milliseconds) return;
    restAfterIdle_ = milliseconds;
    // The old countdown and any rest are dropped before wake() applies the new span. With 0,
    // wake() returns at once and the clock stays awake.
    idleTimer_.stop();
    resting_ = false;
    wake();
    updateTicking();
    emit restAfterIdleChanged();
}

bool AnimationClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    // The window's exposure is already updated when the event arrives.
    if (event->type() == QEvent::Expose) {
        // Coming into sight starts a full idle span; being hidden must not.
        if (windowShows()) wake();
        updateTicking();
    } else if (isUserInput(event->type())) {
        wake();
    }
    // The event is only observed, so the window still handles it.
    return false;
}

void AnimationClock::wake() {
    if (restAfterIdle_ <= 0) return;
    // Starting a running timer restarts it: with 5000, input at 0 s and 3 s brings rest at 8 s.
    idleTimer_.start(restAfterIdle_);
    if (!resting_) return;
    resting_ = false;
    updateTicking();
}

bool AnimationClock::windowShows() const {
    if (!window_) return true;
    return window_->isExposed() && !(window_->windowStates() & Qt::WindowMinimized);
}

void AnimationClock::updateTicking() {
    const bool ticking = running_ && windowShows() && !resting_;
    // The timer itself holds the ticking state, so tickingChanged goes out only on a real change.
    if (ticking == timer_.isActive()) return;
    if (ticking) {
        // Samples at once, so the view catches up without waiting a whole interval.
        tick();
        timer_.start();
    } else {
        timer_.stop();
    }
    emit tickingChanged();
}

void AnimationClock::tick() {
    const double now = DesignClock::secondsSinceReferenceDate();
    if (now == seconds_) return;
    seconds_ = now;
    emit secondsChanged();
}

} // namespace velmo
