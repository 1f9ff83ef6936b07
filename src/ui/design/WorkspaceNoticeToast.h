#pragma once

#include <string>
#include <string_view>

namespace velmo::WorkspaceNoticeToast {

enum class Kind { success, warning, error };

// The toast's symbol: the warning triangle for errors and warnings (their
// colours tell them apart); for successes the key when the message speaks of a key or of
// something attached, else the check circle.
std::string symbol(std::string_view message, Kind kind);
// The kind QML names: "warning" and "error"; anything else is a success.
Kind kindNamed(std::string_view name);

} // namespace velmo::WorkspaceNoticeToast
