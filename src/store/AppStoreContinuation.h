#pragma once

// The later steps of an operation that has passed its guard: background
// work whose outcome comes back to the store on the main executor. Included
// by the store's feature files; screens never call it.

#include "store/AppStoreOperation.h"

#include <memory>
#include <utility>

namespace velmo {

template <class Body, class Then>
StoreRuntime::Job AppStore::continuation(Body body, Then then)
{
    auto& runtime = environment_.runtime;
    return [&runtime, lifetime = std::weak_ptr<char>(lifetime_), body = std::move(body),
            then = std::move(then)]() mutable {
        auto result = AppStoreDetail::runBody(body);
        runtime.postToMain([lifetime = std::move(lifetime), then = std::move(then),
                            result = std::move(result)]() mutable {
            if (!lifetime.expired())
                then(std::move(result));
        });
    };
}

template <class Body, class Then>
void AppStore::continueInBackground(TaskPriority priority, Body body, Then then)
{
    environment_.runtime.runInBackground(priority, continuation(std::move(body), std::move(then)));
}

template <class Body, class Then>
void AppStore::continueOnLane(const std::filesystem::path& document, TaskPriority priority, Body body, Then then)
{
    lanes_.submit(document, priority, continuation(std::move(body), std::move(then)));
}

} // namespace velmo
