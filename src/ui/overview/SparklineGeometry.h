#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The sparkline's line (whole or drawn to a share of its length) and the
// outline of the area under it, as lists of points for a PathPolyline, in a
// box of the given size.
class SparklineGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SparklineGeometry(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QVariantList line(const QVariantList& values, qreal width, qreal height);
    Q_INVOKABLE static QVariantList fill(const QVariantList& values, qreal width, qreal height);
    // The line from its start to `fraction` of its length.
    Q_INVOKABLE static QVariantList lineUpTo(const QVariantList& values, qreal width, qreal height, qreal fraction);
};

} // namespace velmo
