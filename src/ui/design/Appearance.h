#pragma once

#include "ui/design/DesktopPortalSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velmo {

class AppTheme;

// Applies the appearance setting ("tp.appearance") to the palette: "dark"
// and "light" choose, any other value follows the desktop's colour scheme,
// which is light unless the desktop prefers dark. QML sets `setting` (the
// settings page's choice): the palette switches at once and the choice is
// stored where the application attached its settings.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString setting READ setting WRITE choose NOTIFY settingChanged)

public:
    static constexpr const char* settingsKey = "tp.appearance";

    explicit Appearance(AppTheme& theme, QObject* parent = nullptr);
    // The one appearance of the process, on the shared palette; QML gets
    // the same object.
    static Appearance& shared();
    static Appearance* create(QQmlEngine*, QJSEngine*);

    // "system" follows this desktop from now on.
    void follow(DesktopPortalSettings& desktop);
    using Write = std::function<void(const QString&)>;
    // Where a choice is stored from now on; without one it lives in memory.
    void attach(Write write);

    // The stored setting changed; an absent setting is "dark".
    void setSetting(const QString& setting);
    QString setting() const { return setting_; }
    // The user's choice: applied at once and stored.
    void choose(const QString& setting);

    static bool isDark(const QString& setting, DesktopPortalSettings::ColorScheme desktopScheme);

signals:
    void settingChanged();

private:
    void apply();

    AppTheme& theme_;
    QPointer<DesktopPortalSettings> desktop_;
    Write write_;
    QString setting_ = QStringLiteral("dark");
};

} // namespace velmo
