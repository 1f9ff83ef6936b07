/*
 * Writes what the servers screens show as debug messages; the category's QtWarningMsg threshold
 * keeps them silent until a logging rule enables debug.
 */
#include "ui/servers/ServersLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(serversLog, "velmo.servers", QtWarningMsg)

void ServersLog::inspectorShows(const std::string& summary) {
    qCDebug(serversLog).noquote() << "Inspector shows" << QString::fromStdString(summary);
}

void ServersLog::pageShows(const std::string& countText) {
    qCDebug(serversLog).noquote() << "Servers page shows" << QString::fromStdString(countText);
}

} // namespace velmo
