// The overview's model on a store with recording ports: it follows the
// store once per turn of the event loop, tells only the tiles that changed,
// and its buttons reach the store; the activity page's model keeps its own
// routed calls.
#include "ui/overview/OverviewViewModel.h"

#include "TemporaryDirectory.h"
#include "router/RoutedActivityLog.h"
#include "ui/overview/ActivityViewModel.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/bridge/BridgeEnumerations.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {

// Members build on one another in declaration order: the directory gives its path to the fakes,
// their environment goes to the store, and the bridge takes the store. Reordering them would use a
// member before it is built. Destruction runs in reverse, so the model goes before the bridge it
// points to.
class OverviewModelTest : public ::testing::Test {
protected:
    // The body runs after all members are constructed, so the bridge is complete when its address
    // is taken.
    OverviewModelTest() { model.setStore(&bridge); }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    OverviewViewModel model;
};

TEST_F(OverviewModelTest, FollowsTheStoreOncePerTurnAndTellsOnlyTheTilesThatChanged) {
    QSignalSpy attention(&model, &OverviewViewModel::attentionChanged);
    QSignalSpy servers(&model, &OverviewViewModel::serversChanged);
    QSignalSpy search(&model, &OverviewViewModel::searchChanged);
    // Two warnings and one blocked client make the total of 3 checked below. Both setters run
    // within one turn, so they reach the model as one signal, not two.
    store.setDiscoveryWarnings({"one", "two"});
    store.setPermissionBlockedClients({"Cursor"});
    EXPECT_EQ(attention.count(), 0) << "nothing until the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_EQ(attention.count(), 1);
    EXPECT_EQ(model.attention().value("totalCount").toInt(), 3);
    EXPECT_EQ(servers.count(), 0);
    EXPECT_EQ(search.count(), 0);

    store.setSearchText("   ");
    QCoreApplication::processEvents();
    EXPECT_EQ(search.count(), 0) << "white space is no search";
    store.setSearchText("cursor");
    QCoreApplication::processEvents();
    EXPECT_EQ(search.count(), 1);
    EXPECT_TRUE(model.searching());
    // Still the one signal from the first turn: a search does not touch the attention tile.
    EXPECT_EQ(attention.count(), 1);
}

TEST_F(OverviewModelTest, TheQueuesButtonsReachTheStore) {
    ConfigurationConflict conflict;
    conflict.serverName = "github";
    conflict.incomingClient = "Cursor";
    store.setConfigurationConflicts({conflict});
    // The store is read straight after each button call, with no turn of the event loop between,
    // so these calls must take effect at once.
    model.keepCurrentDefinition(QString::fromStdString(conflict.id()));
    EXPECT_TRUE(store.configurationConflicts().empty());

    model.pressAttentionRow("credentials", "credentials");
    EXPECT_EQ(store.selection(), AppSection::audit);
    model.openIssuesFeed();
    EXPECT_EQ(store.selection(), AppSection::activity);
    EXPECT_EQ(store.activityFeed(), WorkspaceActivityFeed::issues);
    model.openSection(SectionCases::Servers);
    EXPECT_EQ(store.selection(), AppSection::servers);
    // The selection is already servers, so a fallback to some other section would show up here.
    model.openSection(99);
    EXPECT_EQ(store.selection(), AppSection::servers) << "a number of no section changes nothing";

    // A discovery warning's issue scans again.
    store.setDiscoveryWarnings({"one"});
    const auto issues = store.workspaceIssues();
    // Stops the test before front() is called on an empty vector, which would be undefined.
    ASSERT_EQ(issues.size(), 1u);
    model.pressAttentionRow("issue", QString::fromStdString(issues.front().id));
    EXPECT_TRUE(store.isDiscovering());
}

// The page's calls reload whenever their feed shows: a reload that finds
// one new call in the log inserts one row and leaves the others be, and a
// second page starts with none of the first one's calls.
TEST_F(OverviewModelTest, AnActivityPagesReloadChangesOnlyTheRowsOfNewCalls) {
    const RoutedActivityLog log(fakes.environment().workspaceRoot);
    // Each call is one JSON line ended by a newline. The lines are identical, so their text alone
    // cannot tell one call from another.
    const auto append = [&log] { log.appendLocked(nlohmann::json{{"action", "execute_tool"}}.dump() + "\n"); };
    // Switching to the configuration feed and back makes the routed calls show anew. The runtime
    // then has to run until idle, or the rows would be checked before the load is done.
    const auto reload = [this] {
        store.setActivityFeed(WorkspaceActivityFeed::configuration);
        store.setActivityFeed(WorkspaceActivityFeed::routedCalls);
        fakes.runtime.runUntilIdle();
    };
    for (int call = 0; call < 3; ++call) append();
    ActivityViewModel page;
    page.setStore(&bridge);
    page.appear();
    fakes.runtime.runUntilIdle();
    // This local name hides the fixture's model for the rest of the test.
    QAbstractItemModel& model = *page.routedCalls();
    // Stays attached through the insertions below, and in fatal mode a breach of the item model
    // rules aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    ActivityViewModel later;
    later.setStore(&bridge);
    EXPECT_EQ(later.routedCalls()->rowCount(), 0) << "a new page starts empty";

    // The spies start after the first load, so its three rows are not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    reload();
    // Counts cannot be negative, so a sum of 0 means that none of the four signals came.
    EXPECT_EQ(inserted.count() + removed.count() + changed.count() + resets.count(), 0) << "the same calls again";

    append();
    reload();
    EXPECT_EQ(model.rowCount(), 4);
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first inserted row, so 0 means the top of the list.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0) << "the newest call leads";
    EXPECT_EQ(removed.count() + changed.count() + resets.count(), 0);
    EXPECT_EQ(later.routedCalls()->rowCount(), 0) << "a page not shown loads nothing";
}

} // namespace
} // namespace velmo
