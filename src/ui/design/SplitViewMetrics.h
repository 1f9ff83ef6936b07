#pragma once

namespace velmo {

// A pane's width range: never below `minimum`, never above `maximum`, and
// `ideal` when there is room.
struct PaneWidth {
    double minimum = 0;
    double ideal = 0;
    double maximum = 0;
};

// The width rules of a list beside an inspector: the inspector keeps the
// width the user dragged it to (its ideal until then) within its range,
// gives way to the list down to the list's minimum, and never goes below
// its own minimum; the list takes the rest.
struct SplitViewMetrics {
    static constexpr double dividerWidth = 1;

    double listMinimum = 0;
    PaneWidth inspector;

    // The narrowest the two panes fit in, the divider included while the
    // inspector shows.
    double minimumWidth(bool inspectorShown) const;
    // The inspector's width in `totalWidth` when the user wants `wanted`.
    double inspectorWidth(double totalWidth, double wanted) const;
    // The inspector width wanted when the divider is dragged to `dividerX`
    // (its leading edge, from the split view's leading edge).
    double inspectorWidthForDivider(double totalWidth, double dividerX) const;
};

} // namespace velmo
