#include "ui/servers/ServerListModel.h"

#include <algorithm>

namespace velmo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

bool sameServers(const std::vector<ServerListModel::Row>& left, const std::vector<ServerListModel::Row>& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const auto& a, const auto& b) { return a.id == b.id; });
}

} // namespace

int ServerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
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

void ServerListModel::setRows(std::vector<Row> rows) {
    if (!sameServers(rows_, rows)) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (rows_[index] == rows[index]) continue;
        rows_[index] = std::move(rows[index]);
        const QModelIndex changed = this->index(static_cast<int>(index));
        emit dataChanged(changed, changed);
    }
}

void ServerListModel::select(const std::string& id) {
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        Row& row = rows_[index];
        const bool selected = !id.empty() && row.id == id;
        if (row.selected == selected) continue;
        row.selected = selected;
        const QModelIndex changed = this->index(static_cast<int>(index));
        emit dataChanged(changed, changed, {SelectedRole});
    }
}

} // namespace velmo
