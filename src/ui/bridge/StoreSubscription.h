#pragma once

#include "store/AppStore.h"

#include <functional>
#include <initializer_list>
#include <set>

namespace velmo {

// A view model's watch over the store's fields, some or all of them:
// `changed` hears, on the store's thread, each change of one of them, until
// the subscription is dropped or points elsewhere.
class StoreSubscription {
public:
    StoreSubscription(std::initializer_list<AppStore::Field> fields, std::function<void(AppStore::Field)> changed)
        : fields_(fields), changed_(std::move(changed)) {}
    // Every field.
    explicit StoreSubscription(std::function<void(AppStore::Field)> changed)
        : everyField_(true), changed_(std::move(changed)) {}
    ~StoreSubscription() { watch(nullptr); }
    StoreSubscription(const StoreSubscription&) = delete;
    StoreSubscription& operator=(const StoreSubscription&) = delete;

    void watch(AppStore* store) {
        if (store_) store_->removeObserver(observer_);
        store_ = store;
        if (store_)
            observer_ = store_->addObserver([this](AppStore::Field field, AppStore::Revision) {
                if (everyField_ || fields_.contains(field)) changed_(field);
            });
    }

private:
    std::set<AppStore::Field> fields_;
    bool everyField_ = false;
    std::function<void(AppStore::Field)> changed_;
    AppStore* store_ = nullptr;
    AppStore::ObserverID observer_{};
};

} // namespace velmo
