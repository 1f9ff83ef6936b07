#pragma once

#include "ui/design/MotionPreset.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmo {

class DesktopPortalSettings;

// The four animation presets, named by role, and whether motion is reduced.
// Every animated change in the views uses a preset, or none at all while
// `reduceMotion` is on. VELMO_REDUCE_MOTION=1 forces reduced motion (tests
// and screenshots); otherwise the desktop's animation setting decides.
// Tests of motion set `reduceMotion` themselves.
class VelmoMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velmo::MotionPreset quick READ quick CONSTANT)
    Q_PROPERTY(velmo::MotionPreset standard READ standard CONSTANT)
    Q_PROPERTY(velmo::MotionPreset inspector READ inspector CONSTANT)
    Q_PROPERTY(velmo::MotionPreset confirmation READ confirmation CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    static VelmoMotion& shared();
    static VelmoMotion* create(QQmlEngine*, QJSEngine*);

    static MotionPreset quick();
    static MotionPreset standard();
    static MotionPreset inspector();
    static MotionPreset confirmation();
    // A plain ease-out of the given length, for the few changes a screen
    // times itself (a fold of 0.16 s, a fade of 0.12 s).
    Q_INVOKABLE static velmo::MotionPreset easeOut(int durationMilliseconds);
    // A damped spring that starts at rest, of the given response (the
    // period of its undamped swing) and damping fraction (below 1): its
    // path to the target, drawn through 8 Bézier segments, over the time
    // it takes to come within a thousandth of the target and stay there.
    Q_INVOKABLE static velmo::MotionPreset spring(int responseMilliseconds, qreal dampingFraction);
    // The symmetric ease in and out of the given length.
    Q_INVOKABLE static velmo::MotionPreset easeInOut(int durationMilliseconds);
    // A spring (see SpringCurve): where it stands after `milliseconds`, and
    // how many milliseconds it swings before it rests.
    Q_INVOKABLE static double springValue(double response, double dampingFraction, double milliseconds);
    Q_INVOKABLE static int springDuration(double response, double dampingFraction);

    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    // Follows the desktop's animation setting unless the environment forces
    // reduced motion.
    void follow(DesktopPortalSettings& desktop);
    static bool reducedByEnvironment();

signals:
    void reduceMotionChanged();

private:
    VelmoMotion();
    bool reduceMotion_ = false;
};

} // namespace velmo
