#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// Where the loader's two dots are at a moment: each circles the centre once
// every 2.6 s on its own ellipse, half a turn apart, and grows and brightens
// with its depth (0 far, 1 near).
class OrbitLoaderPhase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(double amberX READ amberX NOTIFY changed)
    Q_PROPERTY(double amberY READ amberY NOTIFY changed)
    Q_PROPERTY(double amberScale READ amberScale NOTIFY changed)
    Q_PROPERTY(double amberOpacity READ amberOpacity NOTIFY changed)
    Q_PROPERTY(double blueX READ blueX NOTIFY changed)
    Q_PROPERTY(double blueY READ blueY NOTIFY changed)
    Q_PROPERTY(double blueScale READ blueScale NOTIFY changed)
    Q_PROPERTY(double blueOpacity READ blueOpacity NOTIFY changed)

public:
    // Offsets from the centre, in points; y grows downwards.
    struct Dot {
        double x;
        double y;
        double depth;
        double scale;
        double opacity;
    };
    struct Dots {
        Dot amber;
        Dot blue;
    };
    static Dots dots(double seconds, double size);

    explicit OrbitLoaderPhase(QObject* parent = nullptr) : QObject(parent) {}

    double seconds() const { return seconds_; }
    void setSeconds(double seconds);
    double size() const { return size_; }
    void setSize(double size);

    double amberX() const { return current().amber.x; }
    double amberY() const { return current().amber.y; }
    double amberScale() const { return current().amber.scale; }
    double amberOpacity() const { return current().amber.opacity; }
    double blueX() const { return current().blue.x; }
    double blueY() const { return current().blue.y; }
    double blueScale() const { return current().blue.scale; }
    double blueOpacity() const { return current().blue.opacity; }

signals:
    void changed();

private:
    Dots current() const { return dots(seconds_, size_); }

    double seconds_ = 0;
    double size_ = 0;
};

} // namespace velmo
