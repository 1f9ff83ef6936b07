/*
 * Serves server rows to item views, converting each field to a Qt value only when a view asks for
 * its role. The rows live in the keyed base class: setRows hands it a whole new list, to be
 * matched by the key from keyOf, while select edits the stored rows in place and announces each
 * change itself. data reads whatever those two paths left there.
 */
#include "ui/servers/ServerListModel.h"

#include <utility>

namespace velmo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

} // namespace

QVariant ServerListModel::data(const QModelIndex& index, int role) const {
    // An index that is invalid, has a parent or belongs to another model yields an empty QVariant,
    // which keeps the unchecked vector access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = keyedRows()[static_cast<std::size_t>(index.row())];
    // Standard roles such as Qt::DisplayRole match no case and reach the empty QVariant at the
    // end.
    switch (static_cast<Role>(role)) {
    case IDRole:
        return text(row.id);
    case NameRole:
        return text(row.name);
    case DescriptionRole:
        return text(row.description);
    case IconNameRole:
        return text(row.iconName);
    case IsActiveRole:
        return row.isActive;
    case SelectedRole:
        return row.selected;
    case StateKeyRole:
        return text(row.stateKey);
    case TrailingKindRole:
        return text(row.trailingKind);
    case TrailingTitleRole:
        return text(row.title);
    case TrailingTooltipRole:
        return text(row.tooltip);
    case TrailingEnabledRole:
        return row.enabled;
    case AccessibilityLabelRole:
        return text(row.accessibilityLabel);
    }
    return {};
}

QHash<int, QByteArray> ServerListModel::roleNames() const {
    return {
        {IDRole, "serverID"},
        {NameRole, "name"},
        {DescriptionRole, "description"},
        {IconNameRole, "iconName"},
        {IsActiveRole, "isActive"},
        {SelectedRole, "selected"},
        {StateKeyRole, "stateKey"},
        {TrailingKindRole, "trailingKind"},
        {TrailingTitleRole, "trailingTitle"},
        {TrailingTooltipRole, "trailingTooltip"},
        {TrailingEnabledRole, "trailingEnabled"},
        {AccessibilityLabelRole, "accessibilityLabel"},
    };
}

void ServerListModel::setRows(std::vector<Row> rows) { replaceRows(std::move(rows)); }

QString ServerListModel::keyOf(const Row& row) const { return text(row.id); }

void ServerListModel::select(const std::string& id) {
    for (std::size_t index = 0; index < keyedRows().size(); ++index) {
        Row& row = keyedRow(index);
        // Without the test for an empty id, a row whose own id is empty would count as selected.
        const bool selected = !id.empty() && row.id == id;
        // Moving the selection from row 2 to row 5 emits two signals, and selecting the same id
        // again emits none.
        if (row.selected == selected) continue;
        row.selected = selected;
        const QModelIndex changed = this->index(static_cast<int>(index));
        emit dataChanged(changed, changed, {SelectedRole});
    }
}

} // namespace velmo
