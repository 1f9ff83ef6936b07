#include "ui/shell/IdleIncubationController.h"

#include "ui/design/VelmoMotion.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <atomic>

namespace velmo {

IdleIncubationController::IdleIncubationController(QQmlEngine& engine, QQuickWindow& window, VelmoMotion& motion)
    : engine_(&engine), window_(&window), motion_(motion) {
    // A timer of no interval fires once the events already queued have been
    // handled, input among them.
    nextSlice_.setSingleShot(true);
    nextSlice_.setInterval(0);
    connect(&nextSlice_, &QTimer::timeout, this, &IdleIncubationController::slice);
    connect(&motion, &VelmoMotion::reduceMotionChanged, this, &IdleIncubationController::follow);
    follow();
}

IdleIncubationController::~IdleIncubationController() {
    if (engine_ && engine_->incubationController() == this)
        engine_->setIncubationController(window_ ? window_->incubationController() : nullptr);
}

void IdleIncubationController::follow() {
    if (!engine_) return;
    if (motion_.reduceMotion()) {
        engine_->setIncubationController(this);
        // What the window's controller was building goes on here.
        sliceLater();
        return;
    }
    if (engine_->incubationController() != this) return;
    // The window's controller hears only of builds that start after it is
    // back, so what is being built is finished first.
    std::atomic<bool> building = true;
    incubateWhile(&building);
    engine_->setIncubationController(window_ ? window_->incubationController() : nullptr);
}

void IdleIncubationController::incubatingObjectCountChanged(int count) {
    if (count > 0) sliceLater();
}

void IdleIncubationController::sliceLater() {
    if (!nextSlice_.isActive()) nextSlice_.start();
}

void IdleIncubationController::slice() {
    incubateFor(sliceMilliseconds);
    if (incubatingObjectCount() > 0) sliceLater();
}

} // namespace velmo
