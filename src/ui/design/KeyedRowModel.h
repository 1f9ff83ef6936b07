#pragma once

#include "ui/design/KeyedListModel.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A view model's rows (a list of maps) as a list model whose rows keep
// their identity by one key field (see KeyedListModel). A delegate reads its
// row's map as `row`.
class KeyedRowModel : public KeyedListModel<QVariant> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList rows() const;
    void setRows(const QVariantList& next);
    QString keyField() const { return keyField_; }
    void setKeyField(const QString& field);

signals:
    void rowsChanged();
    void keyFieldChanged();

protected:
    QString keyOf(const QVariant& row) const override;

private:
    QString keyField_ = QStringLiteral("id");
};

} // namespace velmo
