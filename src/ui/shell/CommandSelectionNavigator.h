#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo::CommandSelectionNavigator {

// The id `delta` places from the current one, wrapping around both ends;
// a current id that is none or no longer listed counts as the first. None
// for an empty list.
std::optional<std::string> nextID(const std::vector<std::string>& ids, const std::optional<std::string>& currentID,
                                  int delta);

} // namespace velmo::CommandSelectionNavigator
