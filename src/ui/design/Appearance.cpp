#include "ui/design/Appearance.h"

#include "ui/design/AppTheme.h"

namespace velmo {

Appearance::Appearance(AppTheme& theme, DesktopPortalSettings& desktop, QObject* parent)
    : QObject(parent), theme_(theme), desktop_(desktop) {
    connect(&desktop_, &DesktopPortalSettings::colorSchemeChanged, this, &Appearance::apply);
    apply();
}

void Appearance::setSetting(const QString& setting) {
    setting_ = setting;
    apply();
}

bool Appearance::isDark(const QString& setting, DesktopPortalSettings::ColorScheme desktopScheme) {
    if (setting == QLatin1String("dark")) return true;
    if (setting == QLatin1String("light")) return false;
    return desktopScheme == DesktopPortalSettings::ColorScheme::preferDark;
}

void Appearance::apply() { theme_.setDark(isDark(setting_, desktop_.colorScheme())); }

} // namespace velmo
