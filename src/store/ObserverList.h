#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmo {

// Callbacks that are told about something, each known by the id it got when
// added. An observer may add or remove observers, itself included, while it
// is being told: one removed meanwhile is not called any more, one added
// meanwhile is first called for the next notification. Not thread-safe; the
// owners use it on the main executor.
template <class... Arguments>
class ObserverList {
public:
    using ID = std::uint64_t;
    using Observer = std::function<void(Arguments...)>;

    ID add(Observer observer)
    {
        entries_.push_back(std::make_shared<Entry>(Entry{++lastID_, std::move(observer), true}));
        return lastID_;
    }

    void remove(ID id)
    {
        auto found = std::find_if(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry->id == id; });
        if (found == entries_.end())
            return;
        (*found)->isActive = false;
        entries_.erase(found);
    }

    void notify(const Arguments&... arguments) const
    {
        const auto current = entries_;
        for (const auto& entry : current) {
            if (entry->isActive)
                entry->observer(arguments...);
        }
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        ID id;
        Observer observer;
        bool isActive;
    };

    std::vector<std::shared_ptr<Entry>> entries_;
    ID lastID_ = 0;
};

} // namespace velmo
