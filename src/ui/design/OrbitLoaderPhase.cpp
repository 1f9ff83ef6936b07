/*
 * Computes both dots afresh from the time and size on each property read; the setters only store
 * an input and signal.
 */
#include "ui/design/OrbitLoaderPhase.h"

#include <cmath>
#include <numbers>

namespace velmo {
namespace {

constexpr double revolutionSeconds = 2.6;

OrbitLoaderPhase::Dot dotAt(double x, double y, double depth) {
    return {x, y, depth, 0.65 + 0.45 * depth, 0.45 + 0.55 * depth};
}

} // namespace

OrbitLoaderPhase::Dots OrbitLoaderPhase::dots(double seconds, double size) {
    // The remainder keeps the angle within one turn, however long the loader runs.
    const double theta = 2 * std::numbers::pi * std::fmod(seconds, revolutionSeconds) / revolutionSeconds;
    const double radius = 0.5 * size;
    const double phi = theta + std::numbers::pi;
    // At 0 seconds and size 100, amber is at (50, 0) with depth 0.5, and blue at (-21, 0) with
    // depth 0.
    return {dotAt(radius * std::cos(theta), 0.42 * radius * std::sin(theta), (std::sin(theta) + 1) / 2),
            dotAt(0.42 * radius * std::cos(phi), radius * std::sin(phi), (std::cos(phi) + 1) / 2)};
}

void OrbitLoaderPhase::setSeconds(double seconds) {
    if (seconds_ == seconds) return;
    seconds_ = seconds;
    emit changed();
}

void OrbitLoaderPhase::setSize(double size) {
    if (size_ == size) return;
    size_ = size;
    emit changed();
}

} // namespace velmo
