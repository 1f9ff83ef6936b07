/*
 * Hands each row's map out whole under one role and leaves the comparing of lists to replaceRows,
 * which calls back into keyOf to tell rows apart.
 */
#include "ui/design/KeyedRowModel.h"

namespace velmo {

QVariant KeyedRowModel::data(const QModelIndex& index, int role) const {
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return keyedRows().at(static_cast<std::size_t>(index.row()));
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const { return {{RowRole, "row"}}; }

QVariantList KeyedRowModel::rows() const { return QVariantList(keyedRows().begin(), keyedRows().end()); }

void KeyedRowModel::setRows(const QVariantList& next) {
    if (replaceRows(std::vector<QVariant>(next.begin(), next.end()))) emit rowsChanged();
}

void KeyedRowModel::setKeyField(const QString& field) {
    if (keyField_ == field) return;
    keyField_ = field;
    emit keyFieldChanged();
}

// A row that is not a map or lacks the field gets an empty key, so such rows pair up in order.
QString KeyedRowModel::keyOf(const QVariant& row) const { return row.toMap().value(keyField_).toString(); }

} // namespace velmo
