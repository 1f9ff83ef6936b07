#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <string>

namespace velmo {

// The screens' logs, one category a family: debug messages only, off unless
// QT_LOGGING_RULES turns them on ("velmo.clients.debug=true"), as the smoke
// tests do to see from outside what the screens show. Names, states and
// counts only: never a key's value, and launch lines with their
// credentials masked.
Q_DECLARE_LOGGING_CATEGORY(clientsLog)   // "velmo.clients"
Q_DECLARE_LOGGING_CATEGORY(overviewLog)  // "velmo.overview"
Q_DECLARE_LOGGING_CATEGORY(profilesLog)  // "velmo.profiles": setup and the work-mode page
Q_DECLARE_LOGGING_CATEGORY(secretsLog)   // "velmo.secrets"
Q_DECLARE_LOGGING_CATEGORY(serversLog)   // "velmo.servers"
Q_DECLARE_LOGGING_CATEGORY(shellLog)     // "velmo.shell": the window shell and the settings pages

// The lines the screens write; the QML calls the invokable ones.
class ViewLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ViewLog(QObject* parent = nullptr) : QObject(parent) {}

    // "Clients listed: Antigravity, Claude Desktop, ..."
    static void clientsListed(const QStringList& names);
    // "Client Claude Desktop: Up to date"
    static void clientState(const QString& name, const QString& label);
    // "Preview of Claude Desktop: changed" (or "unchanged")
    static void clientPreview(const QString& clientName, bool changed);

    // `Inspector shows "files": npx files (1 tool: echo)`; the launch line as
    // drawn, credentials masked.
    static void serverInspectorShows(const std::string& summary);
    // "Servers page shows 2 MCP servers", when the page is made and each
    // time the count changes.
    static void serversPageShows(const std::string& countText);

    // "secretEditorSheet takes the keyboard": typing reaches its first field.
    Q_INVOKABLE static void sheetFocused(const QString& name);

    // "Showing addServerSheet".
    Q_INVOKABLE static void modalShown(const QString& name);
    // "No modal showing": the last sheet or dialog has closed, so the
    // window's own shortcuts reach it again.
    Q_INVOKABLE static void modalsClosed();
    // "Showing the MCP Servers page": the page of a section (a Section case) is built.
    Q_INVOKABLE static void pageShown(int section);
    // "Running Sync Claude Desktop": the command bar runs its selected row.
    static void resultRun(const QString& title);
    // The command bar's search field took the keyboard: typing reaches it.
    Q_INVOKABLE static void commandBarFocused();
    // "Command bar lists 4 rows for "sync"": the bar's rows changed, so a
    // key pressed after this line acts on these rows.
    static void commandBarListed(const QString& query, std::size_t rowCount);
    // "Tray tooltip: Velmo · 1 item needs attention": the tray icon's tooltip changed.
    static void trayTooltipShown(const QString& tooltip);

    // "Audit lists Cursor: GITHUB_TOKEN, API_KEY": names only, never a value.
    Q_INVOKABLE static void auditListed(const QString& clientName, const QStringList& secretNames);
    // "Audit verdict: No supported exposures found", when a report without
    // findings is on screen.
    Q_INVOKABLE static void auditVerdict(const QString& verdict);
};

} // namespace velmo
