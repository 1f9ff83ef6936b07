#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

namespace velmo {

// The tray icon, drawn in code: the branching mark alone, symbolic, with no
// tile behind it (no tray on Linux puts its icons on tiles, and a tray does
// not recolour them as a template). Its blue ink, edged with a thin dark
// line, reads on light and dark panels alike. The attention count sits on a
// small red badge in the bottom right corner, parted from the mark, which
// then draws a little smaller towards the top left, by a clear gap.
namespace MenuBarIcon {

// A square image of `side` pixels; no badge when `badge` is empty.
QImage image(int side, const QString& badge = {});

// The image at the sizes trays ask for.
QIcon icon(const QString& badge = {});

// Where the badge of `badge` lies on an image of `side` pixels.
QRectF badgeRect(int side, const QString& badge);

} // namespace MenuBarIcon
} // namespace velmo
