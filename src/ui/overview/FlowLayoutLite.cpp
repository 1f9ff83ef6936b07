/*
 * Lays out a Qt Quick item's visible children in wrapped lines. Changes to the spacing, the width,
 * the set of children or a child's implicit size or visibility only request a polish, and Qt then
 * runs one layout pass before the next frame. That pass hands plain sizes to FlowLayoutContent and
 * applies the results.
 */
#include "ui/overview/FlowLayoutLite.h"

#include "ui/overview/FlowLayoutContent.h"

#include <optional>

namespace velmo {

FlowLayoutLite::FlowLayoutLite(QQuickItem* parent) : QQuickItem(parent) {}

void FlowLayoutLite::setSpacing(qreal spacing) {
    if (spacing_ == spacing) return;
    spacing_ = spacing;
    polish();
    emit spacingChanged();
}

void FlowLayoutLite::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) watch(data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
    QQuickItem::itemChange(change, data);
}

void FlowLayoutLite::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height plays no part in where lines break, so only a new width asks for another layout.
    if (newGeometry.width() != oldGeometry.width()) polish();
}

void FlowLayoutLite::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void FlowLayoutLite::updatePolish() {
    std::vector<QQuickItem*> shown;
    std::vector<FlowLayoutContent::Size> sizes;
    for (QQuickItem* child : childItems()) {
        // Hidden children take no room and keep their old geometry, and showing one again triggers
        // a new layout.
        if (!child->isVisible()) continue;
        shown.push_back(child);
        sizes.push_back({child->implicitWidth(), child->implicitHeight()});
    }
    const std::optional<double> limit = width() > 0 ? std::optional<double>(width()) : std::nullopt;
    const auto origins = FlowLayoutContent::place(sizes, limit.value_or(FlowLayoutContent::openLineLimit), spacing_);
    for (std::size_t index = 0; index < shown.size(); ++index) {
        shown[index]->setPosition({origins[index].x, origins[index].y});
        shown[index]->setSize({sizes[index].width, sizes[index].height});
    }
    // Measured with the same sizes, limit and spacing as the placement above, so the implicit
    // height matches the lines.
    const auto measured = FlowLayoutContent::measure(sizes, limit, spacing_);
    setImplicitSize(measured.width, measured.height);
}

} // namespace velmo
