#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <set>
#include <string>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The template matcher over the store: one template's match against the
// store's servers and profiles as they are now, the candidates the user
// keeps (chosen once, when both the store and the template are known),
// and the new profile it creates and activates.
class TemplateMatcherViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString templateID READ templateID WRITE setTemplateID NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    // [{serverName, note, checked}]
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    Q_PROPERTY(QStringList gapHints READ gapHints NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

public:
    explicit TemplateMatcherViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString templateID() const { return templateID_; }
    void setTemplateID(const QString& id);

    QString title() const;
    QString symbol() const;
    QVariantList candidates() const;
    QStringList gapHints() const;
    QString countText() const;
    bool canCreate() const;

    Q_INVOKABLE void setCandidateSelected(const QString& serverName, bool selected);
    Q_INVOKABLE void createAndActivate();
    // To the servers page with its add sheet open.
    Q_INVOKABLE void addServer();

signals:
    void storeChanged();
    void changed();

private:
    void loadIfNeeded();

    QPointer<StoreBridge> store_;
    QString templateID_;
    std::set<std::string> selected_;
    bool hasLoaded_ = false;
};

} // namespace velmo
