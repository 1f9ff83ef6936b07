/*
 * Delivers each command from a job on the main executor, so post returns first and observers are
 * notified when that job runs.
 */
#include "app/LocalCommandBus.h"

#include "store/StoreRuntime.h"

namespace velmo {

void LocalCommandBus::post(StoreCommand command) {
    runtime_.postToMain([this, command] { observers_.notify(command); });
}

LocalCommandBus::ObserverID LocalCommandBus::addObserver(std::function<void(StoreCommand)> observer) {
    return observers_.add(std::move(observer));
}

void LocalCommandBus::removeObserver(ObserverID id) { observers_.remove(id); }

} // namespace velmo
