/*
 * Keeps one dark flag for the process and answers palette colours from it; including the colour
 * list under the macro makes a getter of each entry. setDark signals only on a real change, and
 * that signal makes QML bindings read the colours again.
 */
#include "ui/design/AppTheme.h"

#include <QJSEngine>

namespace velmo {
namespace {

QColor grey(double white, double alpha) { return QColor::fromRgbF(white, white, white, alpha); }
QColor rgb(double red, double green, double blue) { return QColor::fromRgbF(red, green, blue, 1.0); }

} // namespace

AppTheme& AppTheme::shared() {
    static AppTheme* theme = new AppTheme;
    return *theme;
}

AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) {
    AppTheme* theme = &shared();
    // Without this the QML engine would own the object that create hands it, and could delete it
    // while C++ still uses it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void AppTheme::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit appearanceChanged();
}

// Each colour's pair is built once; a read is a pick between two cached values.
#define VELMO_THEME_COLOR(name, light, dark)                            \
    QColor AppTheme::name() const {                                     \
        static const QColor lightValue = light, darkValue = dark;       \
        return dark_ ? darkValue : lightValue;                          \
    }
#include "ui/design/AppThemeColors.def"
#undef VELMO_THEME_COLOR

} // namespace velmo
