#include "ui/design/AnimationClock.h"

#include "ui/design/DesignClock.h"

#include <QEvent>

namespace velmo {

AnimationClock::AnimationClock(QObject* parent) : QObject(parent), seconds_(DesignClock::secondsSinceReferenceDate()) {
    timer_.setInterval(33);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AnimationClock::tick);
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

bool AnimationClock::eventFilter(QObject* watched, QEvent* event) {
    // The window's exposure is already updated when the event arrives.
    if (watched == window_ && event->type() == QEvent::Expose) updateTicking();
    return false;
}

bool AnimationClock::windowShows() const {
    if (!window_) return true;
    return window_->isExposed() && !(window_->windowStates() & Qt::WindowMinimized);
}

void AnimationClock::updateTicking() {
    const bool ticking = running_ && windowShows();
    if (ticking == timer_.isActive()) return;
    if (ticking) {
        tick();
        timer_.start();
    } else {
        timer_.stop();
    }
}

void AnimationClock::tick() {
    const double now = DesignClock::secondsSinceReferenceDate();
    if (now == seconds_) return;
    seconds_ = now;
    emit secondsChanged();
}

} // namespace velmo
