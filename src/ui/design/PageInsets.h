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
    Q_PROPERTY(qreal commandBarBand READ commandBarBand CONSTANT)

public:
    // Under the command bar alone.
    static constexpr qreal commandBarClearance = 96;
    // The strip along the window's bottom that the pages leave to the
    // command bar's pill (46 tall, 22 above the bottom) and its glow, so
    // that no page's content rests under the pill.
    static constexpr qreal commandBarBandHeight = 80;
    // Between a list's last row and the top of the toasts over it.
    static constexpr qreal toastGap = 12;

    explicit PageInsets(QObject* parent = nullptr) : QObject(parent) {}

    static constexpr qreal commandBarBand() { return commandBarBandHeight; }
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
