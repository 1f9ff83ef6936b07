#pragma once

#include "ui/bridge/BridgeRecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <algorithm>
#include <set>
#include <vector>

namespace velmo {

// A list of the store's records for QML views: one role per field of the
// record (BridgeRecords), read from the kept record when a view asks. An
// update keeps the rows that stay: rows whose id is gone are removed, rows
// that moved are moved, new ids are inserted, and a kept row whose record
// changed gets one dataChanged. A view therefore keeps its scroll
// position, its current row and its selection, and a change of one record
// converts nothing but the fields the view reads again.
template <class Record>
class RecordListModel : public QAbstractListModel {
public:
    explicit RecordListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {
        int role = Qt::UserRole + 1;
        for (const QByteArray& name : BridgeRecords::roleNames<Record>()) roles_.insert(role++, name);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const auto fields = BridgeRecords::fields<Record>();
        const int field = role - (Qt::UserRole + 1);
        if (field < 0 || field >= static_cast<int>(fields.size())) return {};
        return fields[static_cast<size_t>(field)].read(rows_[static_cast<size_t>(index.row())]);
    }

    QHash<int, QByteArray> roleNames() const override { return roles_; }

    // The row's record as a map of its fields, for a view that hands a row on.
    QVariantMap recordAt(int row) const {
        if (row < 0 || row >= rowCount()) return {};
        return BridgeRecords::toMap(rows_[static_cast<size_t>(row)]);
    }

    const std::vector<Record>& records() const { return rows_; }

    void update(const std::vector<Record>& next) {
        if (!sameKeys(next)) removeRowsNotIn(next);
        for (size_t target = 0; target < next.size(); ++target) placeRow(target, next[target]);
        // Rows left over by an id the new list holds fewer times.
        if (rows_.size() > next.size()) eraseRows(static_cast<int>(next.size()), rowCount() - 1);
    }

private:
    static auto keyOf(const Record& record) { return BridgeRecords::key(record); }

public:
    using Key = decltype(keyOf(std::declval<const Record&>()));

    // The same as update(next) when the caller knows that only the records
    // with these keys can differ from the rows: the other rows are not
    // compared. A list whose keys moved is updated whole.
    void update(const std::vector<Record>& next, std::vector<Key> changedKeys) {
        if (!sameKeys(next)) return update(next);
        std::sort(changedKeys.begin(), changedKeys.end());
        for (size_t row = 0; row < rows_.size(); ++row)
            if (std::binary_search(changedKeys.begin(), changedKeys.end(), keyOf(rows_[row]))) placeRow(row, next[row]);
    }

    // The same as update(next) when the caller knows that `next` differs
    // from the rows at most at these rows, in place: only they are
    // compared. Rows that do not line up are updated whole.
    void updateRows(const std::vector<Record>& next, const std::vector<size_t>& changedRows) {
        const bool linedUp = next.size() == rows_.size() && std::all_of(changedRows.begin(), changedRows.end(), [&](size_t row) {
            return row < rows_.size() && keyOf(rows_[row]) == keyOf(next[row]);
        });
        if (!linedUp) return update(next);
        for (size_t row : changedRows) placeRow(row, next[row]);
    }

private:

    bool sameKeys(const std::vector<Record>& next) const {
        if (next.size() != rows_.size()) return false;
        for (size_t row = 0; row < rows_.size(); ++row)
            if (keyOf(next[row]) != keyOf(rows_[row])) return false;
        return true;
    }

    void removeRowsNotIn(const std::vector<Record>& next) {
        std::set<Key> kept;
        for (const Record& record : next) kept.insert(keyOf(record));
        const auto gone = [&](int row) { return !kept.contains(keyOf(rows_[static_cast<size_t>(row)])); };
        // From the end, one contiguous run at a time.
        for (int row = rowCount() - 1; row >= 0;) {
            if (!gone(row)) {
                --row;
                continue;
            }
            int first = row;
            while (first > 0 && gone(first - 1)) --first;
            eraseRows(first, row);
            row = first - 1;
        }
    }

    void eraseRows(int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
    }

    // Makes row `target` hold `record`: in place when it is already there,
    // moved up from further down, or inserted when it is new.
    void placeRow(size_t target, const Record& record) {
        const Key key = keyOf(record);
        const int row = static_cast<int>(target);
        if (target < rows_.size() && keyOf(rows_[target]) != key) {
            size_t from = target + 1;
            while (from < rows_.size() && keyOf(rows_[from]) != key) ++from;
            if (from == rows_.size()) {
                insertRow(target, record);
                return;
            }
            beginMoveRows(QModelIndex(), static_cast<int>(from), static_cast<int>(from), QModelIndex(), row);
            Record moved = std::move(rows_[from]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
            rows_.insert(rows_.begin() + row, std::move(moved));
            endMoveRows();
        } else if (target >= rows_.size()) {
            insertRow(target, record);
            return;
        }
        if (BridgeRecords::showAlike(rows_[target], record)) return;
        rows_[target] = record;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }

    void insertRow(size_t target, const Record& record) {
        const int row = static_cast<int>(target);
        beginInsertRows(QModelIndex(), row, row);
        rows_.insert(rows_.begin() + row, record);
        endInsertRows();
    }

    QHash<int, QByteArray> roles_;
    std::vector<Record> rows_;
};

} // namespace velmo
