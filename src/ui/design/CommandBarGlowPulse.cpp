#include "ui/design/CommandBarGlowPulse.h"

#include <cmath>
#include <numbers>

namespace velmo {

CommandBarGlowPulse::Frame CommandBarGlowPulse::frame(double seconds, bool active, bool reduceMotion) {
    const double period = active ? 4.0 : 5.0;
    const double phase = reduceMotion ? 0.5 : (std::sin(2 * std::numbers::pi * seconds / period) + 1) / 2;
    const double energy = reduceMotion ? 0.70 : 0.58 + 0.24 * phase;
    const double outerFactor = active ? 0.58 : 0.68;
    const double innerFactor = active ? 0.52 : 0.78;
    return {phase, energy, outerFactor * energy, innerFactor * (0.6 + 0.4 * energy), active ? 34.0 : 30.0};
}

void CommandBarGlowPulse::setSeconds(double seconds) {
    if (seconds_ == seconds) return;
    seconds_ = seconds;
    emit changed();
}

void CommandBarGlowPulse::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit changed();
}

void CommandBarGlowPulse::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    emit changed();
}

} // namespace velmo
