/*
 * Puts keys into a store over a fake environment and checks how the secrets page's list model
 * follows. The fixture joins store, bridge and page, so a test changes the store or the page's
 * filter and reads the outcome from the rows, through model roles or directly. Signal spies and
 * persistent indexes show whether rows were changed in place, moved or made again, which their
 * contents alone would not tell. The last test drives the list model by itself, with no store
 * behind it.
 */
#include "ui/secrets/SecretsPageViewModel.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace velmo {
namespace {

// KEY_0 … KEY_11; every third is scoped to Cursor.
std::vector<ManagedSecret> twelveKeys() {
    std::vector<ManagedSecret> keys;
    // Keys 0, 3, 6 and 9 get the client and the other eight stay global. The expected lists under
    // the Global and Scoped filters rest on this split and on this order.
    for (int index = 0; index < 12; ++index)
        keys.push_back(ManagedSecret({.displayName = "Key " + std::to_string(index),
                                      .environmentName = "KEY_" + std::to_string(index),
                                      .allowedClients = index % 3 == 0 ? std::vector<std::string>{"Cursor"}
                                                                       : std::vector<std::string>{}}));
    return keys;
}

class SecretsPageViewModelTest : public ::testing::Test {
protected:
    // The store holds the keys before the page is given the bridge, so each test starts with
    // twelve rows and its spies miss the first fill.
    void SetUp() override {
        store.setManagedSecrets(keys);
        page.setStore(&bridge);
    }

    QAbstractItemModel& rows() { return *page.keys(); }
    // Finds the role's number from its name, as a view would. A name the model lacks makes key()
    // return 0, which is Qt::DisplayRole, so a misspelt role reads the wrong data instead of
    // failing here.
    QVariant field(int row, const QByteArray& role) {
        return rows().index(row, 0).data(rows().roleNames().key(role));
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (int row = 0; row < rows().rowCount(); ++row)
            names.push_back(field(row, "environmentName").toString().toStdString());
        return names;
    }
    // The row that shows the name now, or -1 when search or filter hides it.
    int rowNamed(const std::string& name) {
        const std::vector<std::string> names = shownNames();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }

    // Order matters from here on: the fakes need the folder, the store the fakes, the bridge the
    // store. Destruction runs backwards, so the page goes before the bridge it was given and the
    // folder goes last.
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    // The tests' own list: they edit it and hand it whole to setManagedSecrets.
    std::vector<ManagedSecret> keys = twelveKeys();
    SecretsPageViewModel page;
};

TEST_F(SecretsPageViewModelTest, ASaveOfOneKeyRedrawsOnlyItsRow) {
    // Checks the model's signals and indexes against each other while the test runs; in Fatal mode
    // an inconsistency ends the process.
    QAbstractItemModelTester tester(&rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(rows().rowCount(), 12);
    QSignalSpy changed(&rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&rows(), &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&rows(), &QAbstractItemModel::modelReset);

    // Only the time moves, so neither order nor membership can change and a single dataChanged for
    // row 4 is enough.
    keys[4].updatedAt += std::chrono::seconds(5);
    store.setManagedSecrets(keys);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 4);
    EXPECT_EQ(field(4, "updatedAt").toString().toStdString(), Dates::iso8601(keys[4].updatedAt));
    // Counts are never negative, so a sum of zero means that each of the four is zero.
    EXPECT_EQ(inserted.count() + removed.count() + moved.count() + resets.count(), 0);

    // The count stays at 1, from the save above, if selecting a key touches no row.
    store.setSelectedSecretID(keys[2].id);
    EXPECT_EQ(changed.count(), 1) << "a change elsewhere in the store leaves the rows as they are";
}

// A save that changes only the saved key's row, or makes it come or go
// under the page's filter, leaves the rows a page made afresh would show.
TEST_F(SecretsPageViewModelTest, ASaveOfOneKeyLeavesTheRowsAFreshPageShows) {
    // Compares whole rows, not just names, so a stale badge or time would show too. The cast
    // relies on keys() being a SecretListModel.
    const auto rowsOf = [](SecretsPageViewModel& shown) {
        return static_cast<SecretListModel*>(shown.keys())->rows();
    };
    const struct {
        const char* change;
        std::function<void(ManagedSecret&)> edit;
    } changes[] = {
        {"renamed", [](ManagedSecret& key) { key.displayName = "Renamed"; }},
        {"scoped to a client", [](ManagedSecret& key) { key.allowedClients = {"Cursor"}; }},
        {"made global", [](ManagedSecret& key) { key.allowedClients.clear(); }},
        {"saved again", [](ManagedSecret& key) { key.updatedAt += std::chrono::seconds(5); }},
    };
    const std::vector<ManagedSecret> original = keys;
    for (const char* filter : {"All", "Global", "Scoped"}) {
        page.setKeyFilter(QString::fromLatin1(filter));
        for (const auto& change : changes) {
            // KEY_1 starts global and KEY_3 scoped, so an edit can move a key either way across a
            // filter. Under Global, scoping KEY_1 takes its row away and clearing the clients of
            // KEY_3 brings one in.
            for (std::size_t saved : {std::size_t{1}, std::size_t{3}}) {
                SCOPED_TRACE(std::string(change.change) + " KEY_" + std::to_string(saved) + " under " + filter);
                change.edit(keys[saved]);
                store.setManagedSecrets(keys);
                // Gets its filter before its store, so its rows are built in one go, while the
                // page under test reaches them by updates.
                SecretsPageViewModel fresh;
                fresh.setKeyFilter(QString::fromLatin1(filter));
                fresh.setStore(&bridge);
                EXPECT_EQ(rowsOf(page), rowsOf(fresh));
                // Puts the keys back so that the next edit starts from the same twelve.
                keys = original;
                store.setManagedSecrets(keys);
            }
        }
    }
}

TEST_F(SecretsPageViewModelTest, SearchAndFilterChangeTheRowsByDifference) {
    QAbstractItemModelTester tester(&rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&rows(), &QAbstractItemModel::modelReset);
    // A persistent index follows its row through inserts, removals and moves, and turns invalid
    // once that row is removed.
    const QPersistentModelIndex keyOne = rows().index(1, 0);
    bool shownThroughout = true;
    const struct {
        const char* search;
        const char* filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"key_1", "All", {"KEY_1", "KEY_10", "KEY_11"}},
        {"", "All", {"KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9",
                     "KEY_10", "KEY_11"}},
        {"", "Global", {"KEY_1", "KEY_2", "KEY_4", "KEY_5", "KEY_7", "KEY_8", "KEY_10", "KEY_11"}},
        {"key_1", "Global", {"KEY_1", "KEY_10", "KEY_11"}},
        {"key_1", "Scoped", {}},
        {"", "Scoped", {"KEY_0", "KEY_3", "KEY_6", "KEY_9"}},
    };
    // The cases share one page, so each starts from the rows the one before left and their order
    // counts.
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.search) + " under " + row.filter);
        store.setSearchText(row.search);
        page.setKeyFilter(QString::fromLatin1(row.filter));
        EXPECT_EQ(shownNames(), row.shown);
        EXPECT_EQ(resets.count(), 0);
        // Once KEY_1 has been hidden its index is gone for good, so this never turns true again.
        // The first four cases show KEY_1; the fifth, "key_1" under Scoped, ends the check.
        shownThroughout = shownThroughout && rowNamed("KEY_1") >= 0;
        if (shownThroughout) {
            EXPECT_TRUE(keyOne.isValid()) << "a row that stays is kept, not made again";
            EXPECT_EQ(keyOne.row(), rowNamed("KEY_1"));
        }
    }
}

TEST_F(SecretsPageViewModelTest, EachRowCarriesItsBadgeAndFollowsTheKeyring) {
    store.setStoredSecretNames({"KEY_0"});
    EXPECT_EQ(field(0, "readinessLabel").toString(), "Ready");
    EXPECT_EQ(field(0, "readinessRole").toString(), "healthy");
    EXPECT_EQ(field(1, "readinessLabel").toString(), "Missing");
    EXPECT_EQ(field(1, "readinessRole").toString(), "error");
    EXPECT_FALSE(field(1, "readinessHelp").toString().isEmpty());
    EXPECT_EQ(field(1, "displayName").toString(), "Key 1");
    EXPECT_EQ(field(1, "secretID").toString().toStdString(), keys[1].id.text());

    // Made after the first keyring update, so only the second is counted.
    QSignalSpy changed(&rows(), &QAbstractItemModel::dataChanged);
    store.setStoredSecretNames({"KEY_0", "KEY_1"});
    ASSERT_EQ(changed.count(), 1) << "only the key the keyring gained";
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(field(1, "readinessLabel").toString(), "Ready");
}

TEST(SecretListModelTest, ANewListKeepsTheRowsThatStayWhereverTheyMove) {
    // Name and id are the same text, so rows with equal ids are equal and the cases differ only in
    // membership and order.
    const auto rowsNamed = [](const std::vector<const char*>& ids) {
        std::vector<SecretListModel::Row> rows;
        for (const char* id : ids) rows.push_back({.id = QString::fromLatin1(id), .displayName = QString::fromLatin1(id)});
        return rows;
    };
    const struct {
        const char* change;
        std::vector<const char*> before;
        std::vector<const char*> after;
    } cases[] = {
        {"reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
        {"new rows between kept ones", {"b", "d"}, {"a", "b", "c", "d", "e"}},
        {"every other row gone", {"a", "b", "c", "d", "e"}, {"b", "d"}},
        {"some gone, some new, one moved", {"a", "b", "c", "d"}, {"x", "d", "b", "y", "z"}},
        {"from none", {}, {"a", "b"}},
        {"to none", {"a", "b"}, {}},
        {"a key twice, then once", {"a", "a", "b"}, {"a", "b"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.change);
        SecretListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsNamed(row.before));
        // Taken between the two lists: each id beside an index that should follow its row into the
        // new one.
        std::vector<std::pair<QString, std::unique_ptr<QPersistentModelIndex>>> kept;
        for (int index = 0; index < model.rowCount(); ++index)
            kept.emplace_back(model.rows()[static_cast<std::size_t>(index)].id,
                              std::make_unique<QPersistentModelIndex>(model.index(index, 0)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setRows(rowsNamed(row.after));
        EXPECT_EQ(model.rows(), rowsNamed(row.after));
        EXPECT_EQ(resets.count(), 0);
        const auto count = [](const std::vector<const char*>& ids, const QString& id) {
            return std::count_if(ids.begin(), ids.end(), [&](const char* each) { return id == QLatin1String(each); });
        };
        for (const auto& [id, index] : kept) {
            // An id that is gone has no row to follow, and with a repeated id either copy may be
            // the one that stays. In "a key twice, then once" only b is checked; in "some gone,
            // some new, one moved", b must go from row 1 to 2 and d from 3 to 1.
            if (count(row.before, id) != 1 || count(row.after, id) != 1) continue;
            // Must stop the test here: an invalid index has row -1, which the cast below would
            // turn into a huge subscript.
            ASSERT_TRUE(index->isValid()) << id.toStdString() << " was made again";
            EXPECT_EQ(model.rows()[static_cast<std::size_t>(index->row())].id, id)
                << "a kept row still points at its own key";
        }
    }
}

} // namespace
} // namespace velmo
