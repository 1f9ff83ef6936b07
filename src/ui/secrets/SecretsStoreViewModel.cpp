#include "ui/secrets/SecretsStoreViewModel.h"

#include "ui/bridge/StoreBridge.h"

namespace velmo {

void SecretsStoreViewModel::setStore(StoreBridge* store) {
    if (store == bridge_) return;
    bridge_ = store;
    subscription_ = store ? StoreSubscription(store->appStore(), [this] { refresh(); }) : StoreSubscription();
    emit storeChanged();
    refresh();
}

AppStore* SecretsStoreViewModel::appStore() const { return bridge_ ? &bridge_->appStore() : nullptr; }

} // namespace velmo
