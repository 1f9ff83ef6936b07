#pragma once

// moc cannot read <concepts>, which the store's types bring in.
#ifndef Q_MOC_RUN
#include "ui/profiles/ProfileEditorContent.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The work-mode editor over the store: its fields, taken from the store
// once (the edited profile, else the draft, else the servers that are on),
// its checks and its saves. One per presentation of the sheet; when it
// goes, the draft it started from goes too.
class ProfileEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY changed)
    // Empty without an error.
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    // The error shows once something was typed.
    Q_PROPERTY(bool showsNameError READ showsNameError NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // [{id, name, detail, checked}] of the managed servers.
    Q_PROPERTY(QVariantList serverRows READ serverRows NOTIFY changed)
    Q_PROPERTY(QString serversHeader READ serversHeader NOTIFY changed)
    Q_PROPERTY(bool selectsNone READ selectsNone NOTIFY changed)

public:
    explicit ProfileEditorViewModel(QObject* parent = nullptr) : QObject(parent) {}
    ~ProfileEditorViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    bool isEditing() const;
    QString name() const { return QString::fromStdString(draft_.name); }
    void setName(const QString& name);
    QString summary() const { return QString::fromStdString(draft_.summary); }
    void setSummary(const QString& summary);
    QString nameError() const;
    bool showsNameError() const;
    bool canSave() const;
    QVariantList serverRows() const;
    QString serversHeader() const;
    bool selectsNone() const;

    Q_INVOKABLE void setServerSelected(const QString& name, bool selected);
    // "Select None" or "Select All".
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void saveForLater();
    // "Create & Activate" for a new profile, "Save Changes" for an edited one.
    Q_INVOKABLE void savePrimary();

signals:
    void storeChanged();
    void changed();

private:
    CanonicalProfile draftProfile() const;

    QPointer<StoreBridge> store_;
    ProfileEditorContent::Draft draft_;
    bool hasLoaded_ = false;
};

} // namespace velmo
