#pragma once

#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QVariantList>

namespace velmo {

// The missing-key resolver: the variable servers reference without a
// keyring item, the keys that have one, the one chosen, and the two ways
// out: relink to that key, or add the key under the missing name.
class MissingSecretResolverViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString missingName READ missingName NOTIFY storeStateChanged)
    // [{name, label, symbol}] of the keys with a keyring item, store order.
    Q_PROPERTY(QVariantList readyKeys READ readyKeys NOTIFY storeStateChanged)
    Q_PROPERTY(QString selectedKeychainName READ selectedKeychainName WRITE setSelectedKeychainName NOTIFY formChanged)
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY formChanged)
    Q_PROPERTY(QString selectedSymbol READ selectedSymbol NOTIFY formChanged)

public:
    explicit MissingSecretResolverViewModel(QObject* parent = nullptr);

    QString missingName() const;
    QVariantList readyKeys() const;
    // The picked name, else the first ready key's.
    QString selectedKeychainName() const;
    void setSelectedKeychainName(const QString& name);
    QString selectedLabel() const;
    QString selectedSymbol() const;

    Q_INVOKABLE QString keyLabel(const QString& name) const;
    Q_INVOKABLE QString keySymbol(const QString& name) const;
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void useExistingKey();
    // Closes the resolver and opens the editor on a new key of the missing name.
    Q_INVOKABLE void addKey();
    Q_INVOKABLE void cancel();

signals:
    void storeStateChanged();
    void formChanged();

protected:
    void refresh() override { emit storeStateChanged(); }

private:
    std::vector<const ManagedSecret*> readySecrets() const;
    const ManagedSecret* readySecretNamed(const QString& name) const;

    QString selectedKeychainName_;
};

} // namespace velmo
