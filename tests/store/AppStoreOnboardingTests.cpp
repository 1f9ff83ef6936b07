/*
 * Drives first-run setup through AppStore: importing the chosen clients, completing and reopening
 * the flow, and the discovery scan that may begin before the store starts. The tests write real
 * configuration files under the fake home, call the store, and then drain the fake runtime with
 * run(), because a call only queues its slow work. They compare what the store shows (progress
 * rows, summary, notice, activity) with the files and keyring entries left behind. Where order
 * matters, an observer records each change, or the pending background jobs are inspected before
 * they run.
 */
#include "StoreKeyringTest.h"
#include "StoreServerFixture.h"

#include "libraries/ProfileService.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "secrets/KeychainSecretStore.h"
#include "store/Preferences.h"
#include "store/testing/InMemoryPreferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using State = OnboardingImportProgress::State;

// Masking with 0777 drops the file type and leaves the permission bits, so a folder whose st_mode
// is 040700 gives 0700.
mode_t modeOf(const fs::path& path)
{
    // Starts zeroed, so there is a defined value to return even when stat fails.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The helpers find rows by id and not by position, because which client rows exist depends on the
// clients chosen.
class OnboardingTest : public StoreServerTest<StoreKeyringTest> {
protected:
    // Plants exactly one server, docs, so an import from this file counts 1 server. The returned
    // path lets a test compare the file with its backup copy.
    fs::path writeClaudeCode()
    {
        const auto file = Paths::claudeCodeConfiguration(fakes.home);
        fs::create_directories(file.parent_path());
        // nlohmann turns a brace list into an object when each element is a pair led by a string,
        // and otherwise into an array. So {"docs-mcp"} becomes a one-element array, while the
        // levels around it become objects.
        const json document = {{"mcpServers", {{"docs", {{"command", "npx"}, {"args", {"docs-mcp"}}}}}}};
        // The stream is a temporary, so it is flushed and closed when this statement ends, and the
        // file is complete before the store reads it.
        std::ofstream(file) << document.dump(2);
        return file;
    }

    // Whether setup looks ready (neither scanning nor preparing), at each
    // change of either.
    void recordReadiness(std::vector<bool>& ready)
    {
        // The observer stays registered and holds ready by reference, so the vector must live as
        // long as changes to these two fields can still arrive.
        store->addObserver([this, &ready](AppStore::Field field, AppStore::Revision) {
            if (field == AppStore::Field::isDiscovering || field == AppStore::Field::isPreparingOnboarding)
                ready.push_back(!store->isDiscovering() && !store->isPreparingOnboarding());
        });
    }

    // The two false flags leave out skills and secrets, in that order. Draining the runtime here
    // means callers see the finished import; a test that needs the state in between calls
    // runOnboardingImport itself.
    void importClients(std::set<std::string> clients)
    {
        store->runOnboardingImport({std::move(clients), false, false});
        run();
    }

    std::vector<std::string> rowIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& row : store->onboardingProgress())
            ids.push_back(row.id());
        return ids;
    }

    // Throws for an unknown id, as there is no row to refer to, and the test then fails with that
    // id in its message. Callers use the reference within one expectation and look the row up
    // again later, since the import changes the rows.
    const OnboardingImportProgress& progress(const std::string& id) const
    {
        for (const auto& row : store->onboardingProgress()) {
            if (row.id() == id)
                return row;
        }
        throw std::runtime_error("no row " + id);
    }
};

// No Cursor configuration exists, so that client fails while Claude Code is imported and the later
// steps still complete. Cursor is named first in the call, yet the Claude Code row comes first.
TEST_F(OnboardingTest, ImportsTheChosenClientsBehindAPrivateBackupAndGoesOnPastAFailure)
{
    const auto claudeCode = writeClaudeCode();
    store->runOnboardingImport({{"Cursor", "Claude Code"}, false, false});
    // Read before run(): the rows and their texts are in place as soon as the call returns.
    EXPECT_EQ(progress("finish").detail, "Reload the canonical inventory and keyring metadata")
        << "the store's own text, in this platform's words";
    run();

    EXPECT_EQ(rowIDs(), (std::vector<std::string>{"backup", "client-Claude Code", "client-Cursor", "skills", "finish", "audit"}));
    EXPECT_EQ(progress("client-Cursor").state, State::failed);
    EXPECT_EQ(progress("client-Cursor").detail, "Cursor: No Cursor configuration was found to import.");
    EXPECT_EQ(progress("client-Claude Code").state, State::completed);
    EXPECT_EQ(progress("client-Claude Code").detail, "1 servers · 0 conflicts");
    EXPECT_EQ(progress("skills").detail, "Skipped by choice");
    EXPECT_EQ(progress("finish").detail, "Workspace verified");
    EXPECT_EQ(progress("audit").state, State::completed);
    EXPECT_EQ(stored("docs").command, "npx");

    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending)
        << "the imported servers are in no other client's file yet";
    ASSERT_TRUE(store->onboardingSummary());
    const auto& summary = *store->onboardingSummary();
    EXPECT_EQ(summary.importedServerCount, 1);
    EXPECT_EQ(summary.errors, (std::vector<std::string>{"Cursor: No Cursor configuration was found to import."}));
    // The summary holds the full path, which the checks below open, while the progress row
    // shortens the home folder to ~.
    const fs::path backup = summary.backupPath;
    EXPECT_EQ(progress("backup").detail, "~/.corvane/backups/onboarding/" + backup.filename().string());
    EXPECT_EQ(backup.parent_path(), root() / "backups" / "onboarding");
    // The copies can contain credentials, so the folder must be open to its owner alone, and each
    // file in it, the manifest included, must be 0600.
    EXPECT_EQ(modeOf(backup), 0700u);
    ASSERT_TRUE(fs::exists(backup / "manifest.json"));
    // Counts what lies beside the manifest. Each such file must equal the Claude Code
    // configuration, and as Cursor had nothing to copy the total is 1.
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(backup)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(modeOf(entry.path()), 0600u);
        if (entry.path().filename() != "manifest.json") {
            ++copies;
            EXPECT_EQ(FileIO::read(entry.path()), FileIO::read(claudeCode));
        }
    }
    EXPECT_EQ(copies, 1u);

    std::vector<std::string> titles;
    for (const auto& event : store->activity())
        titles.push_back(event.title);
    // Activity is listed newest first. The audit runs after the import and takes index 0, which
    // puts the import's own event at index 1; the size check keeps that index in range.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[1], "First-run import completed");
    EXPECT_EQ(store->activity()[1].detail, "1 servers · 0 skills · 0 secrets");
    EXPECT_FALSE(store->isWorkspaceBusy());
}

// The import runs without secrets, so the key in the configuration is still plain text when the
// audit looks, which gives 1 credential in 1 file. The audit is the last step, hence its event is
// at the front.
TEST_F(OnboardingTest, TheAuditAfterTheImportNamesTheKeyringAsWhereAFixMovesValues)
{
    const auto file = Paths::claudeCodeConfiguration(fakes.home);
    const json document = {
        {"mcpServers", {{"docs", {{"command", "npx"}, {"env", {{"DOCS_API_KEY", "sk-live-onboarding-0123456789"}}}}}}}};
    std::ofstream(file) << document.dump(2);

    importClients({"Claude Code"});

    ASSERT_FALSE(store->activity().empty());
    const auto& audit = store->activity().front();
    EXPECT_EQ(audit.title, "Security audit found 1 plaintext credentials");
    EXPECT_EQ(audit.detail, "Across 1 config files \u00B7 fix moves values into keyring");
}

TEST_F(OnboardingTest, ImportedKeysGoToTheKeyringWithoutReplacingADifferentValue)
{
    const auto variable = uniqueKey("DOCS_API_KEY");
    // Planted before the import so that the name is already taken by a different value. The import
    // must keep this one, store its own under the same name with _2 added, and say so in the
    // notice.
    KeychainSecretStore().save(variable, "the-value-already-stored");
    const auto file = Paths::claudeCodeConfiguration(fakes.home);
    const json document = {
        {"mcpServers", {{"docs", {{"command", "npx"}, {"env", {{variable, "sk-live-onboarding-0123456789"}}}}}}}};
    std::ofstream(file) << document.dump(2);

    // The last flag turns on the import of secrets, which the other helper leaves off.
    store->runOnboardingImport({{"Claude Code"}, false, true});
    run();

    const auto renamed = variable + "_2";
    EXPECT_EQ(KeychainSecretStore().value(variable), "the-value-already-stored");
    EXPECT_EQ(KeychainSecretStore().value(renamed), "sk-live-onboarding-0123456789");
    ASSERT_TRUE(store->onboardingSummary());
    EXPECT_EQ(store->onboardingSummary()->importedSecretCount, 1);
    EXPECT_EQ(store->workspaceNotice(), "The keyring already held a different " + variable +
                                            ", so the value from Claude Code is stored as " + renamed + ".");
    // Removes both names, including the _2 entry that the import made, so that no value of this
    // test stays in the keyring.
    KeychainSecretStore().remove(variable);
    KeychainSecretStore().remove(renamed);
}

TEST_F(OnboardingTest, AFailedBackupStopsTheImport)
{
    writeClaudeCode();
    fs::create_directories(root());
    // A plain file takes the name of the folder that the backup has to create, so the backup
    // fails. This works even for a root user, whom permission bits would not stop.
    std::ofstream(root() / "backups") << "not a folder";
    importClients({"Claude Code"});

    EXPECT_EQ(progress("backup").state, State::failed);
    EXPECT_TRUE(progress("backup").detail.starts_with("Backup failed: ")) << progress("backup").detail;
    // Steps that depend on the backup must stay pending, neither failed nor completed: without a
    // backup nothing may be imported.
    for (const auto& id : {"client-Claude Code", "finish", "audit"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(progress(id).state, State::pending);
    }
    // Skills were declined, so this row counts as completed even though the import stopped at the
    // backup.
    EXPECT_EQ(progress("skills").state, State::completed);
    ASSERT_TRUE(store->onboardingSummary());
    EXPECT_EQ(store->onboardingSummary()->errors, (std::vector<std::string>{progress("backup").detail}));
    EXPECT_EQ(store->onboardingSummary()->backupPath, "");
    EXPECT_EQ(store->onboardingSummary()->importedServerCount, 0);
    // stored() throws for a server that is not there, which shows that nothing was written to the
    // inventory.
    EXPECT_THROW(stored("docs"), std::runtime_error);
    // The busy flag must fall on this path too, or later changes would be refused. The failure is
    // told by the row and the summary, without a workspace error beside them.
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_EQ(store->workspaceError(), std::nullopt);
}

// The work may run ahead of what the store shows (here all of it runs
// before the main executor takes any outcome): each row still goes from
// running to its outcome in turn, the summary after the verification.
TEST_F(OnboardingTest, EachStepShowsItsRowInTurnHoweverFarTheWorkIsAhead)
{
    writeClaudeCode();
    std::vector<std::string> shown;
    std::map<std::string, State> states;
    const auto observer = store->addObserver([&](AppStore::Field field, AppStore::Revision) {
        // The check for a value leaves out a notification that the summary was merely cleared.
        if (field == AppStore::Field::onboardingSummary && store->onboardingSummary())
            shown.push_back("summary");
        if (field != AppStore::Field::onboardingProgress)
            return;
        for (const auto& row : store->onboardingProgress()) {
            // try_emplace leaves an existing entry alone and returns it. The first sight of a row
            // therefore only stores its state, and a line is added when a known row differs:
            // backup going from pending to running adds "backup: In progress".
            const auto [state, isNew] = states.try_emplace(row.id(), row.state);
            if (!isNew && state->second != row.state)
                shown.push_back(row.id() + ": " + std::string(rawValue(row.state)));
            state->second = row.state;
        }
    });
    store->runOnboardingImport({{"Cursor", "Claude Code"}, true, true});
    // A finished job may queue the next one, so the count is asked again on each pass. The main
    // executor is left alone until run().
    while (fakes.runtime.pendingBackgroundJobCount() > 0)
        fakes.runtime.runBackgroundJob();
    run();
    // The observer refers to locals of this test, so it has to go before they do.
    store->removeObserver(observer);

    EXPECT_EQ(shown, (std::vector<std::string>{
                         "backup: In progress", "backup: Complete", "client-Claude Code: In progress",
                         "client-Claude Code: Complete", "client-Cursor: In progress", "client-Cursor: Needs attention",
                         "skills: In progress", "skills: Complete", "finish: In progress", "finish: Complete", "summary",
                         "audit: In progress", "audit: Complete"}));
    EXPECT_FALSE(store->isWorkspaceBusy());
}

TEST_F(OnboardingTest, ASecondImportWhileOneRunsChangesNothing)
{
    store->runOnboardingImport({{"Claude Code"}, false, false});
    // A copy taken before the second call. Had that call been accepted, the rows would list
    // client-Cursor in place of client-Claude Code.
    const auto rows = store->onboardingProgress();
    store->runOnboardingImport({{"Cursor"}, true, true});
    EXPECT_EQ(store->onboardingProgress(), rows);
    run();
}

TEST_F(OnboardingTest, CompletingAndReopeningTheFlow)
{
    // The preference, the section and the notice all change within the call; run() afterwards only
    // drains the work it queued.
    store->completeOnboarding(AppSection::servers);
    EXPECT_EQ(fakes.preferences.boolValue(PreferenceKeys::onboardingCompleted), true);
    EXPECT_FALSE(store->showOnboarding());
    EXPECT_EQ(store->selection(), AppSection::servers);
    EXPECT_EQ(store->workspaceNotice(), "Setup is complete. Review each supported client before its first sync.");
    run();

    store->reopenOnboarding();
    EXPECT_TRUE(store->showOnboarding());
    EXPECT_TRUE(store->isPreparingOnboarding());
    run();
    EXPECT_FALSE(store->isPreparingOnboarding());
    // Reopening shows the flow again without taking back the stored completion.
    EXPECT_EQ(fakes.preferences.boolValue(PreferenceKeys::onboardingCompleted), true);
}

TEST_F(OnboardingTest, SetupNeverLooksReadyBetweenTheScanAndItsPreview)
{
    // Setup's Continue is enabled while neither runs; a click in a gap
    // between them would be lost as the button turns disabled again.
    writeClaudeCode();
    std::vector<bool> ready;
    recordReadiness(ready);
    store->refreshDiscovery();
    run();
    ASSERT_FALSE(ready.empty());
    EXPECT_TRUE(ready.back());
    // Ready must be seen once, and only as the last change. A gap between scan and preview would
    // record an extra true, as in false, true, false, true, and the count would be 2.
    EXPECT_EQ(std::count(ready.begin(), ready.end(), true), 1);
    EXPECT_EQ(store->onboardingPreview().servers.size(), 1u);
}

// What a scan shows, without the rows' fresh ids.
struct ShownScan {
    std::vector<std::string> servers;
    std::vector<std::string> previewServers;
    std::vector<std::string> clients;
    DiscoverySummary summary;
    // The defaulted comparison covers each member, so a field added to the struct is compared
    // without further work.
    bool operator==(const ShownScan&) const = default;
};

// Reduces rows to names, and clients to name and state, so that scans by two different stores can
// be compared. The state is written as its number to make it part of the text.
ShownScan shownScan(const AppStore& store)
{
    ShownScan shown{.summary = store.discoverySummary()};
    for (const auto& server : store.discoveredServers())
        shown.servers.push_back(server.name);
    for (const auto& server : store.onboardingPreview().servers)
        shown.previewServers.push_back(server.name);
    for (const auto& client : store.clients())
        shown.clients.push_back(client.name + ": " + std::to_string(static_cast<int>(client.state)));
    return shown;
}

TEST_F(OnboardingTest, TheScanAheadOfStartIsTheOneTheNextRefreshShows)
{
    writeClaudeCode();
    store->refreshDiscovery();
    run();
    // The reference result, from an ordinary refresh. The rebuilt store below must show the same
    // from its scan ahead.
    const auto refreshed = shownScan(*store);
    ASSERT_EQ(refreshed.previewServers, std::vector<std::string>{"docs"});

    rebuildStore();
    store->scanAheadOfStart();
    // Jobs are told apart by priority here: a scan is queued as userInitiated, the reconciliation
    // after it as utility.
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    run();
    EXPECT_TRUE(changes.empty()) << "nothing shows before a refresh takes the scan";

    store->refreshDiscovery();
    EXPECT_TRUE(store->isDiscovering());
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility})
        << "the reconciliation follows at once, without a second scan";
    run();
    EXPECT_FALSE(store->isDiscovering());
    EXPECT_TRUE(store->lastDiscoveryDate());
    EXPECT_EQ(shownScan(*store), refreshed);
}

TEST_F(OnboardingTest, ARefreshBeforeTheScanAheadHasEndedWaitsForIt)
{
    writeClaudeCode();
    std::vector<bool> ready;
    recordReadiness(ready);
    store->scanAheadOfStart();
    // The refresh marks the store as discovering but joins the scan already queued, so one job is
    // pending and not two.
    store->refreshDiscovery();
    EXPECT_TRUE(store->isDiscovering());
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "only the scan begun ahead";
    run();
    EXPECT_FALSE(store->isDiscovering());
    ASSERT_FALSE(ready.empty());
    EXPECT_TRUE(ready.back());
    EXPECT_EQ(std::count(ready.begin(), ready.end(), true), 1) << "setup never looks ready before its preview";
    EXPECT_EQ(store->onboardingPreview().servers.size(), 1u);

    store->refreshDiscovery();
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated})
        << "a later refresh scans afresh";
    run();
}

// Each case prepares a fresh store in its own way and then asks for the scan ahead. It may be
// queued only while setup is still to be done, the store has not started and no scan is under way.
TEST_F(OnboardingTest, TheScanAheadOfStartRunsOnlyBeforeAnyScanOfASetupStart)
{
    const struct {
        std::string description;
        std::function<void(AppStore&)> before;
        // How many scans are pending after both calls, not how many the second one added. For
        // "begun already" and "a refresh scans" the 1 comes from the preparation.
        long scans;
    } cases[] = {
        {"setup shows", [](AppStore&) {}, 1},
        {"begun already", [](AppStore& store) { store.scanAheadOfStart(); }, 1},
        {"a refresh scans", [](AppStore& store) { store.refreshDiscovery(); }, 1},
        {"the store has started", [](AppStore& store) { store.start(); }, 0},
        {"setup was completed", [](AppStore& store) { store.completeOnboarding(AppSection::servers); }, 0},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.description);
        // Removed before the store is rebuilt, so that no case begins with setup already
        // completed.
        fakes.preferences.remove(PreferenceKeys::onboardingCompleted);
        rebuildStore();
        example.before(*store);
        store->scanAheadOfStart();
        const auto pending = fakes.runtime.pendingBackgroundPriorities();
        EXPECT_EQ(std::count(pending.begin(), pending.end(), TaskPriority::userInitiated), example.scans);
        // Drains the jobs of this case, which would otherwise be counted in the next one.
        run();
    }
}

TEST_F(OnboardingTest, CompletingTheFlowLoadsWhatAStartUpAfterSetupLoads)
{
    // Profiles are among the loads of a start-up after setup; completing
    // setup shows them without a relaunch.
    CanonicalProfile saved;
    saved.name = "Coding";
    // Saved past the store, which therefore still shows no profiles. Only a load set off by
    // completing setup can make this one appear.
    ProfileService(root()).saveProfiles({saved});
    EXPECT_TRUE(store->profiles().empty());
    store->completeOnboarding(AppSection::overview);
    run();
    ASSERT_EQ(store->profiles().size(), 1u);
    EXPECT_EQ(store->profiles().front().name, "Coding");
}

} // namespace
} // namespace velmo
