#pragma once

#include "platform/UUID.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// One routed tool call as read back from activity/routed.jsonl. Read from
// the log, the id names the line's place in the file, so the same call
// keeps its id from one read to the next and a list of calls changes only
// by the calls that came and went.
struct RoutedActivityEntry {
    using TimePoint = std::chrono::system_clock::time_point;

    UUID id = UUID::generate();
    TimePoint at = distantPast();
    std::string client = "unknown client";
    std::string action;
    std::optional<std::string> server;
    std::optional<std::string> tool;
    std::int64_t durationMilliseconds = 0;
    bool succeeded = false;
    std::optional<std::int64_t> responseBytes;

    // The time of a line whose "at" is missing or unreadable.
    static TimePoint distantPast();

    // None unless the value is an object with a string "action"; other
    // members that are missing or of another type take their defaults.
    static std::optional<RoutedActivityEntry> fromJSON(const nlohmann::json& line);
};

} // namespace velmo
