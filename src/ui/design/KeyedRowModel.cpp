#include "ui/design/KeyedRowModel.h"

#include <QSet>

namespace velmo {

int KeyedRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedRowModel::data(const QModelIndex& index, int role) const {
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return rows_.at(index.row());
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const { return {{RowRole, "row"}}; }

void KeyedRowModel::setKeyField(const QString& field) {
    if (keyField_ == field) return;
    keyField_ = field;
    emit keyFieldChanged();
}

QVariant KeyedRowModel::keyOf(const QVariant& row) const { return row.toMap().value(keyField_); }

void KeyedRowModel::setRows(const QVariantList& next) {
    if (next == rows_) return;
    removeRowsNotIn(next);
    for (int target = 0; target < next.size(); ++target) placeRow(target, next.at(target));
    // Rows left over by a key the new list holds fewer times.
    if (rows_.size() > next.size()) {
        beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + next.size(), rows_.end());
        endRemoveRows();
    }
    emit rowsChanged();
}

void KeyedRowModel::removeRowsNotIn(const QVariantList& next) {
    QSet<QString> kept;
    for (const QVariant& row : next) kept.insert(keyOf(row).toString());
    const auto gone = [&](int row) { return !kept.contains(keyOf(rows_.at(row)).toString()); };
    // From the end, one contiguous run at a time.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0;) {
        if (!gone(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && gone(first - 1)) --first;
        beginRemoveRows({}, first, row);
        rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
}

int KeyedRowModel::rowOf(const QVariant& key, int from) const {
    for (int row = from; row < rows_.size(); ++row)
        if (keyOf(rows_.at(row)) == key) return row;
    return -1;
}

void KeyedRowModel::placeRow(int target, const QVariant& row) {
    const int from = rowOf(keyOf(row), target);
    if (from < 0) {
        beginInsertRows({}, target, target);
        rows_.insert(target, row);
        endInsertRows();
        return;
    }
    if (from != target) {
        beginMoveRows({}, from, from, {}, target);
        rows_.move(from, target);
        endMoveRows();
    }
    if (rows_.at(target) == row) return;
    rows_[target] = row;
    emit dataChanged(index(target), index(target), {RowRole});
}

} // namespace velmo
