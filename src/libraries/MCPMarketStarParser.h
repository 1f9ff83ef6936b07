#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// A popularity figure as a catalog card shows it: the label to display and
// the count to sort by.
struct MCPMarketStarMetric {
    std::string label;
    std::int64_t count = 0;

    bool operator==(const MCPMarketStarMetric&) const = default;
};

// Reads star counts such as "★ 1.2k", "1,234 stars" or "2.5M" from the texts
// of a catalog card.
namespace MCPMarketStarParser {

// None for texts that are no star figure, and for figures below 100, since
// those are mostly ratings ("4.8 stars") rather than counts.
std::optional<MCPMarketStarMetric> metric(std::string_view text);

// Decimal digits grouped by "," ("1,200").
std::string format(std::int64_t count);

} // namespace MCPMarketStarParser
} // namespace velmo
