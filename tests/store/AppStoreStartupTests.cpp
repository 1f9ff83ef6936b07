/*
 * Checks what an AppStore does from construction through start() to its end, and how it answers
 * menu commands and shortcut choices. For the startup tests, thin decorators pass calls on to the
 * fakes and note selected ones in one shared journal, whose order the tests then compare.
 * Construction and start() are separate steps, and preferences must be set before the store that
 * reads them is made. Time and jobs move only when a test advances the manual runtime. The menu
 * and shortcut tests need no journal and use the common store fixture.
 */
#include "StoreTestFixture.h"

#include "secrets/ReminderCentre.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <chrono>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using Journal = std::vector<std::string>;

// Decorators of the fakes that write each call the store makes into one
// journal, so that the order across the ports shows.
class JournalingRuntime final : public StoreRuntime {
public:
    // Both arguments are kept as references, here and in the other decorators, so the fake and the
    // journal must outlive the decorator.
    JournalingRuntime(ManualStoreRuntime& runtime, Journal& journal) : runtime_(runtime), journal_(journal) {}

    // Jobs posted to the main queue are passed on without an entry, so the journal's runtime
    // entries are background jobs and timers.
    void postToMain(Job job) override { runtime_.postToMain(std::move(job)); }
    void runInBackground(TaskPriority priority, Job job) override
    {
        // The entry is made when the job is handed over, not when it runs. Any priority other than
        // userInitiated is written as utility.
        journal_.push_back(priority == TaskPriority::userInitiated ? "background: user-initiated" : "background: utility");
        runtime_.runInBackground(priority, std::move(job));
    }
    CancellationToken runOnMainAfter(std::chrono::milliseconds delay, Job job) override
    {
        // Each arming of a timer makes an entry such as "timer: 5000 ms". The tests count these
        // entries to see how often a loop has come round.
        journal_.push_back("timer: " + std::to_string(delay.count()) + " ms");
        return runtime_.runOnMainAfter(delay, std::move(job));
    }
    MonotonicTime monotonicNow() const override { return runtime_.monotonicNow(); }
    WallTime wallNow() const override { return runtime_.wallNow(); }
    bool isOnMainExecutor() const override { return runtime_.isOnMainExecutor(); }

private:
    ManualStoreRuntime& runtime_;
    Journal& journal_;
};

class JournalingPreferences final : public Preferences {
public:
    JournalingPreferences(Preferences& preferences, Journal& journal) : preferences_(preferences), journal_(journal) {}

    // The method is const but may still append, because journal_ is a reference and constness
    // doesn't reach the vector behind it.
    std::optional<bool> boolValue(std::string_view key) const override
    {
        journal_.push_back("read: " + std::string(key));
        return preferences_.boolValue(key);
    }
    std::optional<std::string> stringValue(std::string_view key) const override
    {
        journal_.push_back("read: " + std::string(key));
        return preferences_.stringValue(key);
    }
    // Writes and observers are forwarded without an entry. The preference entries in the journal
    // are therefore reads alone.
    void setBool(std::string_view key, bool value) override { preferences_.setBool(key, value); }
    void setString(std::string_view key, std::string_view value) override { preferences_.setString(key, value); }
    void remove(std::string_view key) override { preferences_.remove(key); }
    ObserverID addObserver(std::function<void(const std::string&)> observer) override
    {
        return preferences_.addObserver(std::move(observer));
    }
    void removeObserver(ObserverID id) override { preferences_.removeObserver(id); }

private:
    Preferences& preferences_;
    Journal& journal_;
};

class JournalingShortcuts final : public GlobalShortcuts {
public:
    JournalingShortcuts(GlobalShortcuts& shortcuts, Journal& journal) : shortcuts_(shortcuts), journal_(journal) {}

    std::string registerShortcut(const GlobalShortcutOption& option) override
    {
        // Noted before the call is forwarded, and the fake's answer goes back unchanged, since the
        // store shows that text as the shortcut's status.
        journal_.push_back("register shortcut: " + option.id);
        return shortcuts_.registerShortcut(option);
    }

private:
    GlobalShortcuts& shortcuts_;
    Journal& journal_;
};

class JournalingPreparation final : public LaunchPreparation {
public:
    // Unlike the other decorators it wraps nothing: the two preparation steps leave an entry and
    // do no work.
    explicit JournalingPreparation(Journal& journal) : journal_(journal) {}

    void refreshWorker() override { journal_.push_back("refresh worker"); }
    void warmLoginShellPATH() override { journal_.push_back("warm login-shell PATH"); }

private:
    Journal& journal_;
};

class JournalingCommands final : public CommandBus {
public:
    JournalingCommands(CommandBus& commands, Journal& journal) : commands_(commands), journal_(journal) {}

    // Posting leaves no entry. Only subscribing does, which marks the point in startup from which
    // menu commands are heard.
    void post(StoreCommand command) override { commands_.post(command); }
    ObserverID addObserver(std::function<void(StoreCommand)> observer) override
    {
        journal_.push_back("observe commands");
        return commands_.addObserver(std::move(observer));
    }
    void removeObserver(ObserverID id) override { commands_.removeObserver(id); }

private:
    CommandBus& commands_;
    Journal& journal_;
};

class StartupTest : public ::testing::Test {
protected:
    // Takes the fakes' environment and swaps in the journaling runtime, preferences, commands,
    // shortcuts and launch preparation; the remaining ports stay plain fakes. Each test calls this
    // itself, so it can prepare preferences and files beforehand.
    std::unique_ptr<AppStore> makeStore()
    {
        auto fake = fakes.environment();
        return std::make_unique<AppStore>(StoreEnvironment{
            .home = fake.home,
            .workspaceRoot = fake.workspaceRoot,
            .systemRoot = fake.systemRoot,
            .processEnvironment = fake.processEnvironment,
            .runtime = runtime,
            .preferences = preferences,
            .commands = commands,
            .pasteboard = fake.pasteboard,
            .opener = fake.opener,
            .fileDialogs = fake.fileDialogs,
            .notifications = fake.notifications,
            .globalShortcuts = shortcuts,
            .clientApplications = fake.clientApplications,
            .launchPreparation = preparation,
        });
    }

    // Call it before makeStore(), because the store reads this flag while it is being constructed.
    void completeOnboarding() { fakes.preferences.setBool(PreferenceKeys::onboardingCompleted, true); }

    // The journal from `from` (inclusive) to `to` (exclusive).
    Journal between(std::string_view from, std::string_view to) const
    {
        // If the first entry is missing, the result is empty. The second is searched from the
        // first one onwards, so earlier occurrences don't count. If it isn't found, the range runs
        // to the journal's end, which is what the tests want when they pass "end", a text no entry
        // has.
        const auto first = std::find(journal.begin(), journal.end(), from);
        const auto last = std::find(first, journal.end(), to);
        return {first, last};
    }

    std::size_t count(std::string_view entry) const { return std::count(journal.begin(), journal.end(), entry); }

    testing::TemporaryDirectory home;
    // The order of these members matters, as they are built from top to bottom: the fakes need the
    // home directory, and the decorators below hold references to the fakes and the journal.
    FakeStoreEnvironment fakes{home.path()};
    Journal journal;
    JournalingRuntime runtime{fakes.runtime, journal};
    JournalingPreferences preferences{fakes.preferences, journal};
    JournalingShortcuts shortcuts{fakes.globalShortcuts, journal};
    JournalingPreparation preparation{journal};
    JournalingCommands commands{fakes.commands, journal};
};

// The keys are spelled out here instead of taken from PreferenceKeys, so a renamed key makes the
// tests fail.
const std::string onboardingRead = "read: tp.onboarding.completed";
const std::string driftTimer = "timer: 5000 ms";
const std::string reminderTimer = "timer: 30000 ms";

TEST_F(StartupTest, StartsInItsFixedOrder) {
    // Set through the fake before the store exists, so the construction finds onboarding complete.
    completeOnboarding();
    fakes.preferences.setString(PreferenceKeys::globalShortcut, "control-space");
    auto store = makeStore();
    EXPECT_EQ(journal, Journal{onboardingRead}) << "making the store reads the onboarding flag and starts nothing";
    store->start();

    // The onboarding flag appears twice: first from the construction, then from start(), which
    // reads it again before deciding on the refreshes.
    const Journal beforeRefreshes{
        onboardingRead,
        "read: tp.globalShortcut",
        "register shortcut: control-space",
        "background: utility",        // the notification permission
        "background: utility",        // the worker copy
        "warm login-shell PATH",
        onboardingRead,
    };
    // Stops the test if the journal is too short, because the range built below would otherwise
    // run past its end.
    ASSERT_GE(journal.size(), beforeRefreshes.size());
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(beforeRefreshes.size())),
              beforeRefreshes);
    const Journal afterRefreshes{driftTimer, "observe commands", "background: utility", reminderTimer};
    EXPECT_EQ(between(driftTimer, "end"), afterRefreshes);
    // The range always holds the PATH entry itself and the onboarding read after it. More than 2
    // entries therefore means that at least one refresh left a trace.
    EXPECT_GT(between("warm login-shell PATH", driftTimer).size(), 2u) << "the refreshes started in between";
    EXPECT_EQ(store->globalShortcutID(), "control-space");
    EXPECT_EQ(store->globalShortcutStatus(), "Active globally");

    // The worker copy is refreshed on its background job, not before.
    EXPECT_EQ(count("refresh worker"), 0u);
    // Jobs are counted from zero, so 1 is the second one queued, the worker copy. The notification
    // permission job stays waiting in front of it.
    fakes.runtime.runBackgroundJob(1);
    EXPECT_EQ(journal.back(), "refresh worker");

    // The discovery scan begins once start() has returned, behind the
    // refreshes, and its results still arrive.
    EXPECT_EQ(count("background: user-initiated"), 0u);
    // The scan is posted to the main queue by start(). Running that queue is what hands the
    // user-initiated job to the background.
    fakes.runtime.runMainUntilIdle();
    EXPECT_EQ(count("background: user-initiated"), 1u);
    EXPECT_TRUE(store->isDiscovering());
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->isDiscovering());
    EXPECT_TRUE(store->lastDiscoveryDate());
}

TEST_F(StartupTest, TheRefreshesOfACompletedOnboardingInTheirOrder) {
    std::vector<std::string_view> names;
    for (const auto& refresh : AppStore::startupRefreshes())
        names.push_back(refresh.name);
    // Comparing whole vectors checks the order as well as the names, so a refresh that is added,
    // dropped or moved has to be changed here too.
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "refreshWorkspaceStatus", "refreshSkillLibrary", "refreshServerInventory",
                         "refreshManagedProjects", "refreshSkillMarketplace",
                         "refreshPromptLibrary", "refreshClientSyncMetadata", "refreshInstructions",
                         "refreshProfiles", "refreshClientRoutingModes", "refreshContextSavings",
                         "refreshSecretNames"}));
}

TEST_F(StartupTest, BeforeOnboardingIsCompleteNoneOfTheRefreshesRuns) {
    // A stored server that a workspace refresh would count. The summary staying at its initial
    // value below proves that none of them read it.
    CanonicalWorkspaceService(fakes.home / ".corvane", fakes.home).saveServers({CanonicalMCPServer{.name = "stored"}});
    auto store = makeStore();
    EXPECT_TRUE(store->showOnboarding());
    store->start();
    // Just the two entries that are there in any case, with no refresh between the PATH step and
    // the drift timer.
    EXPECT_EQ(between("warm login-shell PATH", driftTimer), (Journal{"warm login-shell PATH", onboardingRead}));
    EXPECT_EQ(between(driftTimer, "end"), (Journal{driftTimer, "observe commands", "background: utility", reminderTimer}));

    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->lastDiscoveryDate()) << "discovery runs all the same";
    EXPECT_EQ(store->workspaceSummary(), AppStoreValues::initialWorkspaceSummary());
    EXPECT_EQ(fakes.commands.observerCount(), 1u);
}

TEST_F(StartupTest, ACompletedOnboardingLoadsTheWorkspace) {
    completeOnboarding();
    // The binding pairs STORED_KEY with API_KEY. The key usage checked below is filed under the
    // first of the two and names the server that uses it.
    CanonicalWorkspaceService(fakes.home / ".corvane", fakes.home)
        .saveServers({CanonicalMCPServer{.name = "stored", .secretBindings = {{"STORED_KEY", "API_KEY"}}}});
    auto store = makeStore();
    EXPECT_FALSE(store->showOnboarding());
    store->start();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceSummary().serverCount, 1);
    ASSERT_FALSE(store->servers().empty());
    // Discovery and the inventory refresh both run in this start, so the managed server must still
    // head the list after both have delivered.
    EXPECT_EQ(store->servers().front().name, "stored") << "the scan's results keep the managed rows";
    ASSERT_TRUE(store->keyUsageByName().contains("STORED_KEY")) << "the inventory gives the key usage";
    EXPECT_EQ(store->keyUsageByName().at("STORED_KEY").front().serverName, "stored");
    EXPECT_TRUE(store->lastDiscoveryDate());
    EXPECT_FALSE(store->isLoadingMarketplaceSkills());
}

TEST_F(StartupTest, StartingTwiceStartsOnce) {
    auto store = makeStore();
    store->start();
    // A copy of the journal after the first start. The second start must add no entry, neither a
    // read nor a job nor a timer.
    const auto started = journal;
    store->start();
    EXPECT_EQ(journal, started);
}

TEST_F(StartupTest, TheDriftLoopTicksEveryFiveSecondsWhileTheStoreExists) {
    auto store = makeStore();
    store->start();
    // Finishes the queued jobs without moving the time, so the drift timer armed by start() is
    // still waiting.
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(count(driftTimer), 1u);
    fakes.runtime.advance(4999ms);
    EXPECT_EQ(count(driftTimer), 1u) << "no tick before five seconds";
    fakes.runtime.advance(1ms);
    EXPECT_EQ(count(driftTimer), 2u) << "the tick at five seconds arms the next wait";
    // Ten more seconds bring the ticks at 10 and 15 seconds. Each arms one new wait, which takes
    // the count from 2 to 4.
    fakes.runtime.advance(10s);
    EXPECT_EQ(count(driftTimer), 4u);

    // The restart arms a wait of its own, the fifth, and the tick five seconds later arms the
    // sixth. If the old loop were still running, its tick would make seven.
    store->startDriftMonitoring();
    fakes.runtime.advance(5s);
    EXPECT_EQ(count(driftTimer), 6u) << "a restart replaces the loop rather than adding one";

    store.reset();
    // A minute would hold twelve more ticks. The count stays at 6 and no timer is left, so nothing
    // calls into the destroyed store.
    fakes.runtime.advance(60s);
    EXPECT_EQ(count(driftTimer), 6u) << "the loop ends with the store";
    EXPECT_EQ(fakes.runtime.pendingTimerCount(), 0u);
}

TEST_F(StartupTest, DueRemindersAreDeliveredWhileTheStoreRuns) {
    const auto start = ManualStoreRuntime::defaultStart();
    // One reminder is due at the very moment the runtime's clock starts, the other a minute later.
    // The empty third field is the same for both.
    fakes.notifications.reminderCentre().add({"due-now", "Rotate KEY", "", start});
    fakes.notifications.reminderCentre().add({"later", "Rotate OTHER", "", start + 1min});
    auto store = makeStore();
    store->start();
    fakes.runtime.runUntilIdle();
    ASSERT_EQ(fakes.notifications.delivered().size(), 1u) << "what came due while the application was closed";
    EXPECT_EQ(fakes.notifications.delivered()[0].identifier, "due-now");

    // The reminder check comes round every 30 seconds. At 30 seconds the second reminder is not
    // yet due, and at 60 seconds, its exact due time, it is delivered.
    fakes.runtime.advance(30s);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(fakes.notifications.delivered().size(), 1u);
    fakes.runtime.advance(30s);
    fakes.runtime.runUntilIdle();
    ASSERT_EQ(fakes.notifications.delivered().size(), 2u);
    EXPECT_EQ(fakes.notifications.delivered()[1].identifier, "later");
}

ManagedPrompt prompt(std::string name)
{
    ManagedPromptFields fields;
    fields.name = std::move(name);
    fields.body = "Review {diff}";
    return ManagedPrompt(std::move(fields));
}

class MenuCommandTest : public StoreTest {
protected:
    // Subscribes to the commands without calling start(), so there are no startup jobs or timers
    // and the job counts below come from the commands alone.
    MenuCommandTest() { store->observeMenuCommands(); }
    void post(StoreCommand command) { fakes.commands.post(command); }
};

TEST_F(MenuCommandTest, EachCommandReachesItsAction) {
    // Posting reaches the store at once, so the result can be checked without running the queues.
    post(StoreCommand::addServer);
    EXPECT_TRUE(store->showAddServer());

    post(StoreCommand::refreshConfigurations);
    EXPECT_TRUE(store->isDiscovering());
    post(StoreCommand::refreshConfigurations);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "nothing starts during a scan";
    fakes.runtime.runUntilIdle();

    const auto first = prompt("First");
    const auto second = prompt("Second");
    store->setPrompts({first, second});
    // Selects the second prompt on purpose: a command that simply took the first one in the list
    // would fail the next check.
    store->setSelectedPromptID(second.id);
    post(StoreCommand::usePrompt);
    EXPECT_EQ(store->renderingPrompt(), second);
    EXPECT_TRUE(store->showPromptRenderer());

    // Leaves a prompt in the editor, so the check below shows that adding a new one clears what
    // was being edited.
    store->setEditingPrompt(second);
    post(StoreCommand::addPrompt);
    EXPECT_EQ(store->selection(), AppSection::prompts);
    EXPECT_FALSE(store->editingPrompt()) << "always an empty editor";
    EXPECT_TRUE(store->showPromptEditor());

    // Moves away from the prompts section first, as otherwise the import command's change of
    // section would not show.
    store->setSelection(AppSection::overview);
    post(StoreCommand::importPrompts);
    EXPECT_EQ(store->selection(), AppSection::prompts);

    // Comparing revisions catches a change in the store without having to name the field.
    const auto before = store->revision();
    post(StoreCommand::openVelmoGlobally);
    EXPECT_EQ(store->revision(), before) << "the window answers the global shortcut";
}

TEST_F(MenuCommandTest, TheInspectorTogglesOnlyWhereThereIsOne) {
    for (const auto section : {AppSection::overview, AppSection::servers, AppSection::clients, AppSection::skills,
                               AppSection::prompts, AppSection::settings}) {
        SCOPED_TRACE(rawValue(section));
        store->setSelection(section);
        // Set to true before each command, because the toggle's effect is read from this starting
        // point. For servers the command turns it to false; for overview it is ignored and the
        // value stays true.
        store->setShowInspector(true);
        post(StoreCommand::toggleInspector);
        const bool hasInspector = section == AppSection::servers || section == AppSection::clients ||
                                  section == AppSection::skills || section == AppSection::prompts;
        EXPECT_EQ(store->showInspector(), !hasInspector);
    }
}

TEST_F(MenuCommandTest, PromptCommandsWithoutAPromptDoNothing) {
    // The fixture has set no prompts, so none is selected. Each of these commands must then leave
    // the store's revision and the clipboard as they were.
    const auto before = store->revision();
    for (const auto command : {StoreCommand::usePrompt, StoreCommand::duplicatePrompt, StoreCommand::exportPrompt,
                               StoreCommand::copyPrompt})
        post(command);
    EXPECT_EQ(store->revision(), before);
    EXPECT_TRUE(fakes.pasteboard.written.empty());
}

TEST_F(MenuCommandTest, CommandsAfterTheStoreIsGoneDoNothing) {
    // The command bus belongs to the fakes and outlives the store. The store has to end its
    // subscription when it goes, or the posts below would reach a destroyed object.
    store.reset();
    post(StoreCommand::addServer);
    post(StoreCommand::refreshConfigurations);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
}

using GlobalShortcutTest = StoreTest;

TEST_F(GlobalShortcutTest, TheStatusOfEachRegistration) {
    struct Case {
        std::string id;
        std::string answer; // what the desktop says to a key grab
        std::string storedID;
        std::string status;
    };
    // The last two rows are the special ones. "disabled" shows "Disabled" even though the fake
    // answers "Active globally", and the unknown "hyper-q" is replaced by option-space before it
    // is registered and stored.
    const std::vector<Case> cases{
        {"control-space", "Active globally", "control-space", "Active globally"},
        {"shift-command-k", "Shortcut is already used by another app", "shift-command-k",
         "Shortcut is already used by another app"},
        {"option-space", "Shortcut could not be registered", "option-space", "Shortcut could not be registered"},
        {"disabled", "Active globally", "disabled", "Disabled"},
        {"hyper-q", "Active globally", "option-space", "Active globally"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        fakes.globalShortcuts.status = row.answer;
        store->setGlobalShortcut(row.id);
        // The last registration is checked for "disabled" as well, so switching the shortcut off
        // also goes through the port, which gives it the chance to release an earlier key.
        EXPECT_EQ(fakes.globalShortcuts.registrations.back().id, row.storedID);
        EXPECT_EQ(store->globalShortcutID(), row.storedID);
        EXPECT_EQ(store->globalShortcutStatus(), row.status);
        EXPECT_EQ(fakes.preferences.stringValue(PreferenceKeys::globalShortcut), row.storedID)
            << "stored whatever the registration's outcome";
    }
}

TEST_F(GlobalShortcutTest, StartUpRegistersTheStoredShortcut) {
    struct Case {
        std::optional<std::string> stored;
        std::string answer;
        std::string registered;
        std::string id;
        std::string status;
    };
    // The unknown "hyper-q" is treated differently here than when a user chooses it: option-space
    // is registered in its place, but the stored id is still what the store reports.
    const std::vector<Case> cases{
        {std::nullopt, "Active globally", "option-space", "option-space", "Active globally"},
        {"control-space", "Shortcut is already used by another app", "control-space", "control-space",
         "Shortcut is already used by another app"},
        {"hyper-q", "Active globally", "option-space", "hyper-q", "Active globally"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored.value_or("none"));
        // The fakes are shared by the rows, so a row without a stored shortcut has to remove the
        // key explicitly.
        if (row.stored)
            fakes.preferences.setString(PreferenceKeys::globalShortcut, *row.stored);
        else
            fakes.preferences.remove(PreferenceKeys::globalShortcut);
        fakes.globalShortcuts.status = row.answer;
        // The preference and the desktop's answer must be in place first. Making the store
        // registers nothing yet, as "Not registered" shows; start() does that.
        rebuildStore();
        EXPECT_EQ(store->globalShortcutStatus(), "Not registered");
        store->start();
        EXPECT_EQ(fakes.globalShortcuts.registrations.back().id, row.registered);
        EXPECT_EQ(store->globalShortcutID(), row.id) << "an unknown id is kept until the user chooses";
        EXPECT_EQ(store->globalShortcutStatus(), row.status);
    }
}

TEST_F(GlobalShortcutTest, AChoiceThatCannotBeStoredSaysSo) {
    // Makes the fake preferences refuse the write. The registration goes ahead regardless, so the
    // shortcut is active while the failure to store it appears as a workspace error.
    fakes.preferences.refusal = "The settings file could not be written.";
    store->setGlobalShortcut("control-space");
    EXPECT_EQ(store->globalShortcutStatus(), "Active globally");
    EXPECT_EQ(store->workspaceError(), "The settings file could not be written.");
}

} // namespace
} // namespace velmo
