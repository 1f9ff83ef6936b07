/*
 * Changes a real store through its setters and checks what the bridge then shows: properties with
 * their change signals, and list models with the exact row signals a view would receive. Control
 * mostly runs one way, from a store setter through the bridge to a signal and a new value; one
 * test goes the other way and writes properties as a view does. The signals are expected by the
 * time the setter returns, since no test runs an event loop. Spies are therefore created after the
 * starting data is set and before the change they count.
 */
#include "ui/bridge/StoreBridge.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/BridgeValue.h"

#include <functional>

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// Each member is built from the one above it, so their order matters: the bridge needs a living
// store, and the store needs the fakes and their folder.
class StoreBridgeTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};

    // Reads by name through Qt's property system, as QML does. A name the bridge lacks gives an
    // invalid variant, not an error, so a misspelt name shows up as a failed comparison.
    QVariant read(const char* name) const { return bridge.property(name); }
};

TEST_F(StoreBridgeTest, EveryStoreFieldIsAPropertyWithItsChangeSignal) {
    const QMetaObject* type = bridge.metaObject();
    // The loop follows the store's own list of fields, so a field added to the store without a
    // property on the bridge fails here with no change to this test.
    for (size_t index = 0; index < AppStore::fieldCount; ++index) {
        const auto field = static_cast<AppStore::Field>(index);
        const std::string name(AppStore::fieldName(field));
        SCOPED_TRACE(name);
        const int property = type->indexOfProperty(name.c_str());
        // indexOfProperty gives -1 for an unknown name. The assert stops the test before that
        // index is used to fetch the property.
        ASSERT_GE(property, 0);
        EXPECT_TRUE(type->property(property).hasNotifySignal());
        // The signal's name is derived from the field's: searchText must announce itself with
        // searchTextChanged.
        EXPECT_EQ(type->property(property).notifySignal().name().toStdString(), name + "Changed");
        // Writable means that the property has a setter, not that the setter accepts a value. The
        // field servers passes this check, yet a write to it is refused in the test of what views
        // may set.
        EXPECT_TRUE(type->property(property).isWritable());
    }
}

TEST_F(StoreBridgeTest, AStoreChangeIsSignalledAndReadInQMLTerms) {
    QSignalSpy search(&bridge, SIGNAL(searchTextChanged()));
    QSignalSpy selection(&bridge, SIGNAL(selectionChanged()));
    store.setSearchText("git");
    store.setSelection(AppSection::secrets);
    EXPECT_EQ(search.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(read("searchText"), QVariant(QStringLiteral("git")));
    EXPECT_EQ(read("selection"), QVariant(static_cast<int>(AppSection::secrets))) << "a section by its QML case";
    // This must be read before the notice is set below: the pair of reads shows the same property
    // as null when empty and as plain text when filled.
    EXPECT_TRUE(read("workspaceNotice").isNull()) << "an empty optional is null";
    store.setWorkspaceNotice("Codex is synced.");
    EXPECT_EQ(read("workspaceNotice"), QVariant(QStringLiteral("Codex is synced.")));
}

// The rows run in order on one store. The refused writes to showAddServer and selection come after
// the accepted ones, so the final checks also show that a value of the wrong type did not replace
// the good one.
TEST_F(StoreBridgeTest, ViewsSetTheValuesTheyOwnAndNothingElse) {
    const struct {
        const char* property;
        QVariant value;
        bool accepted;
    } rows[] = {
        {"showAddServer", true, true},
        {"selection", static_cast<int>(AppSection::servers), true},
        {"searchText", QStringLiteral("fetch"), true},
        {"workspaceNotice", QVariant::fromValue(nullptr), true},
        {"showAddServer", QStringLiteral("yes"), false},
        {"selection", QStringLiteral("MCP Clients"), false},
        {"servers", QVariantList{}, false},
    };
    // The notice gives the null row something to clear; without it the last check would hold even
    // if null were ignored.
    store.setWorkspaceNotice("Saved");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + row.value.toString().toStdString());
        const AppStore::Revision before = store.revision();
        bridge.setProperty(row.property, row.value);
        // The result of setProperty is not used, because it can be true although the setter did
        // nothing. A changed revision is the proof that the store took the value.
        EXPECT_EQ(store.revision() != before, row.accepted);
    }
    EXPECT_TRUE(store.showAddServer());
    EXPECT_EQ(store.selection(), AppSection::servers);
    EXPECT_EQ(store.searchText(), "fetch");
    EXPECT_FALSE(store.workspaceNotice().has_value()) << "null clears a dismissed notice";
}

TEST_F(StoreBridgeTest, RecordLabelsUseThisPlatformsWords) {
    ManagedSecretFields keyringOnly;
    keyringOnly.environmentName = "GITHUB_TOKEN";
    keyringOnly.source = SecretSource::keychainOnly;
    store.setManagedSecrets({ManagedSecret(keyringOnly)});
    const QAbstractItemModel* secrets = bridge.secretModel();
    ASSERT_EQ(secrets->rowCount(), 1);
    // The role number is found from its name. key() gives 0 when no role has that name, so a
    // renamed role ends in a wrong value below and not in an error here.
    const int sourceRole = secrets->roleNames().key("source");
    EXPECT_EQ(secrets->index(0, 0).data(sourceRole), QVariant(QStringLiteral("Keyring only")));

    MCPServer server;
    // The phases are keyed by UUID in the store and by the id's text in QML. The server itself is
    // never added to the store, so the map is shown without looking the server up.
    store.setServerHealthCheckPhases({{server.id(), ServerHealthCheckPhase::keychainAccess}});
    EXPECT_EQ(read("serverHealthCheckPhases").toMap().value(QString::fromStdString(server.id().text())),
              QVariant(QStringLiteral("Accessing keyring")));
}

TEST_F(StoreBridgeTest, EveryModelPassesTheModelTesterThroughChanges) {
    // The testers check a model whenever it signals a change, so they must exist before the first
    // change and live until the end of the test. In Fatal mode an inconsistent model aborts the
    // run at the faulty signal.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* model :
         {bridge.serverModel(), bridge.clientModel(), bridge.secretModel(), bridge.projectModel(),
          bridge.promptModel(), bridge.skillModel(), bridge.marketplaceSkillModel(), bridge.activityModel(),
          bridge.issueModel(), bridge.conflictModel()})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Fatal));

    MCPServer github, fetch;
    github.name = "GitHub";
    fetch.name = "Fetch";
    store.setServers({github, fetch});
    ASSERT_EQ(bridge.serverModel()->rowCount(), 2);

    // These spies start after the two servers are in place, so the insertion of those rows is not
    // counted.
    QSignalSpy changedRows(bridge.serverModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(bridge.serverModel(), &QAbstractItemModel::modelReset);
    // Fetch keeps its id and its place, and only its health differs. That must arrive as one
    // change of row 1, since GitHub is row 0.
    fetch.health = HealthState::offline;
    store.setServers({github, fetch});
    EXPECT_EQ(resets.count(), 0) << "the same rows in the same order are updated in place";
    ASSERT_EQ(changedRows.count(), 1);
    // The first index picks the signal, the second its argument: dataChanged carries the first
    // changed cell, then the last.
    EXPECT_EQ(changedRows.at(0).at(0).value<QModelIndex>().row(), 1);
    const int healthRole = bridge.serverModel()->roleNames().key("health");
    EXPECT_EQ(bridge.serverModel()->index(1, 0).data(healthRole), QVariant(QStringLiteral("Offline")));

    store.setServers({fetch});
    EXPECT_EQ(resets.count(), 0) << "a removal is a removal";
    EXPECT_EQ(bridge.serverModel()->rowCount(), 1);

    AgentClient codex;
    codex.name = "OpenAI Codex";
    store.setClients({codex});
    ActivityEvent event;
    // The store writes its texts in this platform's words; the names in them
    // are the user's and reach the view as they are.
    event.title = "Finder signed in";
    store.setActivity({event});
    EXPECT_EQ(bridge.activityModel()->index(0, 0).data(bridge.activityModel()->roleNames().key("title")),
              QVariant(QStringLiteral("Finder signed in")));
    store.setDeploymentStatus(DeploymentStatus::pending);
    // This is a lower bound because other records may raise issues as well. What matters is that
    // the pending sync is row 0.
    EXPECT_GE(bridge.issueModel()->rowCount(), 1) << "pending changes lead the attention queue";
    EXPECT_EQ(bridge.issueModel()->index(0, 0).data(bridge.issueModel()->roleNames().key("id")),
              QVariant(QStringLiteral("pending-sync")));
    // Emptying the lists last takes the models through the removal of their final rows, under the
    // testers' eyes.
    store.setServers({});
    store.setClients({});
    EXPECT_EQ(bridge.serverModel()->rowCount(), 0);
}

MCPServer namedServer(const char* name) {
    MCPServer server;
    server.name = name;
    return server;
}

// Reads the rows back in model order through the name role, as a view would, so a test can compare
// names with what it expects on screen.
QStringList rowNames(const QAbstractItemModel& model) {
    QStringList names;
    const int role = model.roleNames().key("name");
    for (int row = 0; row < model.rowCount(); ++row) names.append(model.index(row, 0).data(role).toString());
    return names;
}

// A view keeps its scroll position, current row and selection only when a
// change of the list arrives as the rows that changed.
TEST_F(StoreBridgeTest, AListChangeMovesInsertsAndRemovesRowsAndNeverResets) {
    QAbstractItemModel& model = *bridge.serverModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The four records are built once and reused in all the steps, so a server that comes back or
    // moves is the same record. Building new ones per step could turn a move into a removal and an
    // insertion.
    const MCPServer a = namedServer("A"), b = namedServer("B"), c = namedServer("C"), d = namedServer("D");
    store.setServers({a, b, c});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Each step starts from the list the step before it left, and the counts are signals, not
    // rows. From C, A to B, A, D, for example, C goes in one removal, while B before A and D after
    // it are two separate runs and so two insertions. From B, A, D to D, A, B, moving D to the
    // front and then A before B takes two moves. Inserting or reordering a step changes the counts
    // of the next.
    const struct {
        const char* change;
        std::vector<MCPServer> servers;
        QStringList rows;
        int inserts, removals, moves;
    } rows[] = {
        {"insert in the middle", {a, d, b, c}, {"A", "D", "B", "C"}, 1, 0, 0},
        {"remove two neighbours: one run", {a, c}, {"A", "C"}, 0, 1, 0},
        {"reorder", {c, a}, {"C", "A"}, 0, 0, 1},
        {"all at once", {b, a, d}, {"B", "A", "D"}, 2, 1, 0},
        {"reverse", {d, a, b}, {"D", "A", "B"}, 0, 0, 2},
        {"empty", {}, {}, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        // The reset spy is left out on purpose of the count: it gathers over all the steps and is
        // checked once after the loop.
        for (QSignalSpy* spy : {&inserted, &removed, &moved, &changed}) spy->clear();
        store.setServers(row.servers);
        EXPECT_EQ(rowNames(model), row.rows);
        EXPECT_EQ(inserted.count(), row.inserts);
        EXPECT_EQ(removed.count(), row.removals);
        EXPECT_EQ(moved.count(), row.moves);
        EXPECT_EQ(changed.count(), 0) << "no record changed";
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(StoreBridgeTest, AChangeOfOneRecordTouchesOneRow) {
    QAbstractItemModel& model = *bridge.serverModel();
    std::vector<MCPServer> servers;
    for (const char* name : {"A", "B", "C", "D"}) servers.push_back(namedServer(name));
    store.setServers(servers);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy structure(&model, &QAbstractItemModel::layoutChanged);
    servers[2].health = HealthState::healthy;
    store.setServers(servers);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    // The last changed cell is in row 2 as well, so the signal covers C alone and not the rows
    // from C to the end.
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 2);
    EXPECT_EQ(structure.count(), 0);
}

// One server's change compares only its rows, and still moves a row in
// or out of the search and out of sight as the store's lists do.
TEST_F(StoreBridgeTest, OneServersChangeKeepsBothServerModelsAsTheStoreListsThem) {
    QAbstractItemModel& all = *bridge.serverModel();
    QAbstractItemModel& found = *bridge.filteredServers();
    QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester foundTester(&found, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<MCPServer> servers;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) servers.push_back(namedServer(name));
    store.setServers(servers);
    // All four names contain an "a", so both models start with the same rows and any later
    // difference comes from the step.
    store.setSearchText("a");
    // The steps build on each other, all editing the same vector. "Bet" loses its last "a" and
    // leaves the search, then gets its name back. The third step hides Gamma from both models but
    // leaves it in the vector, so rows[3] is still Delta, although Delta is then row 2 of the
    // models.
    const struct {
        const char* change;
        std::function<void(std::vector<MCPServer>&)> apply;
        QStringList all, found;
    } changes[] = {
        {"out of the search", [](auto& rows) { rows[1].name = "Bet"; }, {"Alpha", "Bet", "Gamma", "Delta"}, {"Alpha", "Gamma", "Delta"}},
        {"into the search", [](auto& rows) { rows[1].name = "Beta"; }, {"Alpha", "Beta", "Gamma", "Delta"}, {"Alpha", "Beta", "Gamma", "Delta"}},
        {"out of sight", [](auto& rows) { rows[2].command = "/usr/bin/velmo-worker --router"; }, {"Alpha", "Beta", "Delta"}, {"Alpha", "Beta", "Delta"}},
        {"a record in place", [](auto& rows) { rows[3].health = HealthState::healthy; }, {"Alpha", "Beta", "Delta"}, {"Alpha", "Beta", "Delta"}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        change.apply(servers);
        store.setServers(servers);
        EXPECT_EQ(rowNames(all), change.all);
        EXPECT_EQ(rowNames(found), change.found);
        // Delta is the last visible server in all the steps, and its health changes in the last
        // one. The expected value goes through the same conversion the bridge uses, so the check
        // does not depend on the label's wording. At least three servers stay visible, so back()
        // has an element.
        EXPECT_EQ(all.index(all.rowCount() - 1, 0).data(all.roleNames().key("health")),
                  BridgeValue::toVariant(store.visibleServers().back().health));
    }
}

// One server's change in place, among many: both server models signal
// that row alone, and the counts and the attention queue follow it.
TEST_F(StoreBridgeTest, OneServersChangeInPlaceUpdatesItsRowAndTheCounts) {
    QAbstractItemModel& all = *bridge.serverModel();
    QAbstractItemModel& found = *bridge.filteredServers();
    std::vector<MCPServer> servers;
    for (int number = 0; number < 50; ++number) {
        MCPServer server = namedServer(("server-" + std::to_string(number)).c_str());
        server.isActive = true;
        server.health = HealthState::healthy;
        servers.push_back(server);
    }
    store.setServers(servers);
    // The attention queue is measured before the change and later checks are relative to it, so
    // they hold whatever the starting store puts there.
    const int issues = bridge.issueModel()->rowCount();
    QSignalSpy allChanged(&all, &QAbstractItemModel::dataChanged);
    QSignalSpy foundChanged(&found, &QAbstractItemModel::dataChanged);
    QSignalSpy allRemoved(&all, &QAbstractItemModel::rowsRemoved);
    QSignalSpy allInserted(&all, &QAbstractItemModel::rowsInserted);
    QSignalSpy issueCountChanged(&bridge, &StoreBridge::workspaceIssueCountChanged);

    // There is no search and no hidden server, so index 17 in the vector is row 17 in both models.
    servers[17].health = HealthState::offline;
    store.setServers(servers);
    for (QSignalSpy* spy : {&allChanged, &foundChanged}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<QModelIndex>().row(), 17);
        EXPECT_EQ(spy->at(0).at(1).value<QModelIndex>().row(), 17);
    }
    EXPECT_EQ(allRemoved.count() + allInserted.count(), 0);
    EXPECT_EQ(all.index(17, 0).data(all.roleNames().key("health")), BridgeValue::toVariant(HealthState::offline));
    EXPECT_EQ(bridge.issueModel()->rowCount(), issues + 1) << "the offline server joins the attention queue";
    EXPECT_EQ(bridge.workspaceIssueCount(), issues + 1);
    // The number of signals is left open; what counts is that a view bound to the count hears of
    // the change.
    EXPECT_GE(issueCountChanged.count(), 1);
    EXPECT_EQ(bridge.activeServerCount(), 50);

    // A check that finds another server as it was changes its row alone.
    issueCountChanged.clear();
    // Starts after the offline server has joined the queue, so any signal it catches comes from
    // the change of server 3.
    QSignalSpy issueRows(bridge.issueModel(), &QAbstractItemModel::dataChanged);
    servers[3].startupMilliseconds = 90;
    store.setServers(servers);
    EXPECT_EQ(issueCountChanged.count(), 0) << "the count stayed";
    EXPECT_EQ(issueRows.count(), 0);
    EXPECT_EQ(bridge.issueModel()->rowCount(), issues + 1);

    // Server 17 stays offline and is only made inactive. The active count drops from 50 to 49 and
    // its issue goes away, but its row remains in the server list.
    servers[17].isActive = false;
    store.setServers(servers);
    EXPECT_EQ(bridge.activeServerCount(), 49);
    EXPECT_EQ(bridge.issueModel()->rowCount(), issues) << "an inactive server asks for no attention";
    EXPECT_EQ(all.index(17, 0).data(all.roleNames().key("isActive")), QVariant(false));
}

// One key's save, among many: the filtered keys' model signals that row
// alone and keeps its count; a search then refilters the rows.
TEST_F(StoreBridgeTest, OneKeysChangeUpdatesItsRowAndASearchRefilters) {
    QAbstractItemModel& found = *bridge.filteredSecrets();
    QAbstractItemModelTester tester(&found, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<ManagedSecret> keys;
    for (int number = 0; number < 50; ++number)
        keys.push_back(ManagedSecret({.displayName = "Key " + std::to_string(number),
                                      .environmentName = "KEY_" + std::to_string(number)}));
    store.setManagedSecrets(keys);
    QSignalSpy changed(&found, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&found, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&found, &QAbstractItemModel::rowsInserted);
    QSignalSpy selected(&bridge, &StoreBridge::selectedSecretChanged);

    keys[17].owner = "Ana";
    store.setManagedSecrets(keys);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 17);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 17);
    EXPECT_EQ(removed.count() + inserted.count(), 0);
    EXPECT_EQ(found.rowCount(), 50);
    EXPECT_EQ(bridge.secretModel()->rowCount(), 50);
    EXPECT_EQ(found.index(17, 0).data(found.roleNames().key("owner")), QVariant(QStringLiteral("Ana")));
    // The test never selects a key, yet the signal comes with the changed list, and exactly once
    // for the one save.
    EXPECT_EQ(selected.count(), 1);

    // The display names have a space, as in "Key 1", so the match comes from the environment name
    // with case ignored. "key_1" is found in KEY_1 and in KEY_10 to KEY_19, which makes eleven
    // rows in their stored order.
    store.setSearchText("key_1");
    QStringList expected = {QStringLiteral("Key 1")};
    for (int number = 10; number < 20; ++number) expected.append(QStringLiteral("Key %1").arg(number));
    QStringList names;
    for (int row = 0; row < found.rowCount(); ++row)
        names.append(found.index(row, 0).data(found.roleNames().key("displayName")).toString());
    EXPECT_EQ(names, expected);
}

} // namespace
} // namespace velmo
