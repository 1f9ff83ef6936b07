/*
 * Points a view model at another bridge: the observation moves first, then storeChanged goes out,
 * then refresh recomputes what is shown.
 */
#include "ui/secrets/SecretsStoreViewModel.h"

#include "ui/bridge/StoreBridge.h"

namespace velmo {

void SecretsStoreViewModel::setStore(StoreBridge* store) {
    if (store == bridge_) return;
    bridge_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    emit storeChanged();
    refresh();
}

AppStore* SecretsStoreViewModel::appStore() const { return bridge_ ? &bridge_->appStore() : nullptr; }

} // namespace velmo
