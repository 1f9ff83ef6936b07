/*
 * Finds the current id's index and steps it round the list as on a ring, in signed arithmetic so
 * that delta may be negative.
 */
#include "ui/shell/CommandSelectionNavigator.h"

#include <algorithm>

namespace velmo::CommandSelectionNavigator {

std::optional<std::string> nextID(const std::vector<std::string>& ids, const std::optional<std::string>& currentID,
                                  int delta) {
    if (ids.empty()) return std::nullopt;
    const auto count = static_cast<long>(ids.size());
    const auto current = currentID ? std::find(ids.begin(), ids.end(), *currentID) : ids.end();
    const long base = current == ids.end() ? 0 : current - ids.begin();
    // The remainder takes delta's sign, hence the added count: base 0, delta -4, count 3 gives -1,
    // then 2.
    const long next = ((base + delta % count) + count) % count;
    return ids[static_cast<std::size_t>(next)];
}

} // namespace velmo::CommandSelectionNavigator
