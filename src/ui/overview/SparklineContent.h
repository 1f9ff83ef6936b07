#pragma once

#include "ui/overview/FlowLayoutContent.h"

#include <vector>

namespace velmo::SparklineContent {

using Point = FlowLayoutContent::Point;

// The series in a width × height box, oldest on the left edge, newest on
// the right: scaled against 0 to the largest value (at least 1), y growing
// downwards; values are not clamped.
std::vector<Point> points(const std::vector<double>& values, double width, double height);
// The closed area under the line: the line, then down to the bottom edge
// under the last point and back under the first. Empty without points.
std::vector<Point> fillOutline(const std::vector<Point>& line, double height);
// The line drawn from its start to `fraction` (0 to 1) of its length: the
// whole segments within it and the part of the next one up to that point.
// Nothing at 0 or below, the whole line at 1 or above.
std::vector<Point> lineUpTo(const std::vector<Point>& line, double fraction);

} // namespace velmo::SparklineContent
