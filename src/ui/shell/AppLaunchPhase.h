#pragma once

#include <chrono>
#include <optional>

namespace velmo {

// How far the main interface's entrance has come: the sidebar shows from
// `navigation`, the toolbar and the command bar from `cards`; the overview
// page stages its own elements on `plots` and `complete`. It only moves
// forward.
enum class AppLaunchPhase { hidden = 0, navigation = 1, cards = 2, plots = 3, complete = 4 };

namespace LaunchSchedule {

// The phase reached this long after the entrance started: navigation at
// 0.12 s, cards at 0.68 s, plots at 1.58 s, complete at 2.88 s.
AppLaunchPhase phaseAfter(std::chrono::milliseconds elapsed);
// When the next phase arrives, counted from the start; none once complete.
std::optional<std::chrono::milliseconds> nextChange(std::chrono::milliseconds elapsed);

} // namespace LaunchSchedule
} // namespace velmo
