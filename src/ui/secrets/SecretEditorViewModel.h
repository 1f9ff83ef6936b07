#pragma once

#include "ui/secrets/SecretsStoreViewModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace velmo {

// The key editor's form: the values typed so far (never the secret value,
// which stays in its masked field until Save hands it to the store), the
// mode the store opened it in, and what Save may do. Providers,
// environments and follow-ups go by their texts ("OpenAI", "Dev",
// "Attach to project"); the expiry date by its ISO text ("2026-04-01").
class SecretEditorViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName MEMBER displayName_ NOTIFY formChanged)
    Q_PROPERTY(QString provider READ provider NOTIFY formChanged)
    Q_PROPERTY(QString name MEMBER name_ NOTIFY formChanged)
    Q_PROPERTY(QString lifecycleEnvironment MEMBER lifecycleEnvironment_ NOTIFY formChanged)
    Q_PROPERTY(QString owner MEMBER owner_ NOTIFY formChanged)
    Q_PROPERTY(QString purpose MEMBER purpose_ NOTIFY formChanged)
    Q_PROPERTY(QString billingLabel MEMBER billingLabel_ NOTIFY formChanged)
    Q_PROPERTY(QString note MEMBER note_ NOTIFY formChanged)
    Q_PROPERTY(int rotationIntervalDays MEMBER rotationIntervalDays_ NOTIFY formChanged)
    Q_PROPERTY(bool tracksExpiration MEMBER tracksExpiration_ NOTIFY formChanged)
    Q_PROPERTY(QString expirationDate MEMBER expirationDate_ NOTIFY formChanged)
    Q_PROPERTY(bool availableToAll MEMBER availableToAll_ NOTIFY formChanged)
    Q_PROPERTY(QStringList selectedClients READ selectedClients NOTIFY formChanged)
    Q_PROPERTY(QString saveFollowUp MEMBER saveFollowUp_ NOTIFY formChanged)
    // Whether the masked field holds anything: all the form knows of it.
    Q_PROPERTY(bool valueTyped MEMBER valueTyped_ NOTIFY formChanged)

    Q_PROPERTY(bool adding READ adding NOTIFY storeStateChanged)
    Q_PROPERTY(QStringList clientNames READ clientNames NOTIFY storeStateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool nameValid READ nameValid NOTIFY formChanged)
    Q_PROPERTY(bool expirationDateValid READ expirationDateValid NOTIFY formChanged)
    // The key's recorded expiry is shown unchanged and has passed.
    Q_PROPERTY(bool recordedExpiryPassed READ recordedExpiryPassed NOTIFY formChanged)
    Q_PROPERTY(QString saveButtonTitle READ saveButtonTitle NOTIFY formChanged)
    Q_PROPERTY(QString providerSymbol READ providerSymbol NOTIFY formChanged)
    // Empty for a provider without a key page.
    Q_PROPERTY(QString dashboardTitle READ dashboardTitle NOTIFY formChanged)
    Q_PROPERTY(QString followUpExplanation READ followUpExplanation NOTIFY formChanged)
    Q_PROPERTY(bool showsPermissionRow READ showsPermissionRow NOTIFY formChanged)
    // {symbol, colorRole, text} of the reminder permission.
    Q_PROPERTY(QVariantMap permissionLook READ permissionLook NOTIFY storeStateChanged)

public:
    explicit SecretEditorViewModel(QObject* parent = nullptr);

    QString provider() const { return provider_; }
    QStringList selectedClients() const { return selectedClients_; }
    bool adding() const;
    QStringList clientNames() const;
    bool canSave() const;
    bool nameValid() const;
    bool expirationDateValid() const;
    bool recordedExpiryPassed() const;
    QString saveButtonTitle() const;
    QString providerSymbol() const;
    QString dashboardTitle() const;
    QString followUpExplanation() const;
    bool showsPermissionRow() const;
    QVariantMap permissionLook() const;

    // Fills the form from the key being edited, or from the proposed name
    // of a new key, and asks for the reminder permission's state.
    Q_INVOKABLE void populate();
    Q_INVOKABLE void chooseProvider(const QString& provider);
    Q_INVOKABLE void setClientAllowed(const QString& clientName, bool allowed);
    // Hands the form and the value to the store, which closes the editor
    // once both are stored; false when Save is not possible.
    Q_INVOKABLE bool save(const QString& value);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openDashboard() const;

signals:
    void formChanged();
    void storeStateChanged();

protected:
    void refresh() override { emit storeStateChanged(); }

private:
    void fillFromEditedSecret(const ManagedSecret& secret);

    QString displayName_;
    QString provider_ = QStringLiteral("OpenAI");
    QString name_ = QStringLiteral("OPENAI_API_KEY");
    QString lifecycleEnvironment_ = QStringLiteral("Personal");
    QString owner_;
    QString purpose_;
    QString billingLabel_;
    QString note_;
    bool keepsRecordedExpiry() const;

    int rotationIntervalDays_ = 0;
    bool tracksExpiration_ = false;
    QString expirationDate_;
    // The edited key's own expiry, kept to the second while its date stays.
    QDateTime storedExpiry_;
    bool availableToAll_ = true;
    QStringList selectedClients_;
    QString saveFollowUp_;
    bool valueTyped_ = false;
};

} // namespace velmo
