#include "ui/design/DesignSystem.h"

#include "ui/design/ControlAccessible.h"
#include "ui/design/Symbols.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>

namespace velmo::DesignSystem {

void prepareApplication() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont text(QStringLiteral("Inter"));
    text.setPixelSize(13);
    QGuiApplication::setFont(text);
    Symbols::loadFonts();
    ControlAccessible::install();
}

} // namespace velmo::DesignSystem
