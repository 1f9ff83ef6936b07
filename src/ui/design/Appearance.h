#pragma once

#include "ui/design/DesktopPortalSettings.h"

#include <QObject>
#include <QString>

namespace velmo {

class AppTheme;

// Applies the appearance setting ("tp.appearance") to the palette: "dark"
// and "light" choose, any other value follows the desktop's colour scheme,
// which is light unless the desktop prefers dark.
class Appearance : public QObject {
    Q_OBJECT

public:
    Appearance(AppTheme& theme, DesktopPortalSettings& desktop, QObject* parent = nullptr);

    // The stored setting; an absent setting is "dark".
    void setSetting(const QString& setting);
    QString setting() const { return setting_; }

    static bool isDark(const QString& setting, DesktopPortalSettings::ColorScheme desktopScheme);

private:
    void apply();

    AppTheme& theme_;
    DesktopPortalSettings& desktop_;
    QString setting_ = QStringLiteral("dark");
};

} // namespace velmo
