#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The link installer bar's verdict on the typed link and its message line,
// from the text and the store's install status as the bridge gives it
// ({kind: "idle" | "installing" | "success" | "failure", message}).
class SkillURLInstallerBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SkillURLInstallerBarViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // {kind: "empty" | "valid" | "invalid", message}
    Q_INVOKABLE static QVariantMap verdict(const QString& text);
    // "none", "loader", "valid" or "invalid".
    Q_INVOKABLE static QString indicator(const QVariant& status, const QString& text);
    // {message, symbol, tone}, or null when the line is absent.
    Q_INVOKABLE static QVariant messageLine(const QVariant& status, const QString& text);
    Q_INVOKABLE static bool canInstall(const QString& text, bool busy);
};

} // namespace velmo
