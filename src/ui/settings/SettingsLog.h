#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

namespace velmo {

// What the settings family's pages tell the window shell's log (category
// "velmo.shell", off unless turned on), so that a test driving the real
// window sees what a page lists and where its controls are. Names only:
// never a value.
class SettingsLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SettingsLog(QObject* parent = nullptr) : QObject(parent) {}

    // "Audit lists Cursor: GITHUB_TOKEN, API_KEY".
    Q_INVOKABLE static void auditListed(const QString& clientName, const QStringList& secretNames);
    // "Review Fix for Cursor at 1112,214": the control's centre in its window.
    Q_INVOKABLE static void placed(const QString& control, QQuickItem* item);
};

} // namespace velmo
