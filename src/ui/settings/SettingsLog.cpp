#include "ui/settings/SettingsLog.h"

#include "ui/shell/ShellLog.h"

#include <QQuickItem>

namespace velmo {

void SettingsLog::auditListed(const QString& clientName, const QStringList& secretNames) {
    qCDebug(shellLog).noquote() << "Audit lists" << clientName + QStringLiteral(":")
                                << secretNames.join(QStringLiteral(", "));
}

void SettingsLog::placed(const QString& control, QQuickItem* item) {
    if (!item) return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    qCDebug(shellLog).noquote() << control << "at"
                                << QStringLiteral("%1,%2").arg(qRound(centre.x())).arg(qRound(centre.y()));
}

} // namespace velmo
