/*
 * Checks how the store edits, saves, activates and deletes profiles, each a named list of the
 * servers that should be on. Servers and profiles are real files, and the fixture keeps its own
 * services on the same folder to plant state and to read back what the store wrote. A typical test
 * puts servers in place with show(), calls the store, runs the queued work, and compares the shown
 * state, the files and the newest activity event. Activation rewrites the servers' enabled flags
 * and leaves a deployment pending; saving and deleting touch neither.
 */
#include "StoreTestFixture.h"

#include "libraries/ProfileService.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The default argument makes an ordinary server; the router in the activation test is built with
// --router instead.
CanonicalMCPServer definition(std::string name, bool enabled, std::vector<std::string> arguments = {"serve"})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "npx";
    server.arguments = std::move(arguments);
    server.enabled = enabled;
    return server;
}

// Sets only the name, summary and servers. A test that later activates or deletes the profile must
// keep the returned object, because the store is given its id or the object itself.
CanonicalProfile profile(std::string name, std::vector<std::string> serverNames)
{
    CanonicalProfile made;
    made.name = std::move(name);
    made.summary = "for tests";
    made.serverNames = std::move(serverNames);
    return made;
}

// Profiles and servers on real files in the temporary home.
class ProfilesTest : public StoreTest {
protected:
    // Must stay ahead of the two services: members are initialised in the order they are declared,
    // and both are built from root.
    fs::path root = fakes.home / ".corvane";
    CanonicalWorkspaceService workspace{root, fakes.home};
    ProfileService library{root};

    void run() { fakes.runtime.runUntilIdle(); }

    // Writes the servers past the store and then has the store load them. The closing run() leaves
    // no job behind, so later counts of pending jobs see only the action under test.
    void show(const std::vector<CanonicalMCPServer>& servers)
    {
        workspace.saveServers(servers);
        store->refreshServerInventory();
        run();
    }

    // Reads the file and not the store's rows, so it shows what was really saved. The map sorts by
    // name, which keeps the order in the file out of the comparison.
    std::map<std::string, bool> storedEnabled() const
    {
        std::map<std::string, bool> enabled;
        for (const auto& server : workspace.loadServers())
            enabled[server.name] = server.enabled;
        return enabled;
    }

    // Newest events come first. The check for an empty list is needed because front() has no
    // defined result there; throwing fails the test with a clear reason.
    const ActivityEvent& lastEvent() const
    {
        if (store->activity().empty())
            throw std::runtime_error("no activity");
        return store->activity().front();
    }
};

TEST_F(ProfilesTest, TheEditorOpensInItsThreeModes) {
    const auto stored = profile("Work", {"alpha"});
    // A leftover template, set so that the test can see it cleared when a stored profile is
    // opened.
    store->setProfileDraftTemplate(profile("draft", {}));
    store->beginEditingProfile(stored);
    EXPECT_EQ(store->editingProfile(), stored);
    EXPECT_FALSE(store->profileDraftTemplate());
    EXPECT_TRUE(store->showProfileEditor());

    // Closed again so that the next call has to open the editor itself. The profile edited before
    // is still set and must be cleared.
    store->setShowProfileEditor(false);
    store->beginAddingProfile();
    EXPECT_FALSE(store->editingProfile());
    EXPECT_FALSE(store->profileDraftTemplate());
    EXPECT_TRUE(store->showProfileEditor());

    show({definition("gamma", true), definition("alpha", true), definition("beta", false)});
    // On, but found in a client and not stored in the workspace, so it must not enter the draft
    // even though its row is active.
    MCPServer discovered;
    discovered.name = "found-elsewhere";
    discovered.isActive = true;
    discovered.isDiscovered = true;
    auto rows = store->servers();
    rows.push_back(discovered);
    store->setServers(rows);
    // Both names are taken, the second in another case. "Current setup copy" is in use, and " 2"
    // matches "current setup copy 2" when case is ignored, so the draft gets " 3".
    store->setProfiles({profile("Current setup copy", {}), profile("current setup copy 2", {})});
    store->setEditingProfile(stored);
    store->setShowProfileEditor(false);

    store->beginAddingCurrentSetupProfile();
    EXPECT_FALSE(store->editingProfile());
    ASSERT_TRUE(store->profileDraftTemplate());
    EXPECT_EQ(store->profileDraftTemplate()->name, "Current setup copy 3");
    EXPECT_EQ(store->profileDraftTemplate()->summary, "Servers enabled for everyday work");
    EXPECT_EQ(store->profileDraftTemplate()->serverNames, (std::vector<std::string>{"alpha", "gamma"}))
        << "the stored servers that are on, sorted; not the discovered one";
    EXPECT_FALSE(store->profileDraftTemplate()->isActive);
    EXPECT_TRUE(store->showProfileEditor());
    EXPECT_FALSE(fs::exists(library.fileURL())) << "the draft is not saved";
}

TEST_F(ProfilesTest, ACurrentSetupNeedsAServerThatIsOn) {
    // One server exists but is off, so the draft would have no servers. The call must only report
    // the error and leave the editor closed.
    show({definition("off", false)});
    changes.clear();
    store->beginAddingCurrentSetupProfile();
    EXPECT_EQ(store->workspaceError(), "Enable at least one managed server before creating a current setup profile.");
    EXPECT_FALSE(store->showProfileEditor());
    EXPECT_EQ(changes, std::vector<std::string>{"workspaceError"});
}

TEST_F(ProfilesTest, SavingCountsTheSelectedServersAndSwitchesNothing) {
    show({definition("alpha", true), definition("beta", false)});
    // The detail counts the names in the profile, not the servers found: gamma is not stored, yet
    // three names give 3. Only a count of 1 takes the singular.
    const struct {
        std::vector<std::string> servers;
        std::string detail;
    } cases[]{
        {{"beta"}, "1 server selected"},
        {{"alpha", "beta", "gamma"}, "3 servers selected"},
        {{}, "0 servers selected"},
    };
    // The same object is saved in each round, so its id stays and the library keeps one entry. It
    // is marked active to show that even saving the active profile leaves the servers' flags
    // alone.
    auto saved = profile("Work", {});
    saved.isActive = true;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.detail);
        saved.serverNames = row.servers;
        store->saveProfile(saved);
        EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
        run();
        EXPECT_EQ(lastEvent().title, "Profile \u201CWork\u201D saved");
        EXPECT_EQ(lastEvent().detail, row.detail);
        EXPECT_EQ(lastEvent().symbol, "person.2.fill");
        ASSERT_EQ(store->profiles().size(), 1u);
        EXPECT_EQ(store->profiles().front().serverNames, row.servers);
    }
    EXPECT_EQ(storedEnabled(), (std::map<std::string, bool>{{"alpha", true}, {"beta", false}}));
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
}

// Each save adds to the list already in the file. Run side by side, the later write could drop the
// other profile, so the second save is queued behind the first.
TEST_F(ProfilesTest, TwoSavesStartedTogetherBothPersist) {
    store->saveProfile(profile("Work", {"alpha"}));
    store->saveProfile(profile("Home", {"beta"}));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "the second save waits for the first";
    run();
    const auto stored = library.loadProfiles();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at(0).name, "Home");
    EXPECT_EQ(stored.at(1).name, "Work");
    EXPECT_EQ(store->profiles(), stored);
}

// Ruling: a work mode never switches the router off.
TEST_F(ProfilesTest, ActivatingEnablesExactlyItsServersAndKeepsTheRouterOn) {
    show({definition("alpha", false), definition("Beta", true), definition("gamma", true),
          definition("velmo-router", true, {"--router"})});
    // "ALPHA" matches alpha without regard to case, and "missing" matches nothing. So alpha goes
    // on, Beta and gamma go off, and the router stays on although it is not listed. The notice
    // counts 1 server, leaving out both the router and the unknown name.
    const auto work = profile("Work", {"ALPHA", "missing"});
    library.upsert(work);
    // Filled beforehand so that the test can see activation empty it: once the flags change, no
    // client is up to date.
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});

    store->activateProfile(work.id);
    EXPECT_TRUE(store->isWorkspaceBusy());
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    run();
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_EQ(storedEnabled(), (std::map<std::string, bool>{
                                   {"alpha", true}, {"Beta", false}, {"gamma", false}, {"velmo-router", true}}));
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_TRUE(store->clientsSyncedSinceWorkspaceChange().empty());
    EXPECT_EQ(store->workspaceNotice(),
              "\u201CWork\u201D is active: 1 servers enabled. Sync your clients to deploy it.");
    EXPECT_EQ(lastEvent().title, "Profile \u201CWork\u201D activated");
    EXPECT_EQ(lastEvent().detail, "1 servers enabled \u00B7 sync clients to deploy");
    EXPECT_EQ(lastEvent().symbol, "person.2.fill");
    ASSERT_EQ(store->profiles().size(), 1u);
    EXPECT_TRUE(store->profiles().front().isActive);
    const auto& rows = store->servers();
    const auto alpha = std::find_if(rows.begin(), rows.end(), [](const MCPServer& row) { return row.name == "alpha"; });
    ASSERT_NE(alpha, rows.end());
    EXPECT_TRUE(alpha->isActive) << "the inventory refresh shows the new flags";
}

TEST_F(ProfilesTest, ASecondActivationWhileOneRunsIsIgnored) {
    show({definition("alpha", false)});
    const auto work = profile("Work", {"alpha"});
    library.upsert(work);
    store->activateProfile(work.id);
    store->activateProfile(work.id);
    // Creating a profile is guarded by the same flag, and the refusal comes before the save: the
    // library still holds one profile afterwards.
    store->createAndActivateProfile(profile("Other", {}));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    run();
    EXPECT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(library.loadProfiles().size(), 1u);
}

TEST_F(ProfilesTest, ActivatingADeletedProfileShowsTheLibrarysText) {
    show({definition("alpha", true)});
    // An id that was never stored stands for a profile deleted in the meantime.
    store->activateProfile(UUID::generate());
    run();
    EXPECT_EQ(store->workspaceError(), "No profile configuration was found to import.");
    EXPECT_FALSE(store->isWorkspaceBusy());
    // A failed activation must change nothing, so there is no new deployment to sync, no activity
    // event and no altered flag.
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_TRUE(store->activity().empty());
    EXPECT_EQ(storedEnabled(), (std::map<std::string, bool>{{"alpha", true}}));
}

TEST_F(ProfilesTest, ANewProfileIsSavedAndActivated) {
    show({definition("alpha", false), definition("beta", false)});
    const auto focus = profile("Focus", {"alpha", "beta"});
    // Saves the profile and activates it in one guarded action. The id checked below shows that
    // the stored profile is the one passed in, now marked active.
    store->createAndActivateProfile(focus);
    run();
    EXPECT_EQ(storedEnabled(), (std::map<std::string, bool>{{"alpha", true}, {"beta", true}}));
    EXPECT_EQ(store->workspaceNotice(),
              "\u201CFocus\u201D is active: 2 servers enabled. Review and sync your clients to deploy it.");
    EXPECT_EQ(lastEvent().title, "Work mode \u201CFocus\u201D created and activated");
    EXPECT_EQ(lastEvent().detail, "2 servers enabled \u00B7 client sync required");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    ASSERT_EQ(store->profiles().size(), 1u);
    EXPECT_EQ(store->profiles().front().id, focus.id);
    EXPECT_TRUE(store->profiles().front().isActive);
}

TEST_F(ProfilesTest, DeletingTheActiveProfileLeavesTheServersAlone) {
    show({definition("alpha", true), definition("beta", false)});
    auto work = profile("Work", {"alpha"});
    work.isActive = true;
    library.upsert(work);
    // A second profile, to show that deleting removes only the one asked for.
    library.upsert(profile("Home", {}));

    store->deleteProfile(work);
    run();
    ASSERT_EQ(store->profiles().size(), 1u);
    EXPECT_EQ(store->profiles().front().name, "Home");
    EXPECT_EQ(lastEvent().title, "Profile \u201CWork\u201D removed");
    EXPECT_EQ(lastEvent().detail, "Server enablement is unchanged");
    EXPECT_EQ(lastEvent().symbol, "trash");
    // alpha was on through the deleted profile and stays on: removing a profile does not undo its
    // activation.
    EXPECT_EQ(storedEnabled(), (std::map<std::string, bool>{{"alpha", true}, {"beta", false}}));
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
}

TEST_F(ProfilesTest, AnUnreadableLibraryShowsNoProfilesAndSaysNothing) {
    // Begins with a readable library, so the later empty list shows that the old profiles were
    // dropped and not that none were ever loaded.
    library.upsert(profile("Work", {}));
    store->refreshProfiles();
    run();
    EXPECT_EQ(store->profiles().size(), 1u);

    testing::writeFile(library.fileURL(), "not json");
    store->refreshProfiles();
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    run();
    EXPECT_TRUE(store->profiles().empty());
    // This load runs quietly at utility priority, so unlike a failed user action it leaves the
    // workspace error empty.
    EXPECT_FALSE(store->workspaceError());
}

} // namespace
} // namespace velmo
