#pragma once

#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace velmo {

// The key inspector for the key `secretID` names (none: the empty state):
// its groups' rows ({label, value, monospaced}), chips, provider looks,
// where the key is used, and the two actions that need no store operation.
class SecretInspectorViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString secretID READ secretID WRITE setSecretID NOTIFY secretChanged)
    Q_PROPERTY(bool hasSecret READ hasSecret NOTIFY secretChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY secretChanged)
    Q_PROPERTY(QString environmentName READ environmentName NOTIFY secretChanged)
    Q_PROPERTY(QString providerTitle READ providerTitle NOTIFY secretChanged)
    Q_PROPERTY(QString providerSymbol READ providerSymbol NOTIFY secretChanged)
    // {role} of a theme colour, or {red, green, blue}.
    Q_PROPERTY(QVariantMap providerTint READ providerTint NOTIFY secretChanged)
    // Empty for a provider without a key page.
    Q_PROPERTY(QString dashboardTitle READ dashboardTitle NOTIFY secretChanged)
    Q_PROPERTY(QString lifecycleWord READ lifecycleWord NOTIFY secretChanged)
    Q_PROPERTY(QString usageSummary READ usageSummary NOTIFY secretChanged)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY secretChanged)
    Q_PROPERTY(QString note READ note NOTIFY secretChanged)
    Q_PROPERTY(QVariantList storageRows READ storageRows NOTIFY secretChanged)
    Q_PROPERTY(QVariantList ownershipRows READ ownershipRows NOTIFY secretChanged)
    Q_PROPERTY(QVariantList healthRows READ healthRows NOTIFY secretChanged)
    Q_PROPERTY(QVariantList availabilityRows READ availabilityRows NOTIFY secretChanged)
    // [{id, serverName, environmentName}]
    Q_PROPERTY(QVariantList serverUsages READ serverUsages NOTIFY secretChanged)
    // [{id, projectID, projectName, status, synced, message, tooltip}]
    Q_PROPERTY(QVariantList projectUsages READ projectUsages NOTIFY secretChanged)
    Q_PROPERTY(bool hasAttachableServers READ hasAttachableServers NOTIFY secretChanged)

public:
    explicit SecretInspectorViewModel(QObject* parent = nullptr);

    QString secretID() const { return secretID_; }
    void setSecretID(const QString& secretID);
    bool hasSecret() const { return secret() != nullptr; }
    QString displayName() const;
    QString environmentName() const;
    QString providerTitle() const;
    QString providerSymbol() const;
    QVariantMap providerTint() const;
    QString dashboardTitle() const;
    QString lifecycleWord() const;
    QString usageSummary() const;
    QString scopeLabel() const;
    QString note() const;
    QVariantList storageRows() const;
    QVariantList ownershipRows() const;
    QVariantList healthRows() const;
    QVariantList availabilityRows() const;
    QVariantList serverUsages() const;
    QVariantList projectUsages() const;
    bool hasAttachableServers() const;

    Q_INVOKABLE void openDashboard() const;
    // Opens the removal alert for the key, also for one nothing uses.
    Q_INVOKABLE void confirmRemoval() const;
    // The keyring name, never the value.
    Q_INVOKABLE void copyEnvironmentName() const;

signals:
    void secretChanged();

protected:
    // Tells the view only when something it shows changed: the store
    // changes for every save of any key, and each telling rebuilds the
    // inspector's rows.
    void refresh() override;
    // A save of another key leaves the inspector as it is.
    void storeChanged(AppStore::Field field) override;

private:
    const ManagedSecret* secret() const;
    // Every value the properties show, to tell a change from none.
    QVariantList presentedValues() const;

    QString secretID_;
    std::optional<UUID> parsedID_;
    QVariantList presented_;
    // The key's record the values were worked out from; none without one.
    std::optional<ManagedSecret> presentedRecord_;
};

} // namespace velmo
