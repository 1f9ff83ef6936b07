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
    Q_PROPERTY(qreal commandBarBand READ commandBarBand CONSTANT)

public:
    // Under the command bar alone.
    static constexpr qreal commandBarClearance = 96;
    // The strip along the window's bottom that the pages leave to the
    // command bar's pill (46 tall, 22 above the bottom) and its glow, so
    // that no page's content rests under the pill.
    static constexpr qreal commandBarBandHeight = 80;

    explicit PageInsets(QObject* parent = nullptr) : QObject(parent) {}

    static constexpr qreal commandBarBand() { return commandBarBandHeight; }
    qreal bottomClearance() const { return bottomClearance_; }
    void setBottomClearance(qreal clearance);

signals:
    void bottomClearanceChanged();

private:
    qreal bottomClearance_ = commandBarClearance;
};

} // namespace velmo
