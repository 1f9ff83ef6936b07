#include "ui/design/VelmoMotion.h"

#include "ui/design/DesktopPortalSettings.h"

#include <QJSEngine>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace velmo {

VelmoMotion::VelmoMotion() : reduceMotion_(reducedByEnvironment()) {}

VelmoMotion& VelmoMotion::shared() {
    static VelmoMotion* motion = new VelmoMotion;
    return *motion;
}

VelmoMotion* VelmoMotion::create(QQmlEngine*, QJSEngine*) {
    VelmoMotion* motion = &shared();
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

MotionPreset VelmoMotion::quick() {
    static const MotionPreset preset(0.23, 1, 0.32, 1, 180);
    return preset;
}

MotionPreset VelmoMotion::standard() {
    static const MotionPreset preset(0.23, 1, 0.32, 1, 260);
    return preset;
}

MotionPreset VelmoMotion::inspector() {
    static const MotionPreset preset(0.77, 0, 0.175, 1, 220);
    return preset;
}

MotionPreset VelmoMotion::confirmation() {
    static const MotionPreset preset(0.16, 1, 0.3, 1, 340);
    return preset;
}

MotionPreset VelmoMotion::easeOut(int durationMilliseconds) { return MotionPreset(0, 0, 0.58, 1, durationMilliseconds); }

MotionPreset VelmoMotion::spring(int responseMilliseconds, qreal dampingFraction) {
    const qreal damping = std::clamp(dampingFraction, 0.05, 0.999);
    const qreal natural = 2 * M_PI / (responseMilliseconds / 1000.0);
    const qreal decay = damping * natural;
    const qreal swing = natural * std::sqrt(1 - damping * damping);
    // The step response of the spring and its rate of change.
    const auto position = [&](qreal t) {
        return 1 - std::exp(-decay * t) * (std::cos(swing * t) + decay / swing * std::sin(swing * t));
    };
    const auto velocity = [&](qreal t) { return std::exp(-decay * t) * natural * natural / swing * std::sin(swing * t); };
    const qreal settled = std::log(1000 / std::sqrt(1 - damping * damping)) / decay;

    // Qt's spline easing reads no more than ten segments.
    constexpr int segments = 8;
    const qreal step = 1.0 / segments;
    QList<qreal> curve;
    for (int segment = 0; segment < segments; ++segment) {
        const qreal from = segment * step;
        const qreal to = from + step;
        const qreal fromValue = position(from * settled);
        const qreal toValue = segment + 1 == segments ? 1.0 : position(to * settled);
        // Each segment leaves and reaches its ends along the spring's own
        // slope, so the chain runs smoothly through them.
        curve << from + step / 3 << fromValue + velocity(from * settled) * settled * step / 3;
        curve << to - step / 3 << toValue - velocity(to * settled) * settled * step / 3;
        curve << to << toValue;
    }
    return MotionPreset(std::move(curve), static_cast<int>(std::lround(settled * 1000)));
}

void VelmoMotion::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
}

bool VelmoMotion::reducedByEnvironment() { return qEnvironmentVariable("VELMO_REDUCE_MOTION") == QLatin1String("1"); }

void VelmoMotion::follow(DesktopPortalSettings& desktop) {
    if (reducedByEnvironment()) return;
    connect(&desktop, &DesktopPortalSettings::animationsEnabledChanged, this,
            [this, &desktop] { setReduceMotion(!desktop.animationsEnabled().value_or(true)); });
}

} // namespace velmo
