#pragma once

#include <optional>
#include <vector>

namespace velmo::FlowLayoutContent {

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// Lines without a width to keep to are this wide.
inline constexpr double openLineLimit = 600;

// Children left to right at their natural sizes, a new line when the next
// one would cross the limit (never before the first of a line). The size is
// always the full limit wide.
Size measure(const std::vector<Size>& children, std::optional<double> proposedWidth, double spacing);
// Each child's top-left corner within bounds of that width; lines packed to
// the left, children of a line aligned at their tops.
std::vector<Point> place(const std::vector<Size>& children, double boundsWidth, double spacing);

} // namespace velmo::FlowLayoutContent
