#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"

#include <chrono>
#include <string>

namespace velmo {

// One entry of the configuration activity feed; the store keeps them newest
// first. Entries are told apart by id only.
class ActivityEvent {
public:
    explicit ActivityEvent(UUID id = UUID::generate()) : id_(id) {}

    const UUID& id() const { return id_; }

    std::string title{};
    std::string detail{};
    std::string symbol{};  // system symbol name
    Dates::TimePoint timestamp = std::chrono::system_clock::now();

private:
    UUID id_;
};

} // namespace velmo
