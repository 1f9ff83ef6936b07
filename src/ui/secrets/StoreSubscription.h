#pragma once

#include "store/AppStore.h"

#include <functional>

namespace velmo {

// A view model's hold on the store it follows: every change of a store
// value calls `changed` until the subscription is replaced or destroyed.
class StoreSubscription {
public:
    StoreSubscription() = default;
    StoreSubscription(AppStore& store, std::function<void()> changed)
        : store_(&store), id_(store.addObserver([changed = std::move(changed)](AppStore::Field, AppStore::Revision) {
              changed();
          })) {}
    StoreSubscription(const StoreSubscription&) = delete;
    StoreSubscription& operator=(const StoreSubscription&) = delete;
    StoreSubscription& operator=(StoreSubscription&& other) noexcept {
        release();
        store_ = std::exchange(other.store_, nullptr);
        id_ = other.id_;
        return *this;
    }
    ~StoreSubscription() { release(); }

private:
    void release() {
        if (store_) store_->removeObserver(id_);
        store_ = nullptr;
    }

    AppStore* store_ = nullptr;
    AppStore::ObserverID id_{};
};

} // namespace velmo
