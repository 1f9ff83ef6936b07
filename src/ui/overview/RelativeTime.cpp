/*
 * Puts the distance between two moments into words: the units run from the largest to the
 * smallest, and the first that fits gives the count, with the rest dropped, so 13 days read "1 wk
 * ago".
 */
#include "ui/overview/RelativeTime.h"

#include <array>
#include <cstdint>

namespace velmo::RelativeTime {
namespace {

struct Unit {
    std::int64_t seconds;
    const char* singular;
    const char* plural;
};

// The largest unit that fits at least once names the distance.
constexpr std::array units{
    Unit{365 * 86400, "yr", "yr"}, Unit{30 * 86400, "mo", "mo"}, Unit{7 * 86400, "wk", "wk"},
    Unit{86400, "day", "days"},    Unit{3600, "hr", "hr"},       Unit{60, "min", "min"},
};

} // namespace

std::string since(std::chrono::system_clock::time_point at, std::chrono::system_clock::time_point now) {
    const std::int64_t elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - at).count();
    for (const Unit& unit : units) {
        // A moment ahead of now gives a negative distance, which is below every unit, so it falls
        // through to "now".
        if (elapsed < unit.seconds) continue;
        const std::int64_t count = elapsed / unit.seconds;
        return std::to_string(count) + " " + (count == 1 ? unit.singular : unit.plural) + " ago";
    }
    return "now";
}

} // namespace velmo::RelativeTime
