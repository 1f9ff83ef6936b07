#pragma once

// Reaches the store's operation shape from the tests. The operations that
// use it belong to the feature files; here the shape is tested on its own.

#include "store/AppStoreOperation.h"

#include <string>
#include <utility>

namespace velmo {

class AppStoreTesting {
public:
    using Options = AppStore::OperationOptions;
    using Clears = AppStore::Clears;

    template <class Body, class Apply>
    static void perform(AppStore& store, Options options, Body body, Apply apply)
    {
        store.perform(std::move(options), std::move(body), std::move(apply));
    }

    static void recordActivity(AppStore& store, std::string title, std::string detail, std::string symbol)
    {
        store.recordActivity(std::move(title), std::move(detail), std::move(symbol));
    }

    // The private steps that health checks, deactivation and applied
    // security fixes start.
    static void persistServerEnabled(AppStore& store, const UUID& serverID, bool enabled)
    {
        store.persistServerEnabled(serverID, enabled);
    }

    static void refreshSecurityAuditAfterFix(AppStore& store) { store.refreshSecurityAuditAfterFix(); }
};

} // namespace velmo
