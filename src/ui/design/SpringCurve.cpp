/*
 * Evaluates an underdamped unit spring in closed form. Position, velocity and settling time share
 * one natural frequency, 2π / response, and one decay rate. The formulas need a positive
 * `response` and a `dampingFraction` strictly between 0 and 1: at 1 the damped frequency is zero,
 * and at 0 the settling time has no finite value.
 */
#include "ui/design/SpringCurve.h"

#include <cmath>
#include <numbers>

namespace velmo {
namespace {

constexpr double settledWithin = 0.001;

double angularFrequency(double response) { return 2 * std::numbers::pi / response; }

} // namespace

double SpringCurve::valueAt(double seconds) const {
    if (seconds <= 0) return 0;
    const double natural = angularFrequency(response);
    const double decay = dampingFraction * natural;
    const double damped = natural * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

double SpringCurve::velocityAt(double seconds) const {
    if (seconds <= 0) return 0;
    const double natural = angularFrequency(response);
    const double decay = dampingFraction * natural;
    const double damped = natural * std::sqrt(1 - dampingFraction * dampingFraction);
    // The derivative of `valueAt`: its cosine terms cancel, so only the sine remains.
    return std::exp(-decay * seconds) * natural * natural / damped * std::sin(damped * seconds);
}

double SpringCurve::settleSeconds() const {
    // The swing stays within its envelope, e^(-decay t) / sqrt(1 - damping²).
    const double envelopeScale = 1 / std::sqrt(1 - dampingFraction * dampingFraction);
    // Solves envelope = 0.001 for the time. With response 0.5 and damping 0.8 the scale is 1 /
    // 0.6, so ln(1666.7) / 10.05 gives about 0.738 s.
    return std::log(envelopeScale / settledWithin) / (dampingFraction * angularFrequency(response));
}

} // namespace velmo
