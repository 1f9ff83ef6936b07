/*
 * Breaks a row of sized boxes into lines using plain numbers. Measuring runs the same placement as
 * drawing, so the reported height always fits the positions.
 */
#include "ui/overview/FlowLayoutContent.h"

#include <algorithm>

namespace velmo::FlowLayoutContent {

std::vector<Point> place(const std::vector<Size>& children, double boundsWidth, double spacing) {
    std::vector<Point> origins;
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    for (const Size& child : children) {
        // With limit 100 and spacing 10, widths 50 and 40 end exactly at 100 and share a line, and
        // a third box of 30 wraps.
        if (x > 0 && x + child.width > boundsWidth) {
            x = 0;
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        origins.push_back({x, y});
        lineHeight = std::max(lineHeight, child.height);
        x += child.width + spacing;
    }
    return origins;
}

Size measure(const std::vector<Size>& children, std::optional<double> proposedWidth, double spacing) {
    const double limit = proposedWidth.value_or(openLineLimit);
    const std::vector<Point> origins = place(children, limit, spacing);
    double height = 0;
    for (std::size_t index = 0; index < children.size(); ++index)
        height = std::max(height, origins[index].y + children[index].height);
    return {limit, height};
}

} // namespace velmo::FlowLayoutContent
