#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace velmo {

// A list model whose rows keep their identity by a key: a new list removes
// the rows whose key is gone, moves the ones that moved, inserts the new
// ones and updates a kept row whose values changed in place. A list view
// over it therefore sees each insertion and removal as one, and plays its
// row transitions for exactly those rows. A subclass names the key of a
// row and presents the rows' values.
template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

protected:
    virtual QString keyOf(const Row& row) const = 0;

    const std::vector<Row>& keyedRows() const { return rows_; }
    // For a change of one row's values that the subclass announces itself.
    Row& keyedRow(std::size_t index) { return rows_[index]; }

    // Makes the rows `next`, announcing each change; false when nothing
    // changed.
    bool replaceRows(std::vector<Row> next) {
        if (next == rows_) return false;
        removeRowsNotIn(next);
        for (int target = 0; target < static_cast<int>(next.size()); ++target)
            placeRow(target, std::move(next[static_cast<std::size_t>(target)]));
        // Rows left over by a key the new list holds fewer times.
        if (rows_.size() > next.size()) {
            beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size()) - 1);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(next.size()), rows_.end());
            endRemoveRows();
        }
        return true;
    }

private:
    void removeRowsNotIn(const std::vector<Row>& next) {
        QSet<QString> kept;
        for (const Row& row : next) kept.insert(keyOf(row));
        const auto gone = [&](int row) { return !kept.contains(keyOf(rows_[static_cast<std::size_t>(row)])); };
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

    // The position of the row with this key at or after `from`; -1 when none.
    int rowOf(const QString& key, int from) const {
        for (int row = from; row < static_cast<int>(rows_.size()); ++row)
            if (keyOf(rows_[static_cast<std::size_t>(row)]) == key) return row;
        return -1;
    }

    // Makes row `target` hold `row`: in place, moved up from further down,
    // or inserted.
    void placeRow(int target, Row row) {
        const int from = rowOf(keyOf(row), target);
        if (from < 0) {
            beginInsertRows({}, target, target);
            rows_.insert(rows_.begin() + target, std::move(row));
            endInsertRows();
            return;
        }
        if (from != target) {
            beginMoveRows({}, from, from, {}, target);
            Row moved = std::move(rows_[static_cast<std::size_t>(from)]);
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + target, std::move(moved));
            endMoveRows();
        }
        Row& kept = rows_[static_cast<std::size_t>(target)];
        if (kept == row) return;
        kept = std::move(row);
        emit dataChanged(index(target), index(target));
    }

    std::vector<Row> rows_;
};

} // namespace velmo
