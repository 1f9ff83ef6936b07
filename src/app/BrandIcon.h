#pragma once

#include <QIcon>

namespace velmo::BrandIcon {

// The brand mark as the windows' icon: the sizes rendered from the icon
// theme's SVG at build time and embedded in velmo (empty in a program that
// does not embed them).
QIcon windowIcon();

} // namespace velmo::BrandIcon
