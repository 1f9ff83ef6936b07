/*
 * Takes the margin off twice: 500 wanted in 400 gives 352, and windows under 48 give 0.
 */
#include "ui/design/SheetFrameMetrics.h"

#include <algorithm>

namespace velmo {

double SheetFrameMetrics::extent(double wanted, double windowExtent) {
    return std::max(0.0, std::min(wanted, windowExtent - 2 * windowMargin()));
}

} // namespace velmo
