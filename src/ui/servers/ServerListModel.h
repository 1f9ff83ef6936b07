#pragma once

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace velmo {

// The rows of the servers page as they are drawn: each server's texts,
// symbol, selection and trailing state, worked out in C++ so that a row's
// delegate only binds. A new list of the same servers in the same order
// changes only the rows whose look changed, so a selection or a check
// redraws two rows, not the page.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Row {
        std::string id;
        std::string name;
        std::string description;
        std::string iconName;
        bool isActive = false;
        bool selected = false;
        std::string stateKey;
        std::string trailingKind; // "working", "ready", "connect", "manage", "syncClients", "remedy", "activate"
        std::string title;
        std::string tooltip;
        bool enabled = true;
        std::string accessibilityLabel;

        bool operator==(const Row&) const = default;
    };

    enum Role {
        IDRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,
        IconNameRole,
        IsActiveRole,
        SelectedRole,
        StateKeyRole,
        TrailingKindRole,
        TrailingTitleRole,
        TrailingTooltipRole,
        TrailingEnabledRole,
        AccessibilityLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);
    // Marks the row with the id selected (none for an empty id) and the
    // others not, changing only the rows whose mark moves.
    void select(const std::string& id);

private:
    std::vector<Row> rows_;
};

} // namespace velmo
