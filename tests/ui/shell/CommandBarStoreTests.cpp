// The command bar over the real store: the store's view the bar reads and
// drives, the bar's QML logic over the bridge, and the global shortcut's
// command reaching the bar through the bridge.
#include "ui/shell/AppStoreCommandBar.h"
#include "ui/shell/BottomCommandBar.h"
#include "ui/shell/BottomCommandBarViewModel.h"

#include "TemporaryDirectory.h"
#include "ui/bridge/StoreBridge.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// Takes only well-formed UUID text, because the result of the parse is dereferenced directly.
UUID fixedID(const char* text) { return *UUID::parse(text); }

// Both states matter: wired, so that an unwiring would show, and drifted, so that there is
// something to sync.
AgentClient wiredClient(const char* id, std::string name) {
    AgentClient client(fixedID(id));
    client.name = std::move(name);
    client.state = ClientConnectionState::wired;
    client.syncState = ClientSyncState::drifted;
    return client;
}

// Runs the event loop until `done`, for at most two seconds.
template <class Condition>
bool processEventsUntil(Condition done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more after the loop. One that came true in the last pass still
    // counts, and a timeout gives false instead of hanging the test.
    return done();
}

// The store is built from the fakes and the fakes from the directory, so the members must stay in
// this order. Being destroyed in reverse, the store goes before the environment it uses.
class CommandBarStoreTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
};

TEST_F(CommandBarStoreTest, TheBarReadsTheStoresValues) {
    int changes = 0;
    // Made before the store is filled, so that it hears each of the setters below.
    AppStoreCommandBar view(store, [&changes] { ++changes; });
    MCPServer github;
    github.name = "GitHub";
    MCPServer router;
    router.name = "Velmo Router";
    router.command = "/home/user/.corvane/bin/velmo-worker --router";
    store.setServers({github, router});
    store.setSelection(AppSection::skills);
    store.setSearchText("  git ");
    // Both usage maps are keyed by the variable's name. The view hands on just those names; the
    // server or project that uses them stays behind.
    store.setKeyUsageByName({{"GITHUB_TOKEN", {SecretServerUsage{.serverName = "GitHub"}}}});
    store.setProjectUsageByName({{"OPENAI_API_KEY", {SecretProjectUsage{.projectName = "site"}}}});
    // In lower case on purpose: the lookup of GITHUB_TOKEN below must find it all the same, so a
    // key stored in another case is not reported missing.
    store.setStoredSecretNames({"github_token"});
    store.setDiscoveryWarnings({"one", "two"});
    // Seven setters ran after the view was made. The check is for at least seven because one
    // setter may lead to more than one call.
    EXPECT_GE(changes, 7) << "told of every change";

    ASSERT_EQ(view.servers().size(), 1u) << "the router's own entry is no server of the user's";
    EXPECT_EQ(view.servers().front().name, "GitHub");
    EXPECT_EQ(view.selection(), AppSection::skills);
    // The blanks are still there: the view passes the text on untouched.
    EXPECT_EQ(view.searchText(), "  git ");
    EXPECT_EQ(view.serverSecretNames(), (std::vector<std::string>{"GITHUB_TOKEN"}));
    EXPECT_EQ(view.projectSecretNames(), (std::vector<std::string>{"OPENAI_API_KEY"}));
    EXPECT_TRUE(view.keychainContains("GITHUB_TOKEN"));
    EXPECT_FALSE(view.keychainContains("OPENAI_API_KEY"));
    EXPECT_EQ(view.discoveryWarningCount(), 2u);
    EXPECT_TRUE(view.hasWorkspaceIssues()) << "the discovery warnings are in the attention queue";
}

// The bar builds its rows anew on each call: a change of a value it does
// not read, such as the selected server on every click in the servers
// list, must not make it do so.
TEST_F(CommandBarStoreTest, TheBarIsNotToldOfValuesItDoesNotRead) {
    int changes = 0;
    AppStoreCommandBar view(store, [&changes] { ++changes; });
    store.setSelectedServerID(fixedID("00000000-0000-0000-0000-0000000000A1"));
    // Turned around instead of set to a fixed value, so that it is a real change whatever the
    // default is.
    store.setShowInspector(!store.showInspector());
    store.setIsWorkspaceBusy(true);
    EXPECT_EQ(changes, 0);
    // The counterpart to the zero above: a value the bar does depend on is announced, and just
    // once. Without it, a callback that never fires would pass the test.
    store.setDeploymentStatus(DeploymentStatus::pending);
    EXPECT_EQ(changes, 1) << "the pending sync is in the attention queue the bar reads";
}

TEST_F(CommandBarStoreTest, AViewGoneStopsListening) {
    int changes = 0;
    {
        // The inner block ends the view's life while the store and the counter live on. A listener
        // left behind would be called by the next change and raise the count.
        AppStoreCommandBar view(store, [&changes] { ++changes; });
    }
    store.setSearchText("after");
    EXPECT_EQ(changes, 0);
}

TEST_F(CommandBarStoreTest, TheBarsCommandsReachTheStore) {
    // The callback is empty because this test asks the bar and the store directly and has nothing
    // to redraw.
    AppStoreCommandBar view(store, [] {});
    BottomCommandBar bar(view, view);
    ManagedPromptFields fields;
    fields.name = "Review";
    // Kept in a variable because its id is needed twice, to name the command and to check the
    // selection.
    const ManagedPrompt review(fields);
    store.setPrompts({review});
    // Gives the command a text to empty; with no query the check on searchText() below would prove
    // nothing.
    store.setSearchText("review");

    bar.openCommandCenter();
    bar.run(VelmoCommand::usePrompt(review.id));
    EXPECT_EQ(store.selection(), AppSection::prompts);
    EXPECT_EQ(store.selectedPromptID(), review.id);
    EXPECT_TRUE(store.showPromptRenderer());
    EXPECT_EQ(store.searchText(), "");
    EXPECT_FALSE(bar.shouldExpand());

    // The bar is closed from here on. run() takes a command directly, so it needs neither an open
    // bar nor a listed row.
    bar.run(VelmoCommand::quick(VelmoQuickAction::addPrompt));
    EXPECT_TRUE(store.showPromptEditor());
    // No prompt under edit means that the editor was opened for a new one.
    EXPECT_FALSE(store.editingPrompt());
    bar.run(VelmoCommand::quick(VelmoQuickAction::openIssues));
    EXPECT_EQ(store.activityFeed(), WorkspaceActivityFeed::issues);
    EXPECT_EQ(store.selection(), AppSection::activity);
    bar.run(VelmoCommand::quick(VelmoQuickAction::sendFeedback));
    EXPECT_EQ(store.pendingSupportRequest(), SupportRequestCategory::feedback);
    bar.run(VelmoCommand::resolveMissingSecret("OPENAI_API_KEY"));
    EXPECT_EQ(store.selection(), AppSection::secrets);
    EXPECT_EQ(store.resolvingMissingSecretName(), "OPENAI_API_KEY");
    EXPECT_TRUE(store.showMissingSecretResolver());
    bar.run(VelmoCommand::quick(VelmoQuickAction::refreshConfigs));
    // Read straight after the command, before the test gives the event loop a turn, so the flag
    // shows that discovery has started, not that it has ended. The audit below is checked the same
    // way.
    EXPECT_TRUE(store.isDiscovering());
    bar.run(VelmoCommand::quick(VelmoQuickAction::runSecurityAudit));
    EXPECT_EQ(store.selection(), AppSection::audit);
    EXPECT_TRUE(store.isAuditing());
}

// The bar's query is the text the pages filter by: a completed command
// empties it, so the page shown afterwards, the one it opened or the one
// it stayed on, lists everything.
TEST_F(CommandBarStoreTest, EveryCompletedCommandEmptiesTheSearchTextOfThePages) {
    AppStoreCommandBar view(store, [] {});
    BottomCommandBar bar(view, view);
    ManagedPromptFields reviewFields;
    reviewFields.name = "Review";
    ManagedPromptFields draftFields;
    draftFields.name = "Draft";
    store.setPrompts({ManagedPrompt(reviewFields), ManagedPrompt(draftFields)});
    // The rows cover the three ways a command can leave the page: going to another one, naming the
    // one already shown, and opening a sheet over it. In the last two the prompts page stays and
    // its list must be whole again.
    const struct {
        const char* description;
        VelmoCommand command;
        AppSection shown;
    } rows[] = {
        {"another page", VelmoCommand::openSection(AppSection::servers), AppSection::servers},
        {"the page already shown", VelmoCommand::openSection(AppSection::prompts), AppSection::prompts},
        {"no page at all", VelmoCommand::quick(VelmoQuickAction::addServer), AppSection::prompts},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Each row starts from the same state, since the row before may have changed the page,
        // opened the sheet and emptied the query.
        store.setSelection(AppSection::prompts);
        store.setShowAddServer(false);
        store.setSearchText("review");
        // Shows that the query really filters, leaving one of the two prompts. Only then does the
        // count of two after the command mean that the filter is gone.
        ASSERT_EQ(store.filteredPrompts().size(), 1u);
        bar.openCommandCenter();
        bar.run(row.command);
        EXPECT_EQ(store.selection(), row.shown);
        EXPECT_EQ(store.searchText(), "");
        EXPECT_EQ(store.filteredPrompts().size(), 2u) << "the prompts page lists everything again";
        EXPECT_FALSE(bar.shouldExpand());
    }
}

// A wired client's row syncs it: the wiring switch would pause it instead.
TEST_F(CommandBarStoreTest, AClientsRowSyncsTheClientAndLeavesItWired) {
    AppStoreCommandBar view(store, [] {});
    BottomCommandBar bar(view, view);
    const AgentClient cursor = wiredClient("00000000-0000-0000-0000-0000000000C1", "Cursor");
    store.setClients({cursor});

    // The command carries just the client's id, so the client must already be in the store for it
    // to be found and selected.
    bar.run(VelmoCommand::clientPrimary(cursor.id()));
    EXPECT_EQ(store.selection(), AppSection::clients);
    EXPECT_EQ(store.selectedClientID(), cursor.id()) << "the clients page reads the store's selection";
    ASSERT_EQ(store.clients().size(), 1u);
    EXPECT_EQ(store.clients().front().state, ClientConnectionState::wired);
    EXPECT_TRUE(store.isWorkspaceBusy()) << "the sync's preview is being made";
    // Looks for the entry that an unwiring would leave in the activity list. An empty list passes
    // too, which is why the client's state is checked above as well.
    for (const ActivityEvent& event : store.activity()) EXPECT_NE(event.title, "Cursor unwired");
}

TEST_F(CommandBarStoreTest, TheGlobalShortcutsCommandAsksTheBarToOpen) {
    // The store must be listening before anything is posted: the last check depends on it reacting
    // to addServer.
    store.observeMenuCommands();
    StoreBridge bridge(store);
    QSignalSpy requested(&bridge, &StoreBridge::openCommandBarRequested);
    // The second post arrives with nothing changed in the store, so the request cannot be derived
    // from a change of state. The signal has to follow each command itself, and the unchanged
    // revision shows that the two are separate.
    const AppStore::Revision before = store.revision();
    fakes.commands.post(StoreCommand::openVelmoGlobally);
    fakes.commands.post(StoreCommand::openVelmoGlobally);
    EXPECT_EQ(requested.count(), 2) << "every delivery";
    EXPECT_EQ(store.revision(), before) << "the store's own handling changes nothing";

    fakes.commands.post(StoreCommand::addServer);
    EXPECT_EQ(requested.count(), 2);
    EXPECT_TRUE(store.showAddServer()) << "other commands go to the store as before";
}

// Adds the bridge and the QML-facing logic to the store fixture. They are not connected here: each
// test calls setStore() itself, so that one can use another bridge or none. The logic is declared
// last and so destroyed first, before the bridge it may be using.
class CommandBarViewModelTest : public CommandBarStoreTest {
protected:
    QStringList titles() const {
        QStringList shown;
        for (const QVariant& row : logic.results()) shown.append(row.toMap().value("title").toString());
        return shown;
    }

    StoreBridge bridge{store};
    BottomCommandBarViewModel logic;
};

TEST_F(CommandBarViewModelTest, OverTheBridgeTheBarShowsTheStoresRows) {
    logic.setStore(&bridge);
    EXPECT_FALSE(logic.shouldExpand());
    EXPECT_EQ(titles(), (QStringList{"Refresh Local Configs", "Add API Key", "Add Prompt", "Add MCP Server",
                                     "Run Security Audit"}));
    EXPECT_EQ(logic.headerTitle(), "QUICK ACTIONS");
    EXPECT_EQ(logic.placeholder(), "Ask, search, or jump to anything...");
    // A row is a variant map here. A renamed key would give an empty value instead of a compile
    // error, so the keys are checked by name.
    const QVariantMap first = logic.results().front().toMap();
    EXPECT_EQ(first.value("id").toString(), "action-refreshConfigs");
    EXPECT_EQ(first.value("group").toString(), "Action");
    EXPECT_EQ(first.value("symbol").toString(), "arrow.clockwise");
    EXPECT_EQ(first.value("warning").toBool(), false);
    EXPECT_EQ(first.value("accessibilityHint").toString(), "Press Return to run");

    // The spies are made after setStore(), so what connecting announces is not counted. One change
    // of the search text must then give exactly one signal of each kind.
    QSignalSpy rows(&logic, &BottomCommandBarViewModel::resultsChanged);
    QSignalSpy expands(&logic, &BottomCommandBarViewModel::shouldExpandChanged);
    // The search text set anywhere, a page's filter too, is the bar's query.
    store.setSearchText("add");
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(expands.count(), 1);
    EXPECT_TRUE(logic.shouldExpand());
    EXPECT_EQ(logic.headerTitle(), "BEST MATCHES");
    EXPECT_EQ(titles(), (QStringList{"Add API Key", "Add MCP Server", "Add Prompt"}));
    // Three rows: 34 plus three times 51.
    EXPECT_EQ(logic.panelHeight(), 187);
    EXPECT_EQ(logic.selectedIndex(), 0);
}

TEST_F(CommandBarViewModelTest, OnlyWhatChangedIsAnnounced) {
    logic.setStore(&bridge);
    // Opening selects index 0. It comes before the spies so that only the move to index 1 is
    // counted.
    logic.openCommandCenter();
    QSignalSpy rows(&logic, &BottomCommandBarViewModel::resultsChanged);
    QSignalSpy selection(&logic, &BottomCommandBarViewModel::selectedIndexChanged);
    QSignalSpy looks(&logic, &BottomCommandBarViewModel::presentationChanged);
    logic.moveSelection(+1);
    EXPECT_EQ(logic.selectedIndex(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(rows.count(), 0) << "moving the selection keeps the rows";
    EXPECT_EQ(looks.count(), 0) << "Refresh and Add API Key share the run symbol";
    store.setWorkspaceNotice("unrelated");
    // The sum is still the one signal from moving the selection, so the unrelated notice has added
    // none.
    EXPECT_EQ(rows.count() + selection.count() + looks.count(), 1);
}

TEST_F(CommandBarViewModelTest, ChoosingARowRunsItThroughTheStoreAndCloses) {
    logic.setStore(&bridge);
    // The query puts the wanted row in the list, since only a listed row can be run. It also gives
    // the command a text to empty.
    store.setSearchText("add");
    logic.runResult("action-addServer");
    EXPECT_TRUE(store.showAddServer());
    EXPECT_EQ(store.searchText(), "");
    EXPECT_FALSE(logic.shouldExpand());
    EXPECT_FALSE(logic.searchFocused());
}

TEST_F(CommandBarViewModelTest, OpeningFocusesTheFieldAfterItsDelay) {
    logic.setStore(&bridge);
    QSignalSpy opened(&logic, &BottomCommandBarViewModel::opened);
    logic.openCommandCenter();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(logic.shouldExpand());
    EXPECT_FALSE(logic.searchFocused()) << "not before the delay";
    // The focus comes from a delayed step, so the event loop must run for it to happen. The
    // helper's time limit keeps a missing focus from blocking the test.
    EXPECT_TRUE(processEventsUntil([&] { return logic.searchFocused(); }));

    // The focus is taken away by hand so that a true value below can only come from the openings.
    // No events are processed between the two calls, so the delay itself cannot have given it.
    logic.setSearchFocused(false);
    logic.openCommandCenter();
    logic.openCommandCenter();
    EXPECT_TRUE(logic.searchFocused()) << "a second opening ends the wait with its check at once";
}

TEST_F(CommandBarViewModelTest, ABarClosedBeforeTheDelayTakesNoFocus) {
    logic.setStore(&bridge);
    logic.openCommandCenter();
    logic.clearAndClose();
    QElapsedTimer waited;
    waited.start();
    // Waits five times the delay while processing events, so a focus request that had survived the
    // closing would have had time to take effect.
    while (waited.elapsed() < 5 * BottomCommandBarViewModel::focusDelayMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(logic.searchFocused());
    EXPECT_FALSE(logic.shouldExpand());
}

TEST_F(CommandBarViewModelTest, TheBarLetsGoOfABridgeThatGoes) {
    // Held by a pointer so that it can be destroyed while the logic lives on. The logic gets only
    // the raw pointer and the test keeps the ownership.
    auto goingBridge = std::make_unique<StoreBridge>(store);
    logic.setStore(goingBridge.get());
    store.setSearchText("sync");
    EXPECT_TRUE(logic.shouldExpand());
    goingBridge.reset();
    // The store's query is still "sync" at this point. The bar closes because its bridge is gone,
    // not because the text was emptied.
    EXPECT_FALSE(logic.shouldExpand());
    EXPECT_TRUE(logic.results().isEmpty());
    // Neither a further change in the store nor an opening may reach for the destroyed bridge.
    // With "add" as the query, a bar still connected would expand.
    store.setSearchText("add");
    logic.openCommandCenter();
    EXPECT_FALSE(logic.shouldExpand()) << "nothing left to drive";
}

TEST_F(CommandBarViewModelTest, WithoutABridgeTheBarIsEmptyAndClosed) {
    // A null store is accepted: the calls that follow then do nothing.
    logic.setStore(nullptr);
    logic.openCommandCenter();
    logic.runResult("action-addServer");
    EXPECT_FALSE(logic.shouldExpand());
    EXPECT_TRUE(logic.results().isEmpty());
    // The fixture's store exists but was never connected, so it must be untouched by the row that
    // was run.
    EXPECT_FALSE(store.showAddServer());
}

} // namespace
} // namespace velmo
