#pragma once

namespace velmo {

// What a support request from the help menu is about; the support screen
// opens with it chosen.
enum class SupportRequestCategory { problem, feature, feedback };

} // namespace velmo
