/*
 * Works out both pane widths on each read from the stored inputs, so a resize needs no
 * recalculation step.
 */
#include "ui/design/SplitViewLayout.h"

#include <algorithm>

namespace velmo {

void SplitViewLayout::setInspectorShown(bool shown) { update(inspectorShown_, shown); }

double SplitViewLayout::inspectorWidth() const {
    if (!inspectorShown_) return 0;
    if (inspectorOverlaid_) return std::min(metrics_.inspector.minimum, width_);
    return metrics_.inspectorWidth(width_, dragged_.value_or(metrics_.inspector.ideal));
}

double SplitViewLayout::listWidth() const {
    if (!inspectorShown_ || inspectorOverlaid_) return width_;
    return width_ - SplitViewMetrics::dividerWidth - inspectorWidth();
}

void SplitViewLayout::dragDivider(double x) {
    // The width is kept as already limited at the present view width, so a drag past a limit
    // stores the limit.
    const double wanted = metrics_.inspectorWidthForDivider(width_, x);
    if (dragged_ == wanted) return;
    dragged_ = wanted;
    emit layoutChanged();
}

} // namespace velmo
