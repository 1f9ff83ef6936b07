/*
 * Brings a flat list model from its present rows to a new list through removals, insertions, moves
 * and single-row updates instead of a reset, so a view can keep its state for rows that stay. Rows
 * are matched by ID with a linear search. setRows() first drops the rows whose key is gone and
 * then settles the new list from the top down. Each change to the number or order of rows sits
 * between Qt's matching begin and end calls.
 */
#include "ui/secrets/SecretListModel.h"

namespace velmo {

int SecretListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SecretListModel::indexOf(const QString& id) const {
    const std::size_t found = rowOf(id, 0);
    return found == rows_.size() ? -1 : static_cast<int>(found);
}

QString SecretListModel::idAt(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<std::size_t>(index)].id;
}

QVariant SecretListModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, those of another model and those past the end, so the subscript
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (static_cast<Role>(role)) {
    case IDRole:
        return row.id;
    case DisplayNameRole:
        return row.displayName;
    case EnvironmentNameRole:
        return row.environmentName;
    case ProviderRole:
        return row.provider;
    case UpdatedAtRole:
        return row.updatedAt;
    case ReadinessLabelRole:
        return row.readinessLabel;
    case ReadinessHelpRole:
        return row.readinessHelp;
    case ReadinessColorRole:
        return row.readinessRole;
    }
    return {};
}

QHash<int, QByteArray> SecretListModel::roleNames() const {
    return {
        {IDRole, "secretID"},
        {DisplayNameRole, "displayName"},
        {EnvironmentNameRole, "environmentName"},
        {ProviderRole, "provider"},
        {UpdatedAtRole, "updatedAt"},
        {ReadinessLabelRole, "readinessLabel"},
        {ReadinessHelpRole, "readinessHelp"},
        {ReadinessColorRole, "readinessRole"},
    };
}

void SecretListModel::setRows(const std::vector<Row>& next) {
    // With A, B, C shown and C, A, D wanted, B is removed first. C then moves from 1 to 0, A is
    // already at 1, and D is inserted at 2.
    removeRowsNotIn(next);
    QSet<QString> shown;
    for (const Row& row : rows_) shown.insert(row.id);
    std::size_t target = 0;
    while (target < next.size()) {
        // Rows above target are settled, so the search starts at target. A key listed twice but
        // held once is therefore not found the second time and gets a row of its own.
        const std::size_t from = rowOf(next[target].id, target);
        if (from == rows_.size()) {
            target = insertNewRows(target, next, shown);
            continue;
        }
        if (from != target) moveRow(from, target);
        updateRow(target, next[target]);
        ++target;
    }
    // Rows left over by a key the new list holds fewer times.
    if (rows_.size() > next.size()) eraseRows(next.size(), rows_.size() - 1);
}

bool SecretListModel::replaceRow(const Row& row) {
    const std::size_t target = rowOf(row.id, 0);
    if (target == rows_.size()) return false;
    updateRow(target, row);
    return true;
}

void SecretListModel::removeRowsNotIn(const std::vector<Row>& next) {
    QSet<QString> kept;
    for (const Row& row : next) kept.insert(row.id);
    const auto gone = [&](std::size_t row) { return !kept.contains(rows_[row].id); };
    // From the end, one contiguous run at a time.
    for (std::size_t end = rows_.size(); end > 0;) {
        // Working from the end keeps the lower positions valid after each removal. If rows 1, 2
        // and 4 of five are gone, 4 is erased first and then 1 to 2 in one step.
        if (!gone(end - 1)) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && gone(first - 1)) --first;
        eraseRows(first, end - 1);
        end = first;
    }
}

void SecretListModel::eraseRows(std::size_t first, std::size_t last) {
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
    // Qt takes the last row as inclusive while erase() stops before its end, hence the added 1.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(first), rows_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    endRemoveRows();
}

std::size_t SecretListModel::insertNewRows(std::size_t target, const std::vector<Row>& next,
                                           const QSet<QString>& shown) {
    // The row at target is inserted without a test, since the caller found no row for it; only
    // those after it are checked.
    std::size_t end = target + 1;
    while (end < next.size() && !shown.contains(next[end].id)) ++end;
    beginInsertRows({}, static_cast<int>(target), static_cast<int>(end - 1));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(target), next.begin() + static_cast<std::ptrdiff_t>(target),
                 next.begin() + static_cast<std::ptrdiff_t>(end));
    endInsertRows();
    return end;
}

void SecretListModel::moveRow(std::size_t from, std::size_t to) {
    // Rows only move up here, because setRows() searches from target onward. Qt counts the
    // destination before the move, which equals the final position only in that direction; moving
    // down would need one more.
    beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(to));
    Row moved = std::move(rows_[from]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    endMoveRows();
}

void SecretListModel::updateRow(std::size_t target, const Row& row) {
    // An unchanged row sends no signal. Otherwise dataChanged names no roles, which tells views
    // that any of them may have changed.
    if (rows_[target] == row) return;
    rows_[target] = row;
    const QModelIndex changed = index(static_cast<int>(target));
    emit dataChanged(changed, changed);
}

std::size_t SecretListModel::rowOf(const QString& id, std::size_t from) const {
    for (std::size_t row = from; row < rows_.size(); ++row)
        if (rows_[row].id == id) return row;
    return rows_.size();
}

} // namespace velmo
