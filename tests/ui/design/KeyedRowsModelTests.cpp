/*
 * Checks that KeyedRowsModel applies a new list as separate inserts, removals, moves and changes,
 * and never as a reset. Each table row fills a model, starts listening, sets the second list, then
 * compares the number of signals of each kind and the final order of names. A second test covers
 * what a delegate sees: the whole map of a row under a single role.
 */
#include "ui/design/KeyedRowsModel.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace velmo {
namespace {

QVariantList rowsOf(std::initializer_list<std::pair<const char*, const char*>> rows) {
    QVariantList list;
    for (const auto& [id, name] : rows) list.append(QVariantMap{{"id", id}, {"name", name}});
    return list;
}

// Reads through data() as a view would, so the check covers what is displayed and not just what
// was stored.
QStringList namesIn(const KeyedRowsModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row), Qt::UserRole + 1).toMap().value("name").toString());
    return names;
}

// A view's transitions play for the rows that came or went, and for no
// other: a new list inserts, removes, moves or changes only what differs.
TEST(KeyedRowsModel, ANewListTouchesOnlyTheRowsThatDiffer) {
    const struct {
        const char* what;
        QVariantList before;
        QVariantList after;
        // These count signals, not rows. Replacing one row by two expects one removal and two
        // inserts, so the new rows have to be announced separately; a swap is a single move.
        int inserted, removed, moved, changed;
    } cases[] = {
        {"a row added between two", rowsOf({{"a", "A"}, {"c", "C"}}), rowsOf({{"a", "A"}, {"b", "B"}, {"c", "C"}}), 1, 0, 0, 0},
        {"a row gone", rowsOf({{"a", "A"}, {"b", "B"}, {"c", "C"}}), rowsOf({{"a", "A"}, {"c", "C"}}), 0, 1, 0, 0},
        {"the same list", rowsOf({{"a", "A"}, {"b", "B"}}), rowsOf({{"a", "A"}, {"b", "B"}}), 0, 0, 0, 0},
        {"a kept row renamed", rowsOf({{"a", "A"}, {"b", "B"}}), rowsOf({{"a", "A"}, {"b", "Bee"}}), 0, 0, 0, 1},
        {"two rows swapped", rowsOf({{"a", "A"}, {"b", "B"}}), rowsOf({{"b", "B"}, {"a", "A"}}), 0, 0, 1, 0},
        {"every row replaced", rowsOf({{"a", "A"}}), rowsOf({{"x", "X"}, {"y", "Y"}}), 2, 1, 0, 0},
        {"a key twice, then once", rowsOf({{"a", "A"}, {"a", "A"}}), rowsOf({{"a", "A"}}), 0, 1, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        KeyedRowsModel model;
        model.setRows(row.before);
        // The spies are created after the first setRows, so filling the empty model is not
        // counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows(row.after);
        EXPECT_EQ(inserted.count(), row.inserted);
        EXPECT_EQ(removed.count(), row.removed);
        EXPECT_EQ(moved.count(), row.moved);
        EXPECT_EQ(changed.count(), row.changed);
        // A reset would make a view rebuild all its delegates, and no transition for a single row
        // could play.
        EXPECT_EQ(reset.count(), 0);
        // The right signals could still leave the wrong list, so the result is compared as well.
        QStringList expected;
        for (const QVariant& entry : row.after) expected.append(entry.toMap().value("name").toString());
        EXPECT_EQ(namesIn(model), expected);
    }
}

TEST(KeyedRowsModel, ADelegateReadsItsMapAsRow) {
    KeyedRowsModel model;
    model.setKeyField("name");
    model.setRows(rowsOf({{"1", "A"}}));
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), "row");
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 1).toMap().value("id"), "1");
    // Other roles give an invalid QVariant: the content is reached through "row" alone.
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

} // namespace
} // namespace velmo
