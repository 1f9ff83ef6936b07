#include "ui/design/SplitViewLayout.h"

namespace velmo {

void SplitViewLayout::setInspectorShown(bool shown) {
    if (inspectorShown_ == shown) return;
    inspectorShown_ = shown;
    emit layoutChanged();
}

double SplitViewLayout::inspectorWidth() const {
    if (!inspectorShown_) return 0;
    return metrics_.inspectorWidth(width_, dragged_.value_or(metrics_.inspector.ideal));
}

double SplitViewLayout::listWidth() const {
    if (!inspectorShown_) return width_;
    return width_ - SplitViewMetrics::dividerWidth - inspectorWidth();
}

void SplitViewLayout::dragDivider(double x) {
    const double wanted = metrics_.inspectorWidthForDivider(width_, x);
    if (dragged_ == wanted) return;
    dragged_ = wanted;
    emit layoutChanged();
}

void SplitViewLayout::update(double& member, double value) {
    if (member == value) return;
    member = value;
    emit layoutChanged();
}

} // namespace velmo
