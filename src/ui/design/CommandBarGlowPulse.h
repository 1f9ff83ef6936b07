#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The breathing of the command bar's aura: from the absolute time, so every
// glow on screen is in step, or the still middle state under reduced motion.
class CommandBarGlowPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(double outerOpacity READ outerOpacity NOTIFY changed)
    Q_PROPERTY(double innerOpacity READ innerOpacity NOTIFY changed)
    Q_PROPERTY(double outerBlurRadius READ outerBlurRadius NOTIFY changed)

public:
    struct Frame {
        double phase;
        double energy;
        double outerOpacity;
        double innerOpacity;
        double outerBlurRadius;
    };
    // `seconds` counts from 00:00:00 UTC on 1 January 2001.
    static Frame frame(double seconds, bool active, bool reduceMotion);

    explicit CommandBarGlowPulse(QObject* parent = nullptr) : QObject(parent) {}

    double seconds() const { return seconds_; }
    void setSeconds(double seconds);
    bool active() const { return active_; }
    void setActive(bool active);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    double outerOpacity() const { return current().outerOpacity; }
    double innerOpacity() const { return current().innerOpacity; }
    double outerBlurRadius() const { return current().outerBlurRadius; }

signals:
    void changed();

private:
    Frame current() const { return frame(seconds_, active_, reduceMotion_); }

    double seconds_ = 0;
    bool active_ = false;
    bool reduceMotion_ = false;
};

} // namespace velmo
