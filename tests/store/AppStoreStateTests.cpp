/*
 * Exercises the store's own state through its public setters: what it starts with, when a set
 * counts as a change, and which fields one call moves together. A change raises the revision and
 * is told to observers, so the tests watch either an observer of their own or the fixture's list
 * of changed field names. The last tests tie the deployment status to the set of synced clients,
 * which together decide whether a client has pending changes. The order of calls matters there,
 * because entering the pending state empties that set.
 */
#include "StoreTestFixture.h"

#include "store/Preferences.h"

namespace velmo {
namespace {

using Field = AppStore::Field;

TEST_F(StoreTest, StartsWithTheInitialValuesOfEveryFeature) {
    EXPECT_EQ(store->selection(), AppSection::overview);
    EXPECT_TRUE(store->showInspector());
    EXPECT_EQ(store->activityFeed(), WorkspaceActivityFeed::configuration);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_TRUE(store->hasCompletedInitialSync());
    EXPECT_FALSE(store->hasPlayedAppEntrance());
    EXPECT_EQ(store->workspaceSummary().rootPath, "~/.corvane");
    EXPECT_EQ(store->workspaceSummary().serverCount, 0);
    EXPECT_FALSE(store->workspaceSummary().lastUpdated);
    EXPECT_EQ(store->skillURLInstallStatus(), SkillURLInstallStatus::idle());
    EXPECT_EQ(store->secretNotificationPermission(), SecretNotificationPermission::unknown);
    EXPECT_EQ(store->globalShortcutID(), "option-space");
    EXPECT_EQ(store->globalShortcutStatus(), "Not registered");
    EXPECT_TRUE(store->activity().empty());
    EXPECT_FALSE(store->workspaceError());
    EXPECT_EQ(store->revision(), 0u);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "building the store starts nothing";
    EXPECT_EQ(fakes.runtime.pendingMainJobCount(), 0u);
}

TEST_F(StoreTest, ShowsOnboardingUntilThePreferenceSaysItWasCompleted) {
    struct Case { const char* description; std::optional<InMemoryPreferences::Value> stored; bool showOnboarding; };
    const Case cases[] = {
        {"first launch", std::nullopt, true},
        {"completed", true, false},
        {"not completed", false, true},
        {"a value of another type reads as absent", std::string("true"), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Starting from empty preferences keeps an earlier value out of a row that stores none.
        // The store is rebuilt afterwards because the current one was built on the old
        // preferences.
        fakes.preferences = InMemoryPreferences{};
        if (row.stored)
            fakes.preferences = InMemoryPreferences({{std::string(PreferenceKeys::onboardingCompleted), *row.stored}});
        rebuildStore();
        EXPECT_EQ(store->showOnboarding(), row.showOnboarding);
    }
}

TEST_F(StoreTest, TellsObserversOnlyOfChangesWithTheFieldAndARisingRevision) {
    std::vector<std::pair<Field, AppStore::Revision>> told;
    const auto id = store->addObserver([&](Field field, AppStore::Revision revision) { told.emplace_back(field, revision); });

    // Six sets make three changes: the second "git" repeats the text, overview is already the
    // selection, and the last call gives the servers the value they have. The rest take revisions
    // 1, 2 and 3 in call order.
    store->setSearchText("git");
    store->setSearchText("git");
    store->setSelection(AppSection::overview);
    store->setShowInspector(false);
    store->setServers({MCPServer()});
    store->setServers(store->servers());

    const std::vector<std::pair<Field, AppStore::Revision>> expected{
        {Field::searchText, 1}, {Field::showInspector, 2}, {Field::servers, 3}};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(store->revision(), 3u);

    store->removeObserver(id);
    // The revision belongs to the store and not to its observers: with this one removed, the next
    // change still raises it from 3 to 4, while the recorded list stays at three.
    store->setSearchText("other");
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(store->revision(), 4u);
}

TEST_F(StoreTest, ASectionChosenInTheSidebarShowsAndEmptiesTheSearchText) {
    const struct {
        const char* description;
        AppSection shown;
        std::vector<std::string> changes;
    } rows[] = {
        {"another page", AppSection::overview, {"selection", "searchText"}},
        {"the page already shown", AppSection::servers, {"searchText"}},
    };
    MCPServer github;
    github.name = "GitHub";
    MCPServer fetch;
    fetch.name = "Fetch";
    store->setServers({github, fetch});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        store->setSelection(row.shown);
        store->setSearchText("git");
        // Shows that the filter is at work before the section is chosen: "git" matches GitHub but
        // not Fetch. Otherwise the count of two at the end would prove nothing.
        ASSERT_EQ(store->filteredServers().size(), 1u);
        // The setup above reports changes of its own, which must not mix with those of the call
        // under test.
        changes.clear();
        store->chooseSection(AppSection::servers);
        EXPECT_EQ(store->selection(), AppSection::servers);
        EXPECT_EQ(store->searchText(), "");
        EXPECT_EQ(changes, row.changes) << "the page first, then the search";
        EXPECT_EQ(store->filteredServers().size(), 2u) << "the page lists everything";
    }
}

TEST_F(StoreTest, ValuesThatCannotBeComparedCountAsChangedOnEverySet) {
    // Both calls pass a default-built preview and both are reported, so an observer of this field
    // has to cope with being told again for an identical value.
    store->setOnboardingPreview(OnboardingPreview{});
    store->setOnboardingPreview(OnboardingPreview{});
    EXPECT_EQ(changes, (std::vector<std::string>{"onboardingPreview", "onboardingPreview"}));
}

TEST_F(StoreTest, AnObserverMayRemoveItselfWhileBeingTold) {
    int calls = 0;
    // Declared ahead of the lambda, which captures it by reference, because the real id exists
    // only once addObserver has returned.
    AppStore::ObserverID id = 0;
    id = store->addObserver([&](Field, AppStore::Revision) {
        ++calls;
        store->removeObserver(id);
    });
    // The first change calls the observer, which removes itself in mid-notification; the second no
    // longer reaches it. The store must therefore tolerate its observers changing while it tells
    // them.
    store->setSearchText("a");
    store->setSearchText("b");
    EXPECT_EQ(calls, 1);
}

TEST_F(StoreTest, NamesEveryFieldAsTheTableSpellsIt) {
    EXPECT_EQ(AppStore::fieldName(Field::selection), "selection");
    EXPECT_EQ(AppStore::fieldName(Field::clientsSyncedSinceWorkspaceChange), "clientsSyncedSinceWorkspaceChange");
    EXPECT_EQ(AppStore::fieldName(Field::globalShortcutStatus), "globalShortcutStatus");
    // The last enumerator's value plus one must equal the count, so a field added after
    // globalShortcutStatus fails here until this line names the new last one.
    EXPECT_EQ(static_cast<std::size_t>(Field::globalShortcutStatus) + 1, AppStore::fieldCount) << "the last row";
}

// The rule runs on every assignment, from operations and from screens alike.
TEST_F(StoreTest, BecomingPendingForgetsTheClientsSyncedSinceTheLastChange) {
    struct Case {
        const char* description;
        DeploymentStatus before;
        DeploymentStatus assigned;
        bool keepsSyncedClients;
    };
    const Case cases[] = {
        {"deployed to pending", DeploymentStatus::deployed, DeploymentStatus::pending, false},
        {"conflict to pending", DeploymentStatus::conflict, DeploymentStatus::pending, false},
        {"pending again", DeploymentStatus::pending, DeploymentStatus::pending, true},
        {"pending to deployed", DeploymentStatus::pending, DeploymentStatus::deployed, true},
        {"pending to conflict", DeploymentStatus::pending, DeploymentStatus::conflict, true},
        {"deployed again", DeploymentStatus::deployed, DeploymentStatus::deployed, true},
    };
    const std::set<std::string> synced{"Cursor", "Devin Desktop", "Windsurf"};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The earlier status goes in before the names. For a row that starts in pending, the other
        // order could empty the set before the assignment under test.
        store->setDeploymentStatus(row.before);
        store->setClientsSyncedSinceWorkspaceChange(synced);
        store->setDeploymentStatus(row.assigned);
        EXPECT_EQ(store->deploymentStatus(), row.assigned);
        EXPECT_EQ(store->clientsSyncedSinceWorkspaceChange(), row.keepsSyncedClients ? synced : std::set<std::string>{});
    }
}

TEST_F(StoreTest, PendingChangesAreThoseOfClientsNotSyncedSinceTheStatusBecamePending) {
    EXPECT_FALSE(store->hasPendingChanges("Claude Code")) << "no change since the start";
    store->setDeploymentStatus(DeploymentStatus::pending);
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});
    EXPECT_FALSE(store->hasPendingChanges("Cursor"));
    EXPECT_TRUE(store->hasPendingChanges("Claude Code"));
    EXPECT_TRUE(store->hasPendingChanges("cursor")) << "names are matched exactly";

    // A conflict does not put the change into Claude Code's file.
    store->setDeploymentStatus(DeploymentStatus::conflict);
    EXPECT_TRUE(store->hasPendingChanges("Claude Code"));
    EXPECT_FALSE(store->hasPendingChanges("Cursor"));

    // Deployed: every client carries the workspace, as the toolbar then says,
    // already for the screens that hear of the status.
    std::optional<bool> heardPending;
    // Asks from inside the callback, so the answer is what a screen would read at that moment. The
    // optional stays empty if the observer is never told, which also fails the comparison with
    // false.
    store->addObserver([&](AppStore::Field field, AppStore::Revision) {
        if (field == AppStore::Field::deploymentStatus) heardPending = store->hasPendingChanges("Claude Code");
    });
    store->setDeploymentStatus(DeploymentStatus::deployed);
    EXPECT_EQ(heardPending, false);
    EXPECT_FALSE(store->hasPendingChanges("Claude Code"));
    EXPECT_FALSE(store->hasPendingChanges("Cursor"));
}

} // namespace
} // namespace velmo
