#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// Sizes as the design states them. A font of N points is N logical pixels
// here; Qt's pixel sizes are whole numbers, so fractional sizes (11.5) go
// through `points`, which turns logical pixels into the point size that
// draws them at the screen's logical resolution.
class VelmoMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int regularControlHeight READ regularControlHeight CONSTANT)
    Q_PROPERTY(int compactControlHeight READ compactControlHeight CONSTANT)
    Q_PROPERTY(int fieldHeight READ fieldHeight CONSTANT)

public:
    explicit VelmoMetrics(QObject* parent = nullptr) : QObject(parent) {}

    static int regularControlHeight() { return 30; }
    static int compactControlHeight() { return 27; }
    static int fieldHeight() { return 34; }

    Q_INVOKABLE static qreal points(qreal logicalPixels);
};

} // namespace velmo
