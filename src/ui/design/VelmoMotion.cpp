/*
 * Supplies the animation curves and holds the one reduced-motion flag that C++ and QML share. The
 * named presets are fixed Bézier curves with a duration, while `spring` samples a SpringCurve into
 * a chain of Bézier segments. The flag starts from the environment; `follow` then lets desktop
 * changes set it, unless the environment forces it on.
 */
#include "ui/design/VelmoMotion.h"

#include "ui/design/DesktopPortalSettings.h"
#include "ui/design/SpringCurve.h"

#include <QJSEngine>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace velmo {

VelmoMotion::VelmoMotion() : reduceMotion_(reducedByEnvironment()) {}

VelmoMotion& VelmoMotion::shared() {
    // Allocated once and not deleted, so it stays valid while other static objects are destroyed
    // at exit.
    static VelmoMotion* motion = new VelmoMotion;
    return *motion;
}

VelmoMotion* VelmoMotion::create(QQmlEngine*, QJSEngine*) {
    VelmoMotion* motion = &shared();
    // Without this the QML engine could delete the object that `shared` keeps handing out.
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
    // The upper limit keeps sqrt(1 - damping²) above zero and the lower one keeps the settling
    // time finite.
    const SpringCurve curve{responseMilliseconds / 1000.0, std::clamp(dampingFraction, 0.05, 0.999)};
    const qreal settled = curve.settleSeconds();

    // Qt's spline easing reads no more than ten segments.
    constexpr int segments = 8;
    const qreal step = 1.0 / segments;
    QList<qreal> points;
    for (int segment = 0; segment < segments; ++segment) {
        // Progress runs from 0 to 1 over `settled` seconds, so a velocity per second times
        // `settled` is the slope per unit of progress. The control points lie a third of a step
        // along that slope: with a step of 0.125, the first segment has them at about 0.042 and
        // 0.083.
        const qreal from = segment * step;
        const qreal to = from + step;
        const qreal fromValue = curve.valueAt(from * settled);
        // The spring is only within a thousandth of its target by then; the exact 1.0 makes the
        // animation end on it.
        const qreal toValue = segment + 1 == segments ? 1.0 : curve.valueAt(to * settled);
        // Each segment leaves and reaches its ends along the spring's own
        // slope, so the chain runs smoothly through them.
        points << from + step / 3 << fromValue + curve.velocityAt(from * settled) * settled * step / 3;
        points << to - step / 3 << toValue - curve.velocityAt(to * settled) * settled * step / 3;
        points << to << toValue;
    }
    return MotionPreset(std::move(points), static_cast<int>(std::lround(settled * 1000)));
}

MotionPreset VelmoMotion::easeInOut(int durationMilliseconds) {
    return MotionPreset(0.42, 0, 0.58, 1, durationMilliseconds);
}

double VelmoMotion::springValue(double response, double dampingFraction, double milliseconds) {
    // Here `response` is in seconds, unlike in `spring`, which takes milliseconds.
    return SpringCurve{response, dampingFraction}.valueAt(milliseconds / 1000);
}

int VelmoMotion::springDuration(double response, double dampingFraction) {
    // Rounds up so that the time does not end before the spring has settled: 0.5 and 0.8 give
    // 737.94 ms, hence 738.
    return static_cast<int>(std::ceil(SpringCurve{response, dampingFraction}.settleSeconds() * 1000));
}

void VelmoMotion::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
}

bool VelmoMotion::reducedByEnvironment() { return qEnvironmentVariable("VELMO_REDUCE_MOTION") == QLatin1String("1"); }

void VelmoMotion::follow(DesktopPortalSettings& desktop) {
    // With the environment forcing reduced motion no connection is made, so the desktop cannot
    // turn it off. An unknown desktop setting counts as animations enabled.
    if (reducedByEnvironment()) return;
    connect(&desktop, &DesktopPortalSettings::animationsEnabledChanged, this,
            [this, &desktop] { setReduceMotion(!desktop.animationsEnabled().value_or(true)); });
}

} // namespace velmo
