#pragma once

#include "platform/UUID.h"
#include "workspace/JSONCoding.h"

#include <chrono>
#include <string>
#include <vector>

namespace velmo {

// A work mode: a named set of server names, at most one of them active.
struct CanonicalProfile {
    UUID id = UUID::generate();
    std::string name;
    std::string summary;
    std::vector<std::string> serverNames; // as typed; matched ignoring case on activation
    bool isActive = false;
    Dates::TimePoint updatedAt = std::chrono::system_clock::now();

    bool operator==(const CanonicalProfile&) const = default;

    // Every key is optional and null counts as absent; a key of the wrong
    // type or a date that does not parse throws, so a list reader skips it.
    static CanonicalProfile fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
};

} // namespace velmo
