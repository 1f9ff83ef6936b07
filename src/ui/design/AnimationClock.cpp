#include "ui/design/AnimationClock.h"

#include "ui/design/DesignClock.h"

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
    if (running_) {
        tick();
        timer_.start();
    } else {
        timer_.stop();
    }
    emit runningChanged();
}

void AnimationClock::tick() {
    const double now = DesignClock::secondsSinceReferenceDate();
    if (now == seconds_) return;
    seconds_ = now;
    emit secondsChanged();
}

} // namespace velmo
