#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The key screens' log, category "velmo.secrets": debug messages only, off
// unless QT_LOGGING_RULES turns them on ("velmo.secrets.debug=true"), as
// the smoke test does to see when a sheet takes the keyboard. It never
// carries a key's value.
Q_DECLARE_LOGGING_CATEGORY(secretsLog)

class SecretsLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SecretsLog(QObject* parent = nullptr) : QObject(parent) {}

    // "secretEditorSheet takes the keyboard": typing reaches its first field.
    Q_INVOKABLE static void sheetFocused(const QString& name);
};

} // namespace velmo
