#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The window shell's log, category "velmo.shell": debug messages only, off
// unless QT_LOGGING_RULES turns them on ("velmo.shell.debug=true"), as the
// smoke test does to see from outside what the window does.
Q_DECLARE_LOGGING_CATEGORY(shellLog)

class ShellLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShellLog(QObject* parent = nullptr) : QObject(parent) {}

    // "Showing addServerSheet".
    Q_INVOKABLE static void modalShown(const QString& name);
    // The command bar's search field took the keyboard: typing reaches it.
    Q_INVOKABLE static void commandBarFocused();
};

} // namespace velmo
