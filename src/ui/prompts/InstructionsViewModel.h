#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The instructions page's editor over the store's canonical document: the
// draft is seeded once when the page shows (setting `store` seeds it and
// refreshes the store's instructions), then follows the stored document
// while it holds no unsaved edits.
class InstructionsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY draftChanged)
    Q_PROPERTY(bool hasCanonical READ hasCanonical NOTIFY draftChanged)
    Q_PROPERTY(bool showsStarterOffer READ showsStarterOffer NOTIFY draftChanged)

public:
    explicit InstructionsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString draft() const { return QString::fromStdString(draft_); }
    void setDraft(const QString& draft);
    bool hasUnsavedChanges() const;
    bool hasCanonical() const;
    bool showsStarterOffer() const;

    Q_INVOKABLE void useStarterTemplate();
    // Stores the draft exactly as typed.
    Q_INVOKABLE void save();

signals:
    void storeChanged();
    void draftChanged();

private:
    std::optional<std::string> canonical() const;
    void followStore();

    QPointer<StoreBridge> store_;
    QMetaObject::Connection following_;
    std::string draft_;
};

} // namespace velmo
