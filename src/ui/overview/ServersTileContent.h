#pragma once

#include "workspace/MCPServer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::ServersTileContent {

enum class BarKind { healthy, slow, failing, unchecked, off };

struct Bar {
    UUID id;
    std::string name;
    BarKind kind;
    std::optional<std::int64_t> startup;  // milliseconds

    bool operator==(const Bar&) const = default;
};

inline constexpr std::size_t barLimit = 14;
// A healthy server this slow to start or slower is drawn as slow.
inline constexpr std::int64_t slowStartupMilliseconds = 1500;

// The active servers' bars, then the inactive ones', the first 14.
std::vector<Bar> bars(const std::vector<MCPServer>& visibleServers);
std::size_t healthyCount(const std::vector<Bar>& bars);
// 10 for an off bar, 16 unchecked, else 18 to 40 by the start-up time
// against the slowest of the chart, 22 without a time to compare.
double barHeight(const Bar& bar, const std::vector<Bar>& bars);
// "GitHub · healthy · 420 ms startup"
std::string barHelp(const Bar& bar);
// "a, b slow · d failing · 2 unchecked · e off"; empty when all are fine.
std::string footnote(const std::vector<Bar>& bars);

} // namespace velmo::ServersTileContent
