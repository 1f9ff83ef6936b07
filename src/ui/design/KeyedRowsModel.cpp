/*
 * Turns each assigned list into removals, moves, insertions and updates of the stored rows, so a
 * view can follow them. setRows drops the rows whose key is gone, then walks the new list from the
 * top, using findKey to bring each row into place, and finally cuts off any surplus. Each change
 * is made between its begin and end calls, as Qt's model contract requires.
 */
#include "ui/design/KeyedRowsModel.h"

#include <QSet>

namespace velmo {

namespace {
constexpr int rowRole = Qt::UserRole + 1;
}

void KeyedRowsModel::setKeyField(const QString& field) {
    if (keyField_ == field) return;
    // The stored rows stay as they are; the next setRows reads old and new rows alike by the new
    // field.
    keyField_ = field;
    emit keyFieldChanged();
}

QVariant KeyedRowsModel::keyOf(const QVariant& row) const { return row.toMap().value(keyField_); }

// Positions before `from` are already settled, so a repeated key matches the next unplaced row.
int KeyedRowsModel::findKey(const QVariant& key, int from) const {
    for (int row = from; row < rows_.size(); ++row)
        if (keyOf(rows_[row]) == key) return row;
    return -1;
}

void KeyedRowsModel::setRows(const QVariantList& next) {
    QSet<QString> kept;
    for (const QVariant& row : next) kept.insert(keyOf(row).toString());
    // Gone rows first, from the end, so the indexes before them hold.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
        if (kept.contains(keyOf(rows_[row]).toString())) continue;
        beginRemoveRows({}, row, row);
        rows_.removeAt(row);
        endRemoveRows();
    }
    // For A, B, C becoming C, A, D, B is already gone here; C moves from 1 to 0, A is found at 1
    // and D is inserted at 2.
    for (int target = 0; target < next.size(); ++target) {
        const QVariant key = keyOf(next[target]);
        const int found = findKey(key, target);
        if (found < 0) {
            beginInsertRows({}, target, target);
            rows_.insert(target, next[target]);
            endInsertRows();
            continue;
        }
        if (found != target) {
            // The row only ever moves up, so the destination needs no adjustment for the row taken
            // out.
            beginMoveRows({}, found, found, {}, target);
            rows_.move(found, target);
            endMoveRows();
        }
        if (rows_[target] != next[target]) {
            rows_[target] = next[target];
            emit dataChanged(index(target), index(target));
        }
    }
    // Rows left over by a key the new list holds fewer times.
    if (rows_.size() > next.size()) {
        beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + next.size(), rows_.end());
        endRemoveRows();
    }
    emit rowsChanged();
}

int KeyedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedRowsModel::data(const QModelIndex& index, int role) const {
    if (role != rowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return rows_[index.row()];
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const { return {{rowRole, "row"}}; }

} // namespace velmo
