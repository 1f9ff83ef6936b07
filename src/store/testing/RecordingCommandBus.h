#pragma once

#include "store/CommandBus.h"

#include <vector>

namespace velmo {

// A command bus that tells its observers at once, on the caller's thread
// (the test's main executor), and remembers what was posted.
class RecordingCommandBus final : public CommandBus {
public:
    void post(StoreCommand command) override
    {
        posted_.push_back(command);
        observers_.notify(command);
    }
    ObserverID addObserver(std::function<void(StoreCommand)> observer) override
    {
        return observers_.add(std::move(observer));
    }
    void removeObserver(ObserverID id) override { observers_.remove(id); }

    const std::vector<StoreCommand>& posted() const { return posted_; }
    std::size_t observerCount() const { return observers_.size(); }

private:
    std::vector<StoreCommand> posted_;
    ObserverList<StoreCommand> observers_;
};

} // namespace velmo
