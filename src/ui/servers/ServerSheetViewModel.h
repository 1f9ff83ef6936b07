#pragma once

// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/servers/ServerSheetDraft.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The add and edit sheet's fields for one presentation, the notes on what
// a paste was read as, the live validation against the store's servers,
// and the save that hands the fields to the store. `editing` is the
// store's editing server (a record map) or null for an add; setting it
// starts the draft afresh.
class ServerSheetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QVariant editing READ editing WRITE setEditing NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY changed)
    Q_PROPERTY(QString json READ json WRITE setJSON NOTIFY changed)
    Q_PROPERTY(QString workingDirectory READ workingDirectory WRITE setWorkingDirectory NOTIFY changed)
    // "command" or "json".
    Q_PROPERTY(QString inputMode READ inputMode WRITE setInputMode NOTIFY changed)
    Q_PROPERTY(bool showsWorkingDirectory READ showsWorkingDirectory NOTIFY changed)
    // The recognition note: empty texts while no install applies.
    Q_PROPERTY(QString recognitionMessage READ recognitionMessage NOTIFY changed)
    Q_PROPERTY(QString additionalServersMessage READ additionalServersMessage NOTIFY changed)
    Q_PROPERTY(QStringList credentialMessages READ credentialMessages NOTIFY changed)
    // The validation messages shown (none before anything is typed).
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    explicit ServerSheetViewModel(QObject* parent = nullptr);
    ~ServerSheetViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QVariant editing() const { return editing_; }
    void setEditing(const QVariant& editing);
    bool isEditing() const { return draft_.isEditing(); }
    QString name() const;
    void setName(const QString& name);
    QString command() const;
    void setCommand(const QString& command);
    QString json() const;
    void setJSON(const QString& json);
    QString workingDirectory() const;
    void setWorkingDirectory(const QString& directory);
    QString inputMode() const;
    void setInputMode(const QString& mode);
    bool showsWorkingDirectory() const { return draft_.showsWorkingDirectory(); }
    QString recognitionMessage() const;
    QString additionalServersMessage() const;
    QStringList credentialMessages() const;
    QStringList errors() const;
    QStringList warnings() const;
    bool canSave() const;

    // Hands the fields to the store; false, and nothing asked, while the
    // validation holds an error.
    Q_INVOKABLE bool save();

signals:
    void storeChanged();
    void changed();

private:
    ServerDraftValidation validation() const;

    QPointer<StoreBridge> store_;
    QVariant editing_;
    ServerSheetDraft draft_;
};

} // namespace velmo
