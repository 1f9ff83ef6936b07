#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A list of maps for a view whose rows come and go one by one: each map is
// a row known by its `keyField`, and a new `rows` list keeps the rows that
// stay (a kept row whose map changed gets one dataChanged), removes the
// rows whose key is gone and inserts the new ones, so a view's add and
// remove transitions play for those rows only. A delegate reads its map as
// `row`.
class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    QString keyField() const { return keyField_; }
    void setKeyField(const QString& field);
    QVariantList rows() const { return rows_; }
    void setRows(const QVariantList& next);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void keyFieldChanged();
    void rowsChanged();

private:
    QVariant keyOf(const QVariant& row) const;
    int findKey(const QVariant& key, int from) const;

    QString keyField_ = QStringLiteral("id");
    QVariantList rows_;
};

} // namespace velmo
