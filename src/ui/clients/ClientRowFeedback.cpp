/*
 * Wraps the phase machine for QML: it passes on changes of the store's busy flag, times the
 * complete mark with a pause animation, and announces the results as signals.
 */
#include "ui/clients/ClientRowFeedback.h"

namespace velmo {

ClientRowFeedback::ClientRowFeedback(QObject* parent)
    : QObject(parent), hold_(static_cast<int>(ClientRowPhase::completeHold.count())) {
    connect(&hold_, &QAbstractAnimation::finished, this, &ClientRowFeedback::finishHold);
}

void ClientRowFeedback::setStoreState(bool busy, bool failed) {
    // The first value is the flag as the row found it, not a change.
    const bool isChange = hasBusyValue_ && busy != busy_;
    hasBusyValue_ = true;
    // A first value of true gets past this test and is announced, but returns before the machine
    // sees it.
    if (busy == busy_ && !isChange) return;
    busy_ = busy;
    emit busyChanged();
    if (!isChange) return;
    const auto before = machine_.phase();
    machine_.busyChanged(busy, failed, ClientRowPhase::Clock::now());
    if (machine_.phase() == before) return;
    if (machine_.phase() == ClientRowPhase::Phase::complete) hold_.start();
    emit phaseChanged();
}

QString ClientRowFeedback::phase() const {
    switch (machine_.phase()) {
    case ClientRowPhase::Phase::absent: return {};
    case ClientRowPhase::Phase::working: return QStringLiteral("working");
    case ClientRowPhase::Phase::complete: return QStringLiteral("complete");
    }
    return {};
}

void ClientRowFeedback::press() {
    // A hold left running from an earlier complete mark would cut the next one short.
    hold_.stop();
    machine_.press();
    emit phaseChanged();
}

void ClientRowFeedback::finishHold() {
    // The machine's own deadline is not polled here; the animation's end stands in for advance().
    machine_.cancel();
    emit phaseChanged();
}

} // namespace velmo
