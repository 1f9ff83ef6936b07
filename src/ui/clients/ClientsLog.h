#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace velmo {

// The clients screens' log, category "velmo.clients": debug messages only,
// off unless QT_LOGGING_RULES turns them on ("velmo.clients.debug=true"),
// as the smoke test does to see from outside what the screens show.
Q_DECLARE_LOGGING_CATEGORY(clientsLog)

namespace ClientsLog {

// "Clients listed: Antigravity, Claude Desktop, ..."
void listed(const QStringList& names);
// "Client Claude Desktop: Up to date"
void clientState(const QString& name, const QString& label);
// "Preview of Claude Desktop: changed" (or "unchanged")
void preview(const QString& clientName, bool changed);

} // namespace ClientsLog
} // namespace velmo
