#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The room a list leaves under its last row, so that scrolled to its end the
// row stays clear of what floats over the bottom of the window: the command
// bar, and the toasts above it while one shows. The shell publishes it,
// growing and shrinking with the toasts; every list reads it (through
// ListBottomClearance). Until a shell publishes one it is the bar's alone.
class PageInsets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal bottomClearance READ bottomClearance WRITE setBottomClearance NOTIFY bottomClearanceChanged)

public:
    // Under the command bar alone.
    static constexpr qreal commandBarClearance = 96;
    // Between a list's last row and the top of the toasts over it.
    static constexpr qreal toastGap = 12;

    explicit PageInsets(QObject* parent = nullptr) : QObject(parent) {}

    qreal bottomClearance() const { return bottomClearance_; }
    void setBottomClearance(qreal clearance);

    // The clearance under toasts whose top stands `toastsTop` points above
    // the window's bottom (0 while none shows).
    Q_INVOKABLE static qreal clearanceUnderToasts(qreal toastsTop);

signals:
    void bottomClearanceChanged();

private:
    qreal bottomClearance_ = commandBarClearance;
};

} // namespace velmo
