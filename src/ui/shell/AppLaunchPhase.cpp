/*
 * Maps the time since the entrance began to a phase, using one ascending table that both functions
 * walk. The caller keeps the clock and can wait until nextChange before asking phaseAfter again.
 */
#include "ui/shell/AppLaunchPhase.h"

#include <array>
#include <utility>

namespace velmo::LaunchSchedule {
namespace {

using std::chrono::milliseconds;

// Each phase after a pause of 0.12, 0.56, 0.9 and 1.3 s after the one before.
constexpr std::array<std::pair<milliseconds, AppLaunchPhase>, 4> arrivals{{
    {milliseconds(120), AppLaunchPhase::navigation},
    {milliseconds(680), AppLaunchPhase::cards},
    {milliseconds(1580), AppLaunchPhase::plots},
    {milliseconds(2880), AppLaunchPhase::complete},
}};

} // namespace

AppLaunchPhase phaseAfter(milliseconds elapsed) {
    AppLaunchPhase phase = AppLaunchPhase::hidden;
    // The last arrival that has passed wins, so the table must stay ascending: 700 ms passes 120
    // and 680 and gives cards.
    for (const auto& [at, arriving] : arrivals)
        if (elapsed >= at) phase = arriving;
    return phase;
}

std::optional<milliseconds> nextChange(milliseconds elapsed) {
    // At exactly 680 ms the answer is 1580, in step with phaseAfter, which already counts cards as
    // reached then.
    for (const auto& [at, arriving] : arrivals)
        if (elapsed < at) return at;
    return std::nullopt;
}

} // namespace velmo::LaunchSchedule
