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

    EXPECT_EQ(resets.count(), 0);
}

// Each added or removed server is one insertion or removal, so the list
// plays its row transitions for exactly those rows; the list is never
// read anew.
TEST(ServerListModel, AddedRemovedAndMovedServersAreAnnouncedOneByOne) {
    const struct {
        const char* name;
        std::vector<Row> before;
        std::vector<Row> after;
        int inserted;
        int removed;
        int moved;
    } cases[] = {
        {"a server added", rows({"a", "b"}), rows({"a", "new", "b"}), 1, 0, 0},
        {"a server removed", rows({"a", "b", "c"}), rows({"a", "c"}), 0, 1, 0},
        {"one removed, one moved up", rows({"a", "b", "c"}), rows({"c", "a"}), 0, 1, 1},
        {"the first server", {}, rows({"a"}), 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerListModel model;
        model.setRows(c.before);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(c.after);
        EXPECT_EQ(inserted.count(), c.inserted);
        EXPECT_EQ(removed.count(), c.removed);
        EXPECT_EQ(moved.count(), c.moved);
        EXPECT_EQ(resets.count(), 0);
        ASSERT_EQ(model.rowCount(), static_cast<int>(c.after.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), ServerListModel::IDRole).toString().toStdString(),
                      c.after[static_cast<std::size_t>(row)].id);
    }
}

} // namespace
} // namespace velmo
