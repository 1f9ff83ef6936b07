#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <vector>

namespace velmo {

// The rows of the API Keys page as they are drawn: each key's texts and
// its readiness badge, worked out in C++ so that a row only binds. A new
// list changes the rows by difference: rows whose key is gone are
// removed, new keys are inserted (a run of them at once), keys that moved
// are moved, and a kept row whose look changed gets one dataChanged. A
// save of one key therefore redraws one row, and a search that narrows
// the list builds and drops only the rows on screen.
class SecretListModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Row {
        QString id;
        QString displayName;
        QString environmentName;
        QString provider;
        QString updatedAt;
        QString readinessLabel;
        QString readinessHelp;
        QString readinessRole; // the theme colour's role: "healthy", "warning", "error"

        bool operator==(const Row&) const = default;
    };

    enum Role {
        IDRole = Qt::UserRole + 1,
        DisplayNameRole,
        EnvironmentNameRole,
        ProviderRole,
        UpdatedAtRole,
        ReadinessLabelRole,
        ReadinessHelpRole,
        ReadinessColorRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row>& rows() const { return rows_; }
    void setRows(const std::vector<Row>& next);
    // Puts the key's new row in the place of its old one; false when the
    // key has no row.
    bool replaceRow(const Row& row);
    // The keyboard's way through the rows: the key's row (-1 when it is not
    // shown) and the key on a row (empty past the ends).
    Q_INVOKABLE int indexOf(const QString& id) const;
    Q_INVOKABLE QString idAt(int index) const;

private:
    void removeRowsNotIn(const std::vector<Row>& next);
    void eraseRows(std::size_t first, std::size_t last);
    // Inserts the row of `next` at `target` and the ones after it up to the
    // first whose key is shown already; returns the position after them.
    std::size_t insertNewRows(std::size_t target, const std::vector<Row>& next, const QSet<QString>& shown);
    void moveRow(std::size_t from, std::size_t to);
    void updateRow(std::size_t target, const Row& row);
    // The position of the key's row at or after `from`; the row count when
    // there is none.
    std::size_t rowOf(const QString& id, std::size_t from) const;

    std::vector<Row> rows_;
};

} // namespace velmo
