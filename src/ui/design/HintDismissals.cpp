/*
 * Reads and extends the comma-joined list of dismissed ids without keeping any state.
 */
#include "ui/design/HintDismissals.h"

namespace velmo::HintDismissals {

bool isDismissed(std::string_view stored, std::string_view id) {
    while (!stored.empty()) {
        const size_t comma = stored.find(',');
        // Without a comma, substr takes all that is left. "a,,b" gives "a", an empty piece, then
        // "b".
        const std::string_view piece = stored.substr(0, comma);
        if (!piece.empty() && piece == id) return true;
        if (comma == std::string_view::npos) break;
        stored.remove_prefix(comma + 1);
    }
    return false;
}

std::string dismissing(std::string_view stored, std::string_view id) {
    if (stored.empty()) return std::string(id);
    std::string next(stored);
    next += ',';
    next += id;
    return next;
}

} // namespace velmo::HintDismissals
