#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmo {

// The palette every view takes its colours from. There is one appearance per
// process on this platform: `dark` says which values the adaptive colours
// show, and flipping it re-colours every binding at once. Fixed colours keep
// their value in both.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
#define VELMO_THEME_COLOR(name, light, dark) Q_PROPERTY(QColor name READ name NOTIFY appearanceChanged)
#include "ui/design/AppThemeColors.def"
#undef VELMO_THEME_COLOR

public:
    // The one palette of the process; QML gets the same object.
    static AppTheme& shared();
    static AppTheme* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return dark_; }
    void setDark(bool dark);

#define VELMO_THEME_COLOR(name, light, dark) QColor name() const;
#include "ui/design/AppThemeColors.def"
#undef VELMO_THEME_COLOR

    // A light and a dark value resolved against the current appearance, for
    // colours that are not palette members (the backdrop's layers).
    Q_INVOKABLE QColor adaptive(const QColor& light, const QColor& dark) const { return dark_ ? dark : light; }

signals:
    void appearanceChanged();

private:
    AppTheme() = default;
    bool dark_ = true;
};

} // namespace velmo
