#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The activity rows' texts that follow a rule, for QML.
class ActivityText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ActivityText(QObject* parent = nullptr) : QObject(parent) {}

    // "Security", "Discovery" or "Sync", by the event's symbol.
    Q_INVOKABLE static QString activityType(const QString& symbol);
    // A null server or tool: the call named none.
    Q_INVOKABLE static QString routedCallTitle(const QVariant& server, const QVariant& tool, const QString& action);
    Q_INVOKABLE static QString routedCallSubtitle(const QString& client, qint64 durationMilliseconds);
};

} // namespace velmo
