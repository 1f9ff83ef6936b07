/*
 * Runs the store's project attachments against a real keyring and real folders: a key is saved,
 * bound to a project under a variable name, and the value is then looked for in the project's env
 * file. Store calls queue background work on the fake runtime, so results are read only after it
 * has been drained. The checks cover the env file, the stored project record, the usage grouped by
 * key, and the notice, error and activity event shown to the user.
 */
#include "StoreKeyringTest.h"

#include "secrets/KeychainSecretStore.h"

namespace velmo {
namespace {

using testing::readFile;

class StoreProjectsTest : public StoreKeyringTest {
protected:
    // Compared as raw text before and after a refused attach, so that any rewrite of the stored
    // list shows up.
    std::filesystem::path projectsFile() const { return root() / "projects.json"; }

    static ManagedSecret secret(const std::string& name)
    {
        // Carries only the name. The value that ends up in an env file therefore has to come from
        // the keyring item of that name.
        ManagedSecretFields fields;
        fields.environmentName = name;
        return ManagedSecret(std::move(fields));
    }

    // A keyring item of its own for the test.
    std::string storedKey(std::string_view stem, const std::string& value)
    {
        // The generated name is returned because tests need it for attaching and for building the
        // expected messages.
        const std::string key = uniqueKey(stem);
        KeychainSecretStore().save(key, value);
        return key;
    }

    // The newest event comes first. At least one event must have been recorded, since front() on
    // an empty list is undefined.
    const ActivityEvent& lastEvent() const { return store->activity().front(); }
};

TEST_F(StoreProjectsTest, AttachingToANewProjectWritesItsEnvFileAndGitignore)
{
    const std::string key = storedKey("PROJECT_NEW", "project-value-1234");
    const auto folder = projectFolder("demo");
    store->beginAttachingSecretToProject(secret(key));
    EXPECT_TRUE(store->showProjectAttachment());

    ProjectAttachment attachment;
    // The stray slash and space must be gone from the stored path, which is compared with
    // folder.string() below.
    attachment.projectPath = folder.string() + "/ ";
    // Trimmed and uppercased on the way in, so " api_key" is written as API_KEY.
    attachment.environmentName = " api_key";
    store->attachSecretToProject(secret(key), attachment);
    fakes.runtime.runUntilIdle();

    const auto project = projectAt(folder);
    EXPECT_EQ(project.name, "demo");
    EXPECT_EQ(project.path, folder.string());
    EXPECT_EQ(project.envFileName, ".env");
    EXPECT_EQ(project.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_NE(readFile(folder / ".env").find("# BEGIN VELMO MANAGED API KEYS\n"), std::string::npos);
    EXPECT_NE(readFile(folder / ".env").find("API_KEY=project-value-1234\n"), std::string::npos);
    EXPECT_EQ(readFile(folder / ".gitignore"), ".env\n");
    EXPECT_FALSE(store->showProjectAttachment());
    EXPECT_EQ(store->attachingProjectSecret(), std::nullopt);
    EXPECT_EQ(store->workspaceNotice(), key + " attached to demo as API_KEY.");
    EXPECT_EQ(lastEvent().title, "API key attached to project");
    EXPECT_EQ(lastEvent().detail, key + " -> demo \u00B7 .env");
    EXPECT_EQ(lastEvent().symbol, "folder.badge.gearshape");
    // The usage map is keyed by the keyring name, not by the variable name the project sees.
    EXPECT_EQ(store->projectUsageByName().at(key).front().projectName, "demo");

    // A second secret for the same variable, in another case, replaces it.
    const std::string replacement = storedKey("PROJECT_REPLACE", "replacement-5678");
    attachToProject(replacement, folder, "Api_Key");
    // "Api_Key" normalizes to the existing API_KEY, so the count stays at one binding and only its
    // keyring name changes.
    EXPECT_EQ(projectAt(folder).keyBindings.size(), 1u);
    EXPECT_EQ(projectAt(folder).keyBindings.front().keychainName, replacement);
    EXPECT_NE(readFile(folder / ".env").find("API_KEY=replacement-5678\n"), std::string::npos);
}

TEST_F(StoreProjectsTest, AnInvalidVariableNameChangesNoProject)
{
    const std::string key = storedKey("PROJECT_INVALID", "project-value-1234");
    const auto folder = projectFolder("app");
    attachToProject(key, folder, "GOOD");
    // Taken after a valid attach, so the snapshot already holds a project and a binding that a
    // wrong write would alter.
    const std::string before = readFile(projectsFile());
    store->beginAttachingSecretToProject(secret(key));

    ProjectAttachment attachment;
    attachment.projectPath = folder.string();
    // Refused because a variable name cannot start with a digit.
    attachment.environmentName = "1KEY";
    store->attachSecretToProject(secret(key), attachment);
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(store->workspaceError(), "1KEY is not a valid environment variable name.");
    EXPECT_EQ(readFile(projectsFile()), before);
    EXPECT_TRUE(store->showProjectAttachment()) << "the sheet stays open";
}

TEST_F(StoreProjectsTest, AProjectThatCannotBeWrittenNeedsAttention)
{
    // The path is only composed, and no directory is made for it. The attach is still recorded,
    // with the project marked as missing.
    const auto gone = home.path() / "projects" / "gone";
    attachToProject(storedKey("PROJECT_GONE", "project-value-1234"), gone, "API_KEY");
    EXPECT_EQ(projectAt(gone).lastSyncStatus, ProjectSyncStatus::projectMissing);
    EXPECT_EQ(store->workspaceNotice(), "gone needs attention: Project folder could not be found.");
    EXPECT_EQ(lastEvent().title, "API key attached to project");

    // A name that is never saved, so the folder is fine but the keyring lookup fails. With no
    // value to write, no env file appears.
    const std::string absent = uniqueKey("PROJECT_ABSENT");
    const auto folder = projectFolder("app");
    attachToProject(absent, folder, "API_KEY");
    EXPECT_EQ(store->workspaceNotice(), "app needs attention: Missing " + absent + " in system keyring.");
    EXPECT_FALSE(std::filesystem::exists(folder / ".env"));
}

TEST_F(StoreProjectsTest, ADetachedSecretLeavesTheEnvFileEvenWhenAnotherKeyIsMissing)
{
    const std::string key = storedKey("PROJECT_DETACH", "detached-value-1234");
    const auto folder = projectFolder("app");
    attachToProject(key, folder, "API_KEY");
    // This binding can never be resolved, which leaves the project with a missing key during the
    // detach that follows.
    attachToProject(uniqueKey("PROJECT_MISSING"), folder, "OTHER_KEY");
    // The later check for absence proves something only if the value was in the file first.
    ASSERT_NE(readFile(folder / ".env").find("detached-value-1234"), std::string::npos);

    store->detachSecretProjectUsage(store->projectUsageByName().at(key).front());
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(readFile(folder / ".env").find("detached-value-1234"), std::string::npos);
    const auto project = projectAt(folder);
    EXPECT_EQ(project.keyBindings.size(), 1u);
    EXPECT_EQ(project.lastSyncStatus, ProjectSyncStatus::missingKey) << "the missing key is still reported";
    EXPECT_EQ(store->workspaceNotice(), "API_KEY detached from app.");
    EXPECT_EQ(lastEvent().title, "Project key detached");
    EXPECT_EQ(lastEvent().detail, "API_KEY removed from app");
    // The key's entry disappears from the map altogether instead of staying behind with an empty
    // list.
    EXPECT_FALSE(store->projectUsageByName().contains(key));
}

TEST_F(StoreProjectsTest, SyncingOneProjectReportsItsFileOrItsAbsence)
{
    const auto folder = projectFolder("app");
    attachToProject(storedKey("PROJECT_SYNC", "project-value-1234"), folder, "API_KEY");
    // Counted after the attach has logged its own event, so the comparison below isolates the
    // single sync, which gives a notice but no activity.
    const auto events = store->activity().size();

    store->syncProject(projectAt(folder).id);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(), "app .env synced.");
    EXPECT_EQ(store->activity().size(), events);

    // A fresh id matches no stored project, and the result is an error, not a notice.
    store->syncProject(UUID::generate());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "Choose a valid project folder before syncing keys.");
}

TEST_F(StoreProjectsTest, ANewValueResyncsEveryProjectThatUsesIt)
{
    const std::string key = storedKey("PROJECT_RESYNC", "old-value-123456");
    const auto healthy = projectFolder("healthy");
    const auto vanishing = projectFolder("vanishing");
    attachToProject(key, healthy, "API_KEY");
    attachToProject(key, vanishing, "API_KEY");
    // Removed after both attaches, so the stored list still names a folder that no longer exists
    // when the resync reaches it.
    std::filesystem::remove_all(vanishing);

    // Runs beside a busy action; it takes no flag.
    store->setIsWorkspaceBusy(true);
    KeychainSecretStore().save(key, "new-value-654321");
    // The lowercased name must still find bindings stored under the original spelling.
    store->syncProjectsUsingSecret(Text::lowercased(key));
    fakes.runtime.runUntilIdle();

    EXPECT_NE(readFile(healthy / ".env").find("API_KEY=new-value-654321\n"), std::string::npos);
    EXPECT_EQ(projectAt(vanishing).lastSyncStatus, ProjectSyncStatus::projectMissing);
    // Two projects use the key but only the healthy one could be written, so the count is 1. The
    // notice uses the singular, while the event detail keeps "1 projects".
    EXPECT_EQ(store->workspaceNotice(), key + " updated in 1 project.");
    EXPECT_EQ(lastEvent().title, "Project env files synced");
    EXPECT_EQ(lastEvent().detail, key + " -> 1 projects");

    const auto events = store->activity().size();
    store->syncProjectsUsingSecret("NOBODY_USES_THIS");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->activity().size(), events);
}

TEST_F(StoreProjectsTest, AResyncWaitsForAnAttachInFlightSoNeitherSaveLosesTheOther)
{
    const std::string key = storedKey("PROJECT_LANE", "first-value-123456");
    const auto folder = projectFolder("app");
    ProjectAttachment attachment;
    attachment.projectPath = folder.string();
    attachment.environmentName = "API_KEY";
    // Not drained on purpose: the attach must still be pending when the resync is requested.
    store->attachSecretToProject(secret(key), attachment);
    KeychainSecretStore().save(key, "second-value-654321");
    store->syncProjectsUsingSecret(key);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "the resync waits on the project list's lane";
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(projectAt(folder).keyBindings.size(), 1u);
    EXPECT_NE(readFile(folder / ".env").find("API_KEY=second-value-654321\n"), std::string::npos);
    // The count of 1 depends on the binding the attach saved. A resync that had read the project
    // list too early would have found no project using the key.
    EXPECT_EQ(store->workspaceNotice(), key + " updated in 1 project.");
}

TEST_F(StoreProjectsTest, RefreshingMarksVanishedFoldersAndRebuildsTheUsage)
{
    const std::string key = storedKey("PROJECT_REFRESH", "project-value-1234");
    const auto beta = projectFolder("beta");
    const auto alpha = projectFolder("Alpha");
    // Attached as beta then Alpha, yet the usage list is expected as Alpha then beta, so it does
    // not follow the order of attaching.
    attachToProject(key, beta, "API_KEY");
    attachToProject(key, alpha, "API_KEY");
    std::filesystem::remove_all(beta);

    store->refreshManagedProjects();
    fakes.runtime.runUntilIdle();

    const auto& usage = store->projectUsageByName().at(key);
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage.at(0).projectName, "Alpha");
    EXPECT_EQ(usage.at(1).projectName, "beta");
    // A vanished folder keeps its place in the usage with a changed status, and the summary of "2
    // projects" still counts it.
    EXPECT_EQ(usage.at(1).status, ProjectSyncStatus::projectMissing);
    EXPECT_EQ(usage.at(1).message, "Project folder could not be found. Choose the project again to relocate it.");
    EXPECT_EQ(store->usageSummary(secret(key)), "2 projects");
}

} // namespace
} // namespace velmo
