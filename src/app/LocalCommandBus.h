#pragma once

#include "store/CommandBus.h"
#include "store/ObserverList.h"

namespace velmo {

class StoreRuntime;

// The menu commands and the global shortcut's command within this
// process: a posted command reaches its observers on the main executor,
// after whatever was queued there before.
class LocalCommandBus final : public CommandBus {
public:
    explicit LocalCommandBus(StoreRuntime& runtime) : runtime_(runtime) {}

    void post(StoreCommand command) override;
    ObserverID addObserver(std::function<void(StoreCommand)> observer) override;
    void removeObserver(ObserverID id) override;

private:
    StoreRuntime& runtime_;
    ObserverList<StoreCommand> observers_;
};

} // namespace velmo
