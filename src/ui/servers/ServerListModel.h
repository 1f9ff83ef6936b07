#pragma once

#include "ui/design/KeyedListModel.h"

#include <QString>
#include <string>
#include <vector>

namespace velmo {

// One row of the servers page.
struct ServerListModelRow {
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

    bool operator==(const ServerListModelRow&) const = default;
};

// The rows of the servers page as they are drawn: each server's texts,
// symbol, selection and trailing state, worked out in C++ so that a row's
// delegate only binds. Rows keep their identity by the server's id: a new
// list changes only the rows that came, went, moved or look different, so a
// selection or a check redraws two rows, not the page, and an added or
// removed server is one insertion or removal.
class ServerListModel : public KeyedListModel<ServerListModelRow> {
    Q_OBJECT

public:
    using Row = ServerListModelRow;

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

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row>& rows() const { return keyedRows(); }
    void setRows(std::vector<Row> rows);
    // Marks the row with the id selected (none for an empty id) and the
    // others not, changing only the rows whose mark moves.
    void select(const std::string& id);

protected:
    QString keyOf(const Row& row) const override;
};

} // namespace velmo
