#pragma once

#include "ui/bridge/BridgeRecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <vector>

namespace velmo {

// A list of the store's records for QML views: one role per field of the
// record (BridgeRecords), the rows kept as converted maps. Updating
// with the same ids in the same order changes only the rows whose values
// differ; any other change of the list is a reset.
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
        const auto name = roles_.constFind(role);
        if (name == roles_.constEnd()) return {};
        return rows_[static_cast<size_t>(index.row())].value(QString::fromUtf8(*name));
    }

    QHash<int, QByteArray> roleNames() const override { return roles_; }

    void update(const std::vector<Record>& records) {
        std::vector<QVariantMap> next;
        next.reserve(records.size());
        for (const Record& record : records) next.push_back(BridgeRecords::toMap(record));
        if (!sameRows(next)) {
            beginResetModel();
            rows_ = std::move(next);
            endResetModel();
            return;
        }
        for (size_t row = 0; row < rows_.size(); ++row) {
            if (rows_[row] == next[row]) continue;
            rows_[row] = std::move(next[row]);
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed);
        }
    }

private:
    bool sameRows(const std::vector<QVariantMap>& next) const {
        if (next.size() != rows_.size()) return false;
        for (size_t row = 0; row < rows_.size(); ++row)
            if (rows_[row].value(QStringLiteral("id")) != next[row].value(QStringLiteral("id"))) return false;
        return true;
    }

    QHash<int, QByteArray> roles_;
    std::vector<QVariantMap> rows_;
};

} // namespace velmo
