/*
 * Turns the setting and the desktop's colour scheme into the palette's dark flag. A changed
 * setting and the desktop's signal both end in apply(), which works the flag out afresh from the
 * current values of both.
 */
#include "ui/design/Appearance.h"

#include "ui/design/AppTheme.h"

#include <QJSEngine>

namespace velmo {

Appearance::Appearance(AppTheme& theme, QObject* parent) : QObject(parent), theme_(theme) { apply(); }

Appearance& Appearance::shared() {
    static Appearance appearance(AppTheme::shared());
    return appearance;
}

Appearance* Appearance::create(QQmlEngine*, QJSEngine*) {
    Appearance* appearance = &shared();
    QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
    return appearance;
}

void Appearance::follow(DesktopPortalSettings& desktop) {
    // Otherwise the earlier desktop's signal would go on calling apply().
    if (desktop_) disconnect(desktop_, nullptr, this, nullptr);
    desktop_ = &desktop;
    connect(desktop_, &DesktopPortalSettings::colorSchemeChanged, this, &Appearance::apply);
    apply();
}

void Appearance::attach(Write write) { write_ = std::move(write); }

void Appearance::setSetting(const QString& setting) {
    if (setting_ == setting) return;
    setting_ = setting;
    apply();
    emit settingChanged();
}

void Appearance::choose(const QString& setting) {
    setSetting(setting);
    // Runs even when the setting is unchanged, since only setSetting returns early.
    if (write_) write_(setting);
}

bool Appearance::isDark(const QString& setting, DesktopPortalSettings::ColorScheme desktopScheme) {
    if (setting == QLatin1String("dark")) return true;
    if (setting == QLatin1String("light")) return false;
    return desktopScheme == DesktopPortalSettings::ColorScheme::preferDark;
}

void Appearance::apply() {
    // The QPointer reads null once the desktop object is destroyed; "system" then gives light.
    const auto scheme = desktop_ ? desktop_->colorScheme() : DesktopPortalSettings::ColorScheme::noPreference;
    theme_.setDark(isDark(setting_, scheme));
}

} // namespace velmo
