/*
 * Shortens a count to a label: thousands are cut, so 1,999 gives "1k" and 999 gives "0k", while
 * millions are rounded to one decimal.
 */
#include "ui/design/SavingsMilestone.h"

#include <cmath>
#include <cstdio>

namespace velmo::SavingsMilestone {

std::string label(std::int64_t count) {
    if (count < 1'000'000) return std::to_string(count / 1000) + "k";
    const double millions = static_cast<double>(count) / 1'000'000.0;
    if (millions == std::floor(millions)) return std::to_string(static_cast<std::int64_t>(millions)) + "M";
    char text[32];
    std::snprintf(text, sizeof text, "%.1fM", millions);
    return text;
}

} // namespace velmo::SavingsMilestone
