#pragma once

#include <cstdint>

namespace velmo {

// The counts of the last discovery run.
struct DiscoverySummary {
    std::int64_t installedClients = 0;
    std::int64_t configuredClients = 0;
    std::int64_t uniqueServers = 0;
    std::int64_t configurationFiles = 0;

    bool operator==(const DiscoverySummary&) const = default;
};

} // namespace velmo
