#include "ui/overview/SparklineContent.h"

#include <algorithm>

namespace velmo::SparklineContent {

std::vector<Point> points(const std::vector<double>& values, double width, double height) {
    std::vector<Point> result;
    if (values.empty()) return result;
    const double top = std::max(1.0, *std::max_element(values.begin(), values.end()));
    const double step = values.size() > 1 ? width / static_cast<double>(values.size() - 1) : 0;
    for (std::size_t index = 0; index < values.size(); ++index)
        result.push_back({step * static_cast<double>(index), height * (1 - values[index] / top)});
    return result;
}

std::vector<Point> fillOutline(const std::vector<Point>& line, double height) {
    if (line.empty()) return {};
    std::vector<Point> outline = line;
    outline.push_back({line.back().x, height});
    outline.push_back({line.front().x, height});
    outline.push_back(line.front());
    return outline;
}

} // namespace velmo::SparklineContent
