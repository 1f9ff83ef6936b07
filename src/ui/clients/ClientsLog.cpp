/*
 * Writes the clients screens' debug messages under one logging category.
 */
#include "ui/clients/ClientsLog.h"

namespace velmo {

Q_LOGGING_CATEGORY(clientsLog, "velmo.clients", QtWarningMsg)

namespace ClientsLog {

void listed(const QStringList& names) {
    // Without noquote(), QDebug would put quotes around each string, and the text would no longer
    // match the documented form.
    qCDebug(clientsLog).noquote() << "Clients listed:" << names.join(QStringLiteral(", "));
}

void clientState(const QString& name, const QString& label) {
    qCDebug(clientsLog).noquote() << "Client" << name + QLatin1Char(':') << label;
}

void preview(const QString& clientName, bool changed) {
    qCDebug(clientsLog).noquote() << "Preview of" << clientName + QLatin1Char(':')
                                  << (changed ? "changed" : "unchanged");
}

} // namespace ClientsLog
} // namespace velmo
