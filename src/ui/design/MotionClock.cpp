#include "ui/design/MotionClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QVariantAnimation>

namespace velmo {

class MotionClock::HeldDriver : public QAnimationDriver {
public:
    // Time since the animations last started, as every driver counts it.
    qint64 elapsed() const override { return now_ - startedAt_; }
    void moveOn(int milliseconds) {
        now_ += milliseconds;
        advance();
    }

protected:
    // Once started it keeps running, idle or not: a driver at rest would
    // hand the animations back to the wall clock until it starts again.
    void start() override {
        if (isRunning()) return;
        startedAt_ = now_;
        QAnimationDriver::start();
    }
    void stop() override {}

private:
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
};

MotionClock* MotionClock::create(QQmlEngine*, QJSEngine*) { return new MotionClock; }

MotionClock::~MotionClock() { release(); }

void MotionClock::hold() {
    if (driver_) return;
    driver_ = new HeldDriver;
    driver_->install();
    // An endless animation of no effect starts the driver now and keeps it
    // running, so the wall time since the last animation never reaches the
    // animations begun while the clock is held.
    keeper_ = new QVariantAnimation;
    keeper_->setStartValue(0);
    keeper_->setEndValue(1);
    keeper_->setDuration(1000);
    keeper_->setLoopCount(-1);
    keeper_->start();
    advance(0);
    emit heldChanged();
}

void MotionClock::release() {
    if (!driver_) return;
    delete keeper_;
    keeper_ = nullptr;
    driver_->uninstall();
    delete driver_;
    driver_ = nullptr;
    emit heldChanged();
}

void MotionClock::advance(int milliseconds) {
    if (!driver_) return;
    // Animations started since the last frame join the clock through a
    // queued call; they run from this frame on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    driver_->moveOn(milliseconds);
}

} // namespace velmo
