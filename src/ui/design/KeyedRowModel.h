#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A view model's rows (a list of maps) as a list model whose rows keep
// their identity by one key field: a new list removes the rows whose key
// is gone, moves the ones that moved, inserts the new ones and updates a
// kept row whose values changed in place. A list view over it therefore
// sees each insertion and removal as one, and plays its row transitions
// for exactly those rows. A delegate reads its row's map as `row`.
class KeyedRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList rows() const { return rows_; }
    void setRows(const QVariantList& next);
    QString keyField() const { return keyField_; }
    void setKeyField(const QString& field);

signals:
    void rowsChanged();
    void keyFieldChanged();

private:
    QVariant keyOf(const QVariant& row) const;
    void removeRowsNotIn(const QVariantList& next);
    // Makes row `target` hold `row`: in place, moved up from further down,
    // or inserted.
    void placeRow(int target, const QVariant& row);
    // The position of the row with this key at or after `from`; -1 when none.
    int rowOf(const QVariant& key, int from) const;

    QString keyField_ = QStringLiteral("id");
    QVariantList rows_;
};

} // namespace velmo
