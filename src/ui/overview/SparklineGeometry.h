#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The sparkline's line and the outline of the area under it, as lists of
// points for a PathPolyline, in a box of the given size.
class SparklineGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SparklineGeometry(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QVariantList line(const QVariantList& values, qreal width, qreal height);
    Q_INVOKABLE static QVariantList fill(const QVariantList& values, qreal width, qreal height);
};

} // namespace velmo
