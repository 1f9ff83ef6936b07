#include "ui/design/DesignSystem.h"

#include "ui/design/ControlAccessible.h"
#include "ui/design/Symbols.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>

namespace velmo::DesignSystem {
namespace {

// Velmo draws few images, so the texture atlas Qt sizes after the window
// (2048 × 1024, 8 MB, for the main window) would hold next to nothing: a
// 512 × 512 one keeps small images together in 1 MB, and anything over 256
// pixels across (the backdrops' glows) gets a texture of its own.
void useASmallTextureAtlas() {
    for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(side)) qputenv(side, "512");
}

} // namespace

void prepareApplication() {
    useASmallTextureAtlas();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont text(QStringLiteral("Inter"));
    text.setPixelSize(13);
    QGuiApplication::setFont(text);
    Symbols::loadFonts();
    ControlAccessible::install();
}

} // namespace velmo::DesignSystem
