#pragma once

#include "store/ObserverList.h"
#include "store/StoreCommand.h"

#include <functional>

namespace velmo {

// Carries the menu commands and the global shortcut's command to whoever
// observes them, the store among them. Observers are told on the main
// executor, whatever thread posted.
class CommandBus {
public:
    using ObserverID = ObserverList<StoreCommand>::ID;

    virtual ~CommandBus() = default;

    virtual void post(StoreCommand command) = 0;
    virtual ObserverID addObserver(std::function<void(StoreCommand)> observer) = 0;
    virtual void removeObserver(ObserverID id) = 0;
};

} // namespace velmo
