/*
 * Bundles the embedded PNG renderings into one icon, each registered under its pixel size.
 */
#include "app/BrandIcon.h"

namespace velmo::BrandIcon {

QIcon windowIcon() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/velmo/brand/%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace velmo::BrandIcon
