/*
 * Walks the entrance through its phases with one single-shot timer: each advance sets the phase
 * for the time elapsed, then arms the timer for the next change until the schedule names none.
 */
#include "ui/shell/LaunchSequence.h"

namespace velmo {

LaunchSequence::LaunchSequence(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    // Pauses of a tenth of a second and more: the coarse timer's 5 % is
    // not something anyone sees.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LaunchSequence::advance);
}

void LaunchSequence::playIfNeeded(bool showOnboarding, bool hasPlayedAppEntrance) {
    // While onboarding shows the phase stays hidden, so a later call can still play the entrance.
    if (showOnboarding || phase_ != AppLaunchPhase::hidden) return;
    if (hasPlayedAppEntrance) {
        setPhase(AppLaunchPhase::complete);
        return;
    }
    emit entranceStarted();
    if (reduceMotion_) {
        setPhase(AppLaunchPhase::complete);
        return;
    }
    clock_.start();
    advance();
}

void LaunchSequence::cancel() {
    // An idle timer means no entrance is running; a hidden phase is then kept.
    if (!timer_.isActive()) return;
    timer_.stop();
    setPhase(AppLaunchPhase::complete);
}

void LaunchSequence::advance() {
    const std::chrono::milliseconds elapsed(clock_.elapsed());
    setPhase(LaunchSchedule::phaseAfter(elapsed));
    // Waiting only for the remainder keeps a late timeout from delaying later phases.
    if (const auto next = LaunchSchedule::nextChange(elapsed)) timer_.start(*next - elapsed);
}

void LaunchSequence::setPhase(AppLaunchPhase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    emit phaseChanged();
}

} // namespace velmo
