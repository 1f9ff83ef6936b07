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
    // "Showing the MCP Servers page": the page of a section (a Section case) is built.
    Q_INVOKABLE static void pageShown(int section);
    // "Running Sync Claude Desktop": the command bar runs its selected row.
    static void resultRun(const QString& title);
    // The command bar's search field took the keyboard: typing reaches it.
    Q_INVOKABLE static void commandBarFocused();
    // "Tray tooltip: Velmo · 1 item needs attention": the tray icon's tooltip changed.
    static void trayTooltipShown(const QString& tooltip);
};

} // namespace velmo
