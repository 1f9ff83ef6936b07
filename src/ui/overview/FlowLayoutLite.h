#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// Places its children left to right at their natural (implicit) sizes and
// starts a new line when the next child would cross its right edge; its
// implicit height is what its lines need at its width (600 when it has
// none yet). Children are never shrunk, stretched or justified.
class FlowLayoutLite : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit FlowLayoutLite(QQuickItem* parent = nullptr);

    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);

    qreal spacing_ = 0;
};

} // namespace velmo
