#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// What the settings family's pages tell the window shell's log (category
// "velmo.shell", off unless turned on), so that a test driving the real
// window sees what a page lists. Names only:
// never a value.
class SettingsLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SettingsLog(QObject* parent = nullptr) : QObject(parent) {}

    // "Audit lists Cursor: GITHUB_TOKEN, API_KEY".
    Q_INVOKABLE static void auditListed(const QString& clientName, const QStringList& secretNames);
    // "Audit verdict: No supported exposures found", when a report without
    // findings is on screen.
    Q_INVOKABLE static void auditVerdict(const QString& verdict);
};

} // namespace velmo
