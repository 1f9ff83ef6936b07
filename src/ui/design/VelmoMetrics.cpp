/*
 * Converts logical pixels to points, 72 to the inch: at 96 dpi, the fallback without a screen,
 * 11.5 becomes 8.625.
 */
#include "ui/design/VelmoMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmo {

qreal VelmoMetrics::points(qreal logicalPixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dotsPerInch = screen ? screen->logicalDotsPerInchY() : 96.0;
    return logicalPixels * 72.0 / dotsPerInch;
}

} // namespace velmo
