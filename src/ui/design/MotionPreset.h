#pragma once

#include <QList>
#include <QMetaType>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace velmo {

// One animation curve of the design system: a cubic Bézier from (0, 0) to
// (1, 1), or a chain of them, and a duration. `bezierCurve` is in the form
// QML's `easing.bezierCurve` takes: for each segment both control points,
// then its end point, the last one (1, 1).
class MotionPreset {
    Q_GADGET
    QML_VALUE_TYPE(motionPreset)
    Q_PROPERTY(QList<qreal> bezierCurve READ bezierCurve CONSTANT)
    Q_PROPERTY(int duration READ duration CONSTANT)

public:
    MotionPreset() = default;
    MotionPreset(qreal x1, qreal y1, qreal x2, qreal y2, int durationMilliseconds)
        : bezierCurve_{x1, y1, x2, y2, 1.0, 1.0}, duration_(durationMilliseconds) {}
    MotionPreset(QList<qreal> segments, int durationMilliseconds)
        : bezierCurve_(std::move(segments)), duration_(durationMilliseconds) {}

    QList<qreal> bezierCurve() const { return bezierCurve_; }
    int duration() const { return duration_; }

    bool operator==(const MotionPreset&) const = default;

private:
    QList<qreal> bezierCurve_;
    int duration_ = 0;
};

} // namespace velmo
