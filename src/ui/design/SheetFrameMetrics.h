#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The size rule of a sheet: its own width and height while the window has
// room for them with a margin on each side, otherwise the window less that
// margin (the sheet's body then scrolls).
class SheetFrameMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double windowMargin READ windowMargin CONSTANT)

public:
    explicit SheetFrameMetrics(QObject* parent = nullptr) : QObject(parent) {}

    static constexpr double windowMargin() { return 24; }
    // One side of the sheet: `wanted` in a window `windowExtent` long on
    // that side.
    Q_INVOKABLE static double extent(double wanted, double windowExtent);
};

} // namespace velmo
