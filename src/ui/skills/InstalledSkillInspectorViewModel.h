#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// What the installed skill inspector shows of the store's selected skill
// and of the detail the store read for it. A detail the store still holds
// for a skill of another name is never shown. When the pane comes up, and
// whenever another skill (or a new id of the same skill) comes into it, it
// asks the store for the detail on the next turn of the event loop; the
// store skips the read when it already holds that skill's detail.
class InstalledSkillInspectorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // The skill's fields, or null with an empty library.
    Q_PROPERTY(QVariant skill READ skill NOTIFY changed)
    Q_PROPERTY(State state READ state NOTIFY changed)
    // [{clientName, word, tone}] (a colour of the palette by name).
    Q_PROPERTY(QVariantList deploymentRows READ deploymentRows NOTIFY changed)
    Q_PROPERTY(QString instructions READ instructions NOTIFY changed)
    Q_PROPERTY(bool instructionsTruncated READ instructionsTruncated NOTIFY changed)
    // [{label, value, monospaced}]
    Q_PROPERTY(QVariantList fileRows READ fileRows NOTIFY changed)
    Q_PROPERTY(QVariantList metadataRows READ metadataRows NOTIFY changed)
    Q_PROPERTY(QString directoryPath READ directoryPath NOTIFY changed)
    Q_PROPERTY(QString installedDate READ installedDate NOTIFY changed)

public:
    // What stands below the action row.
    enum class State { NoSkill, Detail, Loading, Unreadable };
    Q_ENUM(State)

    explicit InstalledSkillInspectorViewModel(QObject* parent = nullptr);

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    QVariant skill() const { return skill_; }
    State state() const { return state_; }
    QVariantList deploymentRows() const { return deploymentRows_; }
    QString instructions() const { return instructions_; }
    bool instructionsTruncated() const { return instructionsTruncated_; }
    QVariantList fileRows() const { return fileRows_; }
    QVariantList metadataRows() const { return metadataRows_; }
    QString directoryPath() const { return directoryPath_; }
    QString installedDate() const { return installedDate_; }

    Q_INVOKABLE void reveal();

signals:
    void storeChanged();
    void changed();

private:
    void update();
    void showDetailFields();

    QPointer<StoreBridge> store_;
    QTimer detailRequest_;
    QString shownID_;
    QVariant skill_;
    State state_ = State::NoSkill;
    QVariantList deploymentRows_;
    QString instructions_;
    bool instructionsTruncated_ = false;
    QVariantList fileRows_;
    QVariantList metadataRows_;
    QString directoryPath_;
    QString installedDate_;
};

} // namespace velmo
