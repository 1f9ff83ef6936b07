#pragma once

namespace velmo {

// A spring from rest at 0 to rest at 1, named as designers name springs:
// `response` is the period of its undamped swing in seconds and
// `dampingFraction` how much of the critical damping it has (below 1: it
// overshoots a little and settles). Mass 1, no initial velocity.
struct SpringCurve {
    double response = 0.5;
    double dampingFraction = 0.8;

    // Where the spring stands `seconds` after its release.
    double valueAt(double seconds) const;
    // How fast it moves then, in units per second.
    double velocityAt(double seconds) const;
    // How long it swings until it stays within a thousandth of its rest.
    double settleSeconds() const;
};

} // namespace velmo
