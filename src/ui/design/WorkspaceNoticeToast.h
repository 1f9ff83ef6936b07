#pragma once

#include <string>
#include <string_view>

namespace velmo::WorkspaceNoticeToast {

enum class Kind { success, error };

// The toast's symbol: the warning triangle for errors; for successes the key
// when the message speaks of a key or of something attached, else the check
// circle.
std::string symbol(std::string_view message, Kind kind);

} // namespace velmo::WorkspaceNoticeToast
