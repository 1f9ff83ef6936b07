#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace velmo {

// One skill of the user's library as the skill list shows it; not stored.
class ManagedSkill {
public:
    explicit ManagedSkill(UUID id = UUID::generate()) : id_(id) {}

    const UUID& id() const { return id_; }

    std::string name{};
    std::string summary{};
    std::string scope{};   // where it lives and how many clients hold it
    std::string source{};  // where it came from
    std::int64_t clientCount = 0;
    bool enabled = true;
    Dates::TimePoint installedAt = std::chrono::system_clock::now();

    bool operator==(const ManagedSkill&) const = default;

private:
    UUID id_;
};

} // namespace velmo
