#include "app/MenuBarIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace velmo::MenuBarIcon {
namespace {

const QColor tileFill(247, 247, 249);
const QColor tileEdge(0, 0, 0, 56);
const QColor ink(33, 36, 43);
const QColor badgeFill(255, 59, 48);
const QColor badgeInk(255, 255, 255);

// The mark's share of the tile, and its strokes' width as a share of the mark.
constexpr qreal markShare = 0.84;
constexpr qreal strokeShare = 0.05;

struct Branch {
    QPointF end, control1, control2;
};

// The mark in unit coordinates, y downwards: a trunk from the fork to the
// top, four branches curving out of the fork, a stem down to the root.
constexpr QPointF fork(0.5, 0.7);
constexpr QPointF top(0.5, 0.18);
constexpr QPointF stemEnd(0.5, 0.8);
constexpr std::array<Branch, 4> branches{{
    {{0.3, 0.25}, {0.47, 0.58}, {0.36, 0.4}},
    {{0.7, 0.25}, {0.53, 0.58}, {0.64, 0.4}},
    {{0.175, 0.44}, {0.44, 0.62}, {0.26, 0.52}},
    {{0.825, 0.44}, {0.56, 0.62}, {0.74, 0.52}},
}};
// Just beyond the ends of the trunk and the branches.
constexpr std::array<QPointF, 5> tips{{{0.5, 0.1}, {0.285, 0.2}, {0.715, 0.2}, {0.15, 0.4}, {0.85, 0.4}}};
constexpr QPointF root(0.5, 0.86);

void drawTile(QPainter& painter, qreal side) {
    const QRectF tile(0.5, 0.5, side - 1, side - 1);
    const qreal radius = 0.26 * side;
    painter.setPen(QPen(tileEdge, 1));
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tile, radius, radius);
}

void drawMark(QPainter& painter, qreal side) {
    const qreal size = markShare * side;
    const QPointF origin((side - size) / 2, (side - size) / 2);
    const auto at = [&](QPointF unit) { return origin + unit * size; };
    const qreal stroke = std::max(strokeShare * size, 1.0);

    QPainterPath tree;
    tree.moveTo(at(fork));
    tree.lineTo(at(top));
    for (const Branch& branch : branches) {
        tree.moveTo(at(fork));
        tree.cubicTo(at(branch.control1), at(branch.control2), at(branch.end));
    }
    tree.moveTo(at(stemEnd));
    tree.lineTo(at(fork));
    painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tree);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const qreal tipRadius = stroke;
    for (const QPointF& tip : tips) painter.drawEllipse(at(tip), tipRadius, tipRadius);
    const qreal rootRadius = 1.5 * stroke;
    painter.drawEllipse(at(root), rootRadius, rootRadius);
}

QFont badgeFont(int side) {
    QFont font;
    font.setPixelSize(std::max(7, static_cast<int>(0.4 * side)));
    font.setWeight(QFont::Bold);
    return font;
}

void drawBadge(QPainter& painter, int side, const QString& badge) {
    const QRectF rect = badgeRect(side, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeFill);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setPen(badgeInk);
    painter.setFont(badgeFont(side));
    painter.drawText(rect, Qt::AlignCenter, badge);
}

} // namespace

QRectF badgeRect(int side, const QString& badge) {
    const qreal height = 0.56 * side;
    const qreal textWidth = QFontMetricsF(badgeFont(side)).horizontalAdvance(badge);
    const qreal width = std::min<qreal>(side, std::max(height, textWidth + 0.3 * height));
    return QRectF(side - width, 0, width, height);
}

QImage image(int side, const QString& badge) {
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawTile(painter, side);
    drawMark(painter, side);
    if (!badge.isEmpty()) drawBadge(painter, side, badge);
    return picture;
}

QIcon icon(const QString& badge) {
    QIcon drawn;
    for (const int side : {16, 22, 24, 32, 48, 64}) drawn.addPixmap(QPixmap::fromImage(image(side, badge)));
    return drawn;
}

} // namespace velmo::MenuBarIcon
