/*
 * Writes audit names and verdicts to shellLog as debug lines without quotes.
 */
#include "ui/settings/SettingsLog.h"

#include "ui/shell/ShellLog.h"

namespace velmo {

void SettingsLog::auditListed(const QString& clientName, const QStringList& secretNames) {
    // The colon is joined to the name because QDebug puts a space between streamed items.
    qCDebug(shellLog).noquote() << "Audit lists" << clientName + QStringLiteral(":")
                                << secretNames.join(QStringLiteral(", "));
}

void SettingsLog::auditVerdict(const QString& verdict) {
    qCDebug(shellLog).noquote() << "Audit verdict:" << verdict;
}

} // namespace velmo
