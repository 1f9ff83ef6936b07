#pragma once

// moc cannot read the store's headers (<concepts>), and needs none of them.
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The common part of the key screens' view models: the bridge the view
// gives them, and `refresh` after every change of the store's values, so
// that their properties follow the store. Without a bridge they show
// nothing and do nothing.
class SecretsStoreViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)

public:
    explicit SecretsStoreViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return bridge_; }
    void setStore(StoreBridge* store);

signals:
    void storeChanged();

protected:
    // The store behind the bridge; none without one.
    AppStore* appStore() const;
    // Recomputes what the view model shows from the store.
    virtual void refresh() = 0;
    // Brings what the view model shows up to date after a change of the
    // field: all of it, unless the view model can tell what the change
    // touched.
    virtual void storeChanged(AppStore::Field) { refresh(); }

private:
    StoreBridge* bridge_ = nullptr;
    StoreSubscription subscription_{[this](AppStore::Field field) { storeChanged(field); }};
};

} // namespace velmo
