#include "app/MenuBarIcon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace velmo::MenuBarIcon {
namespace {

// A light blue, bright enough for dark panels, edged in a dark line that
// carries it on light ones.
const QColor ink(92, 150, 255);
const QColor edge(8, 22, 48, 190);
const QColor badgeFill(229, 57, 53);
const QColor badgeInk(255, 255, 255);

struct Branch {
    QPointF end, control1, control2;
};

// The mark in unit coordinates, y downwards: a trunk from the fork to the
// top, four branches curving out of the fork, a stem down to the root.
constexpr QPointF fork(0.5, 0.7);
constexpr QPointF top(0.5, 0.2);
constexpr QPointF stemEnd(0.5, 0.8);
constexpr std::array<Branch, 4> branches{{
    {{0.3, 0.27}, {0.47, 0.58}, {0.36, 0.42}},
    {{0.7, 0.27}, {0.53, 0.58}, {0.64, 0.42}},
    {{0.17, 0.46}, {0.44, 0.62}, {0.26, 0.53}},
    {{0.83, 0.46}, {0.56, 0.62}, {0.74, 0.53}},
}};
// The ends of the trunk and the branches.
constexpr std::array<QPointF, 5> tips{{{0.5, 0.14}, {0.27, 0.22}, {0.73, 0.22}, {0.12, 0.44}, {0.88, 0.44}}};
constexpr QPointF root(0.5, 0.86);

// Strokes a little wider than a pixel at 16 px, so the branches stay apart.
qreal strokeWidth(qreal side) { return std::max(1.3, 0.06 * side); }
qreal edgeWidth(qreal side) { return std::max(0.7, 0.03 * side); }

// With a badge the mark shrinks towards the top left corner, so that the
// badge takes the corner without covering the root.
constexpr qreal badgedMarkShare = 0.8;

QPainterPath tree(qreal side) {
    const auto at = [side](QPointF unit) { return unit * side; };
    QPainterPath path;
    path.moveTo(at(stemEnd));
    path.lineTo(at(top));
    for (const Branch& branch : branches) {
        path.moveTo(at(fork));
        path.cubicTo(at(branch.control1), at(branch.control2), at(branch.end));
    }
    return path;
}

QPainterPath nodes(qreal side) {
    QPainterPath path;
    const qreal tipRadius = 0.9 * strokeWidth(side);
    for (const QPointF& tip : tips) path.addEllipse(tip * side, tipRadius, tipRadius);
    const qreal rootRadius = 1.45 * strokeWidth(side);
    path.addEllipse(root * side, rootRadius, rootRadius);
    return path;
}

// The edge first, as wider strokes and grown nodes, then the ink over it.
void drawMark(QPainter& painter, qreal side) {
    const QPainterPath branches = tree(side);
    const QPainterPath dots = nodes(side);
    const qreal stroke = strokeWidth(side);
    const qreal rim = edgeWidth(side);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, stroke + 2 * rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(branches);
    painter.setPen(QPen(edge, 2 * rim));
    painter.setBrush(edge);
    painter.drawPath(dots);

    painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(branches);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(dots);
}

QFont badgeFont(int side) {
    QFont font;
    font.setPixelSize(std::max(7, qRound(0.4 * side)));
    font.setWeight(QFont::Bold);
    return font;
}

// The gap that parts the badge from the mark.
qreal badgeGap(int side) { return std::max(1.0, 0.06 * side); }

void drawBadge(QPainter& painter, int side, const QString& badge) {
    const QRectF rect = badgeRect(side, badge);
    const qreal gap = badgeGap(side);
    const QRectF cleared = rect.adjusted(-gap, -gap, gap, gap);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(cleared, cleared.height() / 2, cleared.height() / 2);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    painter.setBrush(badgeFill);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setPen(badgeInk);
    painter.setFont(badgeFont(side));
    painter.drawText(rect, Qt::AlignCenter, badge);
}

} // namespace

QRectF badgeRect(int side, const QString& badge) {
    const qreal height = std::max<qreal>(7, std::round(0.44 * side));
    const qreal textWidth = QFontMetricsF(badgeFont(side)).horizontalAdvance(badge);
    const qreal width = std::min<qreal>(0.75 * side, std::max(height, textWidth + 0.3 * height));
    return QRectF(side - width, side - height, width, height);
}

QImage image(int side, const QString& badge) {
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawMark(painter, badge.isEmpty() ? side : badgedMarkShare * side);
    if (!badge.isEmpty()) drawBadge(painter, side, badge);
    return picture;
}

QIcon icon(const QString& badge) {
    QIcon drawn;
    for (const int side : {16, 22, 24, 32, 48, 64}) drawn.addPixmap(QPixmap::fromImage(image(side, badge)));
    return drawn;
}

} // namespace velmo::MenuBarIcon
