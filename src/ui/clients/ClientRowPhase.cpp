/*
 * Steps a progress mark through absent, working and complete, with the time passed in by the
 * caller.
 */
#include "ui/clients/ClientRowPhase.h"

namespace velmo {

void ClientRowPhase::press() {
    phase_ = Phase::working;
    deadline_.reset();
}

void ClientRowPhase::busyChanged(bool busy, bool failed, Clock::time_point now) {
    // A rising flag does nothing, and a fall counts only after press(), so work started elsewhere
    // leaves the mark alone.
    if (busy || phase_ != Phase::working) return;
    if (failed) {
        phase_ = Phase::absent;
        return;
    }
    phase_ = Phase::complete;
    deadline_ = now + completeHold;
}

void ClientRowPhase::advance(Clock::time_point now) {
    if (phase_ == Phase::complete && deadline_ && now >= *deadline_) cancel();
}

void ClientRowPhase::cancel() {
    if (phase_ != Phase::complete) return;
    phase_ = Phase::absent;
    deadline_.reset();
}

} // namespace velmo
