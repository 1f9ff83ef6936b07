#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The menus of the key sheets, in menu order: providers, environments and
// follow-ups as [{value, label, symbol}], reminders as [{days, label}].
class SecretChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SecretChoices(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QVariantList providerOptions();
    Q_INVOKABLE static QVariantList environmentOptions();
    Q_INVOKABLE static QVariantList followUpOptions();
    // The presets, and `current` among them when it is none of them.
    Q_INVOKABLE static QVariantList rotationOptions(int current);
    // The provider's symbol by its text ("OpenAI"); the custom key's for
    // a text of no provider.
    Q_INVOKABLE static QString providerSymbol(const QString& provider);
};

} // namespace velmo
