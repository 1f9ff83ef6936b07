/*
 * Works out the glow's strengths as a pure function of time and two flags, and signals when they
 * change. The setters share setInput, and the getters compute the frame anew, so no cached frame
 * can go stale.
 */
#include "ui/design/CommandBarGlowPulse.h"

#include <cmath>
#include <numbers>

namespace velmo {

namespace {

constexpr double stillEnergy = 0.70;
constexpr double peakEnergy = 0.82;

} // namespace

CommandBarGlowPulse::Frame CommandBarGlowPulse::frame(double seconds, bool active, bool reduceMotion) {
    const double period = active ? 4.0 : 5.0;
    const double wave = (std::sin(2 * std::numbers::pi * seconds / period) + 1) / 2;
    const double phase = reduceMotion ? 0.5 : std::round(wave * breathSteps) / breathSteps;
    // Phase runs from 0 to 1, so energy runs from 0.58 to 0.82 (peakEnergy), with 0.70
    // (stillEnergy) halfway. Active at 3 seconds: the sine is -1, energy 0.58, and outerFade 0.58
    // / 0.82, about 0.71.
    const double energy = reduceMotion ? stillEnergy : 0.58 + 0.24 * phase;
    const double layerEnergy = reduceMotion ? stillEnergy : peakEnergy;
    const auto outer = [active](double e) { return (active ? 0.58 : 0.68) * e; };
    const auto inner = [active](double e) { return (active ? 0.52 : 0.78) * (0.6 + 0.4 * e); };
    return {.phase = phase,
            .energy = energy,
            .outerOpacity = outer(energy),
            .innerOpacity = inner(energy),
            .outerBlurRadius = active ? 34.0 : 30.0,
            .outerLayerOpacity = outer(layerEnergy),
            .innerLayerOpacity = inner(layerEnergy),
            .outerFade = outer(energy) / outer(layerEnergy),
            .innerFade = inner(energy) / inner(layerEnergy)};
}

template <typename Value> void CommandBarGlowPulse::setInput(Value& input, Value value) {
    if (input == value) return;
    // Taken before the write, so that a move within one breath step, such as idle from 0 to 0.01
    // seconds, emits only inputsChanged.
    const Frame before = current();
    input = value;
    emit inputsChanged();
    if (current() != before) emit frameChanged();
}

void CommandBarGlowPulse::setSeconds(double seconds) { setInput(seconds_, seconds); }

void CommandBarGlowPulse::setActive(bool active) { setInput(active_, active); }

void CommandBarGlowPulse::setReduceMotion(bool reduce) { setInput(reduceMotion_, reduce); }

} // namespace velmo
