#pragma once

#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace velmo {

// The attach-to-server sheet: the key the store is attaching (a map of
// displayName, environmentName, symbol and ready; empty without one), the
// servers to choose from by name, the chosen server and variable, and the
// attach itself, which the store closes the sheet after.
class SecretServerAttachmentViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap secret READ secret NOTIFY storeStateChanged)
    // [{id, name}], sorted by name.
    Q_PROPERTY(QVariantList servers READ servers NOTIFY storeStateChanged)
    Q_PROPERTY(QString selectedServerID READ selectedServerID WRITE setSelectedServerID NOTIFY formChanged)
    Q_PROPERTY(QString selectedServerLabel READ selectedServerLabel NOTIFY formChanged)
    Q_PROPERTY(QString environmentName MEMBER environmentName_ NOTIFY formChanged)
    Q_PROPERTY(bool canAttach READ canAttach NOTIFY formChanged)

public:
    explicit SecretServerAttachmentViewModel(QObject* parent = nullptr);

    QVariantMap secret() const;
    QVariantList servers() const;
    // The chosen server, else the first one.
    QString selectedServerID() const;
    void setSelectedServerID(const QString& id);
    // "Select server" for an id no server has any more.
    QString selectedServerLabel() const;
    bool canAttach() const;

    Q_INVOKABLE QString serverLabel(const QString& id) const;
    // Fills the default once the sheet shows: the key's own name.
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void attach();
    Q_INVOKABLE void cancel();

signals:
    void storeStateChanged();
    void formChanged();

protected:
    void refresh() override;

private:
    QString selectedServerID_;
    QString environmentName_;
};

} // namespace velmo
