/*
 * Converts number lists from QML into point lists that QML can draw. Each call turns the values
 * into doubles, computes the line afresh, derives the fill or the partial line from it where
 * asked, and wraps the points as QPointF. Nothing is kept between calls.
 */
#include "ui/overview/SparklineGeometry.h"

#include "ui/overview/SparklineContent.h"

#include <QPointF>

namespace velmo {
namespace {

std::vector<SparklineContent::Point> linePoints(const QVariantList& values, qreal width, qreal height) {
    std::vector<double> series;
    for (const QVariant& value : values) series.push_back(value.toDouble());
    return SparklineContent::points(series, width, height);
}

QVariantList pointList(const std::vector<SparklineContent::Point>& points) {
    QVariantList list;
    for (const auto& point : points) list.append(QPointF(point.x, point.y));
    return list;
}

} // namespace

QVariantList SparklineGeometry::line(const QVariantList& values, qreal width, qreal height) {
    return pointList(linePoints(values, width, height));
}

QVariantList SparklineGeometry::fill(const QVariantList& values, qreal width, qreal height) {
    return pointList(SparklineContent::fillOutline(linePoints(values, width, height), height));
}

QVariantList SparklineGeometry::lineUpTo(const QVariantList& values, qreal width, qreal height, qreal fraction) {
    return pointList(SparklineContent::lineUpTo(linePoints(values, width, height), fraction));
}

} // namespace velmo
