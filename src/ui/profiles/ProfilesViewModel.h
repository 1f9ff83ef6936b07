#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The work-mode page over the store: the rows under the search, the active
// profile's banner, the template cards with their matches, and the rows'
// and page's actions.
class ProfilesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // [{id, name, subtitle, isActive}] under the search, in the store's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // "list", "empty" or "noResults"
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(bool showsTemplates READ showsTemplates NOTIFY changed)
    // {id, text} of the active profile, or null.
    Q_PROPERTY(QVariant activeProfile READ activeProfile NOTIFY changed)
    Q_PROPERTY(int enabledManagedServerCount READ enabledManagedServerCount NOTIFY changed)
    Q_PROPERTY(int profileCount READ profileCount NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // [{id, name, symbol, summary, matchText, matchTone}]; the tone names an
    // AppTheme colour.
    Q_PROPERTY(QVariantList templateCards READ templateCards NOTIFY changed)

public:
    explicit ProfilesViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    QVariantList rows() const;
    QString listState() const;
    bool showsTemplates() const;
    QVariant activeProfile() const;
    int enabledManagedServerCount() const;
    int profileCount() const;
    bool busy() const;
    QVariantList templateCards() const;

    // Cards a row in a strip that wide.
    Q_INVOKABLE static int templateColumns(qreal availableWidth);
    Q_INVOKABLE void createWorkMode();
    Q_INVOKABLE void useCurrentSetup();
    Q_INVOKABLE void activate(const QString& profileID);
    Q_INVOKABLE void edit(const QString& profileID);
    // Saves an inactive copy under the first free copy name.
    Q_INVOKABLE void duplicate(const QString& profileID);
    Q_INVOKABLE void remove(const QString& profileID);
    Q_INVOKABLE void reviewClients();

signals:
    void storeChanged();
    void changed();

private:
    void logProfiles() const;

    QPointer<StoreBridge> store_;
};

} // namespace velmo
