/*
 * Limits the inspector's width by its own range and by the room the list leaves.
 */
#include "ui/design/SplitViewMetrics.h"

#include <algorithm>

namespace velmo {

double SplitViewMetrics::minimumWidth(bool inspectorShown) const {
    return inspectorShown ? listMinimum + dividerWidth + inspector.minimum : listMinimum;
}

double SplitViewMetrics::inspectorWidth(double totalWidth, double wanted) const {
    const double roomLeftByList = totalWidth - dividerWidth - listMinimum;
    // The outer max keeps the upper bound from falling below the minimum, which std::clamp
    // requires: with 199 left and a minimum of 220, the result is 220.
    const double largest = std::max(inspector.minimum, std::min(inspector.maximum, roomLeftByList));
    return std::clamp(wanted, inspector.minimum, largest);
}

double SplitViewMetrics::inspectorWidthForDivider(double totalWidth, double dividerX) const {
    return inspectorWidth(totalWidth, totalWidth - dividerX - dividerWidth);
}

} // namespace velmo
