/*
 * Checks how KeyedRowModel gets from one list to the next: by inserting, removing, moving and
 * changing rows, so that a view can keep the rows that stay. Each test fills the model first and
 * attaches an Announcements recorder afterwards, so the log holds just the signals of the second
 * setRows. The order of the log matters, because a signal's row numbers refer to the list as the
 * earlier signals left it.
 */
#include "ui/design/KeyedRowModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// Rows written as "id" or "id=value", the value standing for what the row shows.
QVariantList rowsOf(std::initializer_list<const char*> specs) {
    QVariantList rows;
    for (const char* spec : specs) {
        const QStringList parts = QString::fromLatin1(spec).split(QLatin1Char('='));
        // A spec without "=" has no second part; value(1) then gives an empty string, where at(1)
        // would be out of range.
        rows.append(QVariantMap{{QStringLiteral("id"), parts.at(0)}, {QStringLiteral("value"), parts.value(1)}});
    }
    return rows;
}

// What the model announced, one word a signal: "+1" inserted at 1, "-0..2"
// removed, "2>0" moved, "~3" changed in place.
struct Announcements {
    // The lambdas keep this object's address and have no context object to disconnect them, so a
    // recorder has to stay in place and alive while the model can still signal.
    explicit Announcements(KeyedRowModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            log.push_back("+" + range(first, last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            log.push_back("-" + range(first, last));
        });
        // Qt gives the target as the row before which the moved one is placed, numbered as before
        // the move. For a move up, as in "2>0", that is also the final row.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                             log.push_back(std::to_string(from) + ">" + std::to_string(to));
                         });
        // Just the first row is logged, so a change spanning several rows would appear as one
        // word.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& first, const QModelIndex&) {
            log.push_back("~" + std::to_string(first.row()));
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { log.push_back("reset"); });
    }
    static std::string range(int first, int last) {
        return first == last ? std::to_string(first) : std::to_string(first) + ".." + std::to_string(last);
    }
    std::vector<std::string> log;
};

TEST(KeyedRowModel, AListChangesOnlyTheRowsThatCameWentMovedOrChanged) {
    // Removing neighbours is announced as one run, but new rows come one by one. In the last case
    // "2>1" turns a, a, b into a, b, a, and "-2" then drops the spare a from the end.
    const struct {
        const char* name;
        QVariantList before;
        QVariantList after;
        std::vector<std::string> announced;
    } cases[] = {
        {"a row inserted in the middle", rowsOf({"a", "b", "c"}), rowsOf({"a", "new", "b", "c"}), {"+1"}},
        {"a run removed", rowsOf({"a", "b", "c", "d"}), rowsOf({"a", "d"}), {"-1..2"}},
        {"the last row removed", rowsOf({"a", "b"}), rowsOf({"a"}), {"-1"}},
        {"a row moved up", rowsOf({"a", "b", "c"}), rowsOf({"c", "a", "b"}), {"2>0"}},
        {"a value changed in place", rowsOf({"a", "b=old"}), rowsOf({"a", "b=new"}), {"~1"}},
        {"nothing changed", rowsOf({"a", "b"}), rowsOf({"a", "b"}), {}},
        {"everything new", rowsOf({"a"}), rowsOf({"x", "y"}), {"-0", "+0", "+1"}},
        {"a key listed twice", rowsOf({"a"}), rowsOf({"a", "a"}), {"+1"}},
        {"a twice-listed key once", rowsOf({"a", "a", "b"}), rowsOf({"a", "b"}), {"2>1", "-2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedRowModel model;
        // The tester checks the model's signals against its contents as they happen, and in Fatal
        // mode aborts on the first mismatch.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(c.before);
        Announcements announcements(model);
        model.setRows(c.after);
        EXPECT_EQ(announcements.log, c.announced);
        EXPECT_EQ(model.rows(), c.after);
        // Stops here on a wrong count, since the loop below would otherwise read past the end of
        // c.after.
        ASSERT_EQ(model.rowCount(), c.after.size());
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), KeyedRowModel::RowRole), c.after.at(row)) << row;
    }
}

TEST(KeyedRowModel, RowsAreKeyedByTheNamedField) {
    KeyedRowModel model;
    // Set before the first rows, so that both lists are matched by value and the id is ordinary
    // content.
    model.setKeyField(QStringLiteral("value"));
    model.setRows(rowsOf({"a=one", "b=two"}));
    Announcements announcements(model);
    // New ids, the same values: the same rows, changed in place.
    model.setRows(rowsOf({"x=one", "y=two"}));
    EXPECT_EQ(announcements.log, (std::vector<std::string>{"~0", "~1"}));
    EXPECT_EQ(model.roleNames().value(KeyedRowModel::RowRole), "row");
}

} // namespace
} // namespace velmo
