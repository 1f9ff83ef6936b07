#pragma once

// The one shape of every store operation. Included by the store's feature
// files (and its tests); screens never call it.

#include "store/AppStore.h"

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace velmo {
namespace AppStoreDetail {

template <class Result>
struct OperationValue {
    using Type = Result; // a body that cannot fail returns its plain value
};
template <class Value>
struct OperationValue<WorkspaceOperationResult<Value>> {
    using Type = Value;
};

// Runs a background body; whatever it throws becomes the failure, with the
// error's sentence.
template <class Body>
auto runBody(Body& body)
{
    using Result = std::invoke_result_t<Body&>;
    using Value = typename OperationValue<Result>::Type;
    try {
        if constexpr (std::is_same_v<Result, Value>)
            return WorkspaceOperationResult<Value>::success(body());
        else
            return body();
    } catch (const std::exception& error) {
        return WorkspaceOperationResult<Value>::failure(error.what());
    } catch (...) {
        return WorkspaceOperationResult<Value>::failure("The operation failed for an unknown reason.");
    }
}

} // namespace AppStoreDetail

// 1. The guard: while the busy flag is set the call is refused, and the
//    refusal is told as a warning so the press is never lost silently.
// 2. The flag is set and the feedback cleared.
// 3. The body runs in the background (on its document's lane when it writes
//    one) with nothing but what it captured: it never touches the store.
// 4. Back on the main executor: a result of a request that is no longer the
//    newest is dropped; a failure goes to workspaceError (or onFailure)
//    before the flag is cleared, so whoever watches the flag sees the
//    failure when it falls; on success the flag is cleared and `apply`
//    assigns the values, records the activity and starts the follow-ups.
// Nothing reaches a store that is gone.
template <class Body, class Apply>
void AppStore::perform(OperationOptions options, Body body, Apply apply)
{
    if (options.busy) {
        if (busyFlag(*options.busy)) {
            setWorkspaceWarning(std::string(busyRefusal));
            return;
        }
        busyFlag(*options.busy) = true;
        didChange(*options.busy);
    }
    if (options.clears != Clears::nothing) {
        setWorkspaceError(std::nullopt);
        setWorkspaceWarning(std::nullopt);
    }
    if (options.clears == Clears::errorAndNotice)
        setWorkspaceNotice(std::nullopt);
    const auto ticket = options.generation ? options.generation->next() : RequestGeneration::Ticket{0};

    auto finish = [this, lifetime = std::weak_ptr<char>(lifetime_), busy = options.busy,
                   generation = options.generation, ticket, onFailure = std::move(options.onFailure),
                   apply = std::move(apply)](auto result) mutable {
        if (lifetime.expired())
            return;
        const auto releaseBusy = [this, busy] {
            if (busy)
                assign(busyFlag(*busy), false, *busy);
        };
        if (generation && !generation->isLatest(ticket))
            return releaseBusy();
        if (!result.isSuccess()) {
            if (onFailure)
                onFailure(result.failureMessage());
            else
                setWorkspaceError(result.failureMessage());
            return releaseBusy();
        }
        releaseBusy();
        apply(std::move(result.value()));
    };
    auto& runtime = environment_.runtime;
    submit(options, [&runtime, body = std::move(body), finish = std::move(finish)]() mutable {
        auto result = AppStoreDetail::runBody(body);
        runtime.postToMain([finish = std::move(finish), result = std::move(result)]() mutable {
            finish(std::move(result));
        });
    });
}

} // namespace velmo
