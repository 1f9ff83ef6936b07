#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The room a list leaves under its last row, so that scrolled to its end the
// row stays clear of what floats over the bottom of the window, the command
// bar. Every list reads it (through ListBottomClearance); a shell may
// publish another.
class PageInsets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal bottomClearance READ bottomClearance WRITE setBottomClearance NOTIFY bottomClearanceChanged)

public:
    // Under the command bar alone.
    static constexpr qreal commandBarClearance = 96;

    explicit PageInsets(QObject* parent = nullptr) : QObject(parent) {}

    qreal bottomClearance() const { return bottomClearance_; }
    void setBottomClearance(qreal clearance);

signals:
    void bottomClearanceChanged();

private:
    qreal bottomClearance_ = commandBarClearance;
};

} // namespace velmo
