/*
 * Computes the geometry of a small line chart. points() maps the values to coordinates, and its
 * line can then be closed into an area by fillOutline() or cut to a part of its length by
 * lineUpTo(). y grows downward, so height is the baseline.
 */
#include "ui/overview/SparklineContent.h"

#include <algorithm>
#include <cmath>

namespace velmo::SparklineContent {

std::vector<Point> points(const std::vector<double>& values, double width, double height) {
    std::vector<Point> result;
    if (values.empty()) return result;
    // A top of at least 1 keeps a list of zeros flat on the baseline instead of dividing by zero.
    // With a top of 8 and a height of 20, the value 4 lies at 10.
    const double top = std::max(1.0, *std::max_element(values.begin(), values.end()));
    // A single value stands at x = 0, as there is no gap to divide the width by.
    const double step = values.size() > 1 ? width / static_cast<double>(values.size() - 1) : 0;
    for (std::size_t index = 0; index < values.size(); ++index)
        result.push_back({step * static_cast<double>(index), height * (1 - values[index] / top)});
    return result;
}

std::vector<Point> fillOutline(const std::vector<Point>& line, double height) {
    if (line.empty()) return {};
    std::vector<Point> outline = line;
    // Down to the baseline below the last point, back along it, then up to the start.
    outline.push_back({line.back().x, height});
    outline.push_back({line.front().x, height});
    outline.push_back(line.front());
    return outline;
}

namespace {

double distance(const Point& from, const Point& to) { return std::hypot(to.x - from.x, to.y - from.y); }

double length(const std::vector<Point>& line) {
    double total = 0;
    for (std::size_t index = 1; index < line.size(); ++index) total += distance(line[index - 1], line[index]);
    return total;
}

} // namespace

std::vector<Point> lineUpTo(const std::vector<Point>& line, double fraction) {
    if (fraction >= 1) return line;
    if (fraction <= 0 || line.size() < 2) return {};
    double left = length(line) * fraction;
    std::vector<Point> drawn{line.front()};
    for (std::size_t index = 1; index < line.size(); ++index) {
        const double segment = distance(line[index - 1], line[index]);
        // The cut falls in this segment: for lengths 3 and 4 and a fraction of 0.5, 3.5 is to be
        // drawn, so the first goes in whole and the second up to 0.5 / 4 of its way.
        if (segment >= left) {
            const double share = segment > 0 ? left / segment : 0;
            drawn.push_back({line[index - 1].x + (line[index].x - line[index - 1].x) * share,
                             line[index - 1].y + (line[index].y - line[index - 1].y) * share});
            return drawn;
        }
        left -= segment;
        drawn.push_back(line[index]);
    }
    // Rounding can leave a tiny rest after the last segment; the whole line is then returned.
    return drawn;
}

} // namespace velmo::SparklineContent
