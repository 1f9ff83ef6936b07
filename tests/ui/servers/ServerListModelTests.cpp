#include "ui/servers/ServerListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

using Row = ServerListModel::Row;

std::vector<Row> rows(std::initializer_list<const char*> ids, const std::string& selected = {}) {
    std::vector<Row> list;
    for (const char* id : ids) {
        Row row;
        row.id = row.name = id;
        row.selected = id == selected;
        list.push_back(row);
    }
    return list;
}

std::vector<int> changedRows(const QSignalSpy& spy) {
    std::vector<int> changed;
    for (const QList<QVariant>& signal : spy) changed.push_back(signal.at(0).value<QModelIndex>().row());
    return changed;
}

bool selectedAt(const ServerListModel& model, int row) {
    return model.data(model.index(row), ServerListModel::SelectedRole).toBool();
}

TEST(ServerListModel, AMovedSelectionChangesOnlyTheTwoRowsItLeavesAndReaches) {
    ServerListModel model;
    model.setRows(rows({"a", "b", "c", "d"}, "b"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.select("d");
    EXPECT_EQ(changedRows(changed), (std::vector<int>{1, 3}));
    EXPECT_FALSE(selectedAt(model, 1));
    EXPECT_TRUE(selectedAt(model, 3));
    for (const QList<QVariant>& signal : changed)
        EXPECT_EQ(signal.at(2).value<QList<int>>(), QList<int>{ServerListModel::SelectedRole});

    changed.clear();
    model.select("d");
    EXPECT_TRUE(changed.isEmpty()) << "the same selection again changes nothing";
    model.select("");
    EXPECT_EQ(changedRows(changed), (std::vector<int>{3}));
    changed.clear();
    model.select("gone");
    EXPECT_TRUE(changed.isEmpty()) << "an id no row has selects none";
    EXPECT_EQ(resets.count(), 0);
}

TEST(ServerListModel, NewRowsOfTheSameServersChangeOnlyTheRowsThatLookDifferent) {
    ServerListModel model;
    model.setRows(rows({"a", "b", "c"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    std::vector<Row> next = rows({"a", "b", "c"});
    next[2].title = "Activate";
    model.setRows(next);
    EXPECT_EQ(changedRows(changed), (std::vector<int>{2}));
    EXPECT_EQ(resets.count(), 0);

    model.setRows(rows({"c", "a"}));
    EXPECT_EQ(resets.count(), 1) << "other servers or another order: the list is read anew";
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), ServerListModel::IDRole).toString(), "c");
}

} // namespace
} // namespace velmo
