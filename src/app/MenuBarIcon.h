#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

namespace velmo {

// The tray icon, drawn in code: the branching mark in dark ink on a light
// rounded tile, so that it reads on dark and light panels alike (a tray
// does not recolour its icons as a template), and the attention count on a
// red badge at the top right corner.
namespace MenuBarIcon {

// A square image of `side` pixels; no badge when `badge` is empty.
QImage image(int side, const QString& badge = {});

// The image at the sizes trays ask for.
QIcon icon(const QString& badge = {});

// Where the badge of `badge` lies on an image of `side` pixels.
QRectF badgeRect(int side, const QString& badge);

} // namespace MenuBarIcon
} // namespace velmo
