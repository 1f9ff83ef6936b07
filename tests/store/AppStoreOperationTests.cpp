/*
 * Pins down how AppStore carries out an operation: perform() runs a body as a background job and
 * hands its result to an apply step on the main executor. The options name the busy flag that
 * guards the action, the messages cleared at the start, the generation that settles overlapping
 * loads, the document whose writes must queue, and a handler for failures. The tests pump the
 * background and main sides of the fake runtime separately to stop between body and result. They
 * read the changes list for the order in which fields were set.
 */
#include "AppStoreTesting.h"
#include "StoreTestFixture.h"

#include "platform/UserFacingError.h"

#include <stdexcept>

namespace velmo {
namespace {

using Clears = AppStoreTesting::Clears;
using Options = AppStoreTesting::Options;

// A guarded user action whose body reports how often it ran and whose result
// becomes the notice.
class OperationTest : public StoreTest {
protected:
    // The body counts itself in the background and the apply step sets the notice on the main
    // executor, so a test can see which of the two has happened. A refused call leaves both as
    // they were.
    void startGuardedAction(std::string notice)
    {
        AppStoreTesting::perform(
            *store, {.busy = AppStore::Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated},
            [this, notice] {
                ++bodiesRun;
                return notice;
            },
            [this](std::string result) { store->setWorkspaceNotice(result); });
    }

    // Counts bodies that ran, not calls made.
    int bodiesRun = 0;
};

TEST_F(OperationTest, RunsTheBodyInTheBackgroundAndAppliesTheResultOnlyOnTheMainExecutor) {
    store->setWorkspaceError("old failure");
    store->setWorkspaceNotice("old notice");
    // Emptied so that the list holds only what the action itself causes, not the messages set up
    // above.
    changes.clear();

    startGuardedAction("Saved.");
    EXPECT_TRUE(store->isWorkspaceBusy());
    EXPECT_FALSE(store->workspaceError());
    EXPECT_FALSE(store->workspaceNotice());
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    EXPECT_EQ(bodiesRun, 0) << "nothing runs inside the call";

    changes.clear();
    fakes.runtime.runBackgroundJob();
    EXPECT_EQ(bodiesRun, 1);
    EXPECT_TRUE(changes.empty()) << "the body's result waits for the main executor";
    EXPECT_TRUE(store->isWorkspaceBusy());

    // Only this step delivers the result. Until then the flag stays up, although the body has
    // already run.
    fakes.runtime.runMainUntilIdle();
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_EQ(store->workspaceNotice(), "Saved.");
    // On success the flag falls before the result is applied, so the apply step already finds the
    // store free. A failure goes the other way round and sets its error first.
    EXPECT_EQ(changes, (std::vector<std::string>{"isWorkspaceBusy", "workspaceNotice"})) << "the flag is cleared first";
}

// Of three calls the second comes while the first still holds the flag and is dropped, not queued.
// The count is therefore 1 after two calls and 2 after the third.
TEST_F(OperationTest, ASecondGuardedCallWhileTheFirstRunsIsRefusedWithTheBusyWarningOnly) {
    startGuardedAction("first");
    store->setWorkspaceError("shown meanwhile");
    changes.clear();

    startGuardedAction("second");
    EXPECT_EQ(changes, std::vector<std::string>{"workspaceWarning"});
    EXPECT_EQ(store->workspaceWarning(), std::string("Velmo is still finishing another change. Try again in a moment."));
    EXPECT_EQ(store->workspaceError(), "shown meanwhile") << "the error is not cleared";
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);

    fakes.runtime.runUntilIdle();
    EXPECT_EQ(bodiesRun, 1);
    EXPECT_EQ(store->workspaceNotice(), "first");

    startGuardedAction("third");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(bodiesRun, 2) << "once the flag is clear the action runs again";
    EXPECT_EQ(store->workspaceNotice(), "third");
}

// The guard has to hold for each feature that changes the workspace, not only for calls made
// through the helper.
TEST_F(OperationTest, WorkRefusedWhileASyncRunsSaysSo) {
    const struct {
        const char* description;
        std::function<void(AppStore&)> action;
    } rows[] = {
        {"eject", [](AppStore& store) { store.ejectFromAllClients(); }},
        {"skill removal", [](AppStore& store) {
             ManagedSkill skill;
             skill.name = "review";
             store.removeSkill(skill);
         }},
        {"download", [](AppStore& store) { store.installMarketplaceSkill({.id = "docs", .name = "docs"}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The text is the same for each row, so a warning left from the row before would hide a
        // missing one.
        store->setWorkspaceWarning(std::nullopt);
        store->syncClaudeClient();
        ASSERT_TRUE(store->isWorkspaceBusy());
        // Taken after the sync has queued its own work, so a higher count later could only come
        // from the refused action.
        const auto jobs = fakes.runtime.pendingBackgroundJobCount();
        row.action(*store);
        EXPECT_EQ(store->workspaceWarning(), std::string("Velmo is still finishing another change. Try again in a moment."));
        EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), jobs) << "nothing else started";
        EXPECT_FALSE(store->isEjecting());
        // Lets the sync finish and drop the flag, so the next row can start a sync of its own.
        fakes.runtime.runUntilIdle();
    }
}

TEST_F(OperationTest, OfTwoOverlappingLoadsTheNewestRequestWinsWhicheverFinishesLast) {
    // Both loads are given the address of this one object, so it must outlive them. Sharing it is
    // what lets the store tell which request is newer.
    RequestGeneration generation;
    auto load = [&](std::vector<std::string> warnings) {
        AppStoreTesting::perform(
            *store, {.generation = &generation}, [warnings] { return warnings; },
            [this](std::vector<std::string> result) { store->setDiscoveryWarnings(std::move(result)); });
    };
    // firstToFinish is an index into the pending jobs, where 0 is the older load and 1 the newer.
    // With 1 the newer result is shown first and the older one, arriving afterwards, must be
    // dropped; with 0 the newer simply comes last.
    struct Case { const char* description; std::size_t firstToFinish; };
    for (const auto& row : {Case{"the older one finishes last", 1}, Case{"the newer one finishes last", 0}}) {
        SCOPED_TRACE(row.description);
        store->setDiscoveryWarnings({});
        load({"older"});
        load({"newer"});
        fakes.runtime.runBackgroundJob(row.firstToFinish);
        fakes.runtime.runMainUntilIdle();
        fakes.runtime.runBackgroundJob();
        fakes.runtime.runMainUntilIdle();
        EXPECT_EQ(store->discoveryWarnings(), std::vector<std::string>{"newer"});
    }
}

TEST_F(OperationTest, AFailureBecomesTheWorkspaceErrorAndChangesNothingElse) {
    struct Case {
        const char* description;
        std::function<WorkspaceOperationResult<int>()> body;
        std::string error;
    };
    // The lambdas that only throw state their return type, since it would otherwise be deduced as
    // void and not fit the std::function. The thrown 42 is no std::exception and has no message,
    // so a fixed text stands in for it.
    const Case cases[] = {
        {"a failed result", [] { return WorkspaceOperationResult<int>::failure("The workspace is locked."); },
         "The workspace is locked."},
        {"a thrown user-facing error", []() -> WorkspaceOperationResult<int> { throw UserFacingError("No Cursor configuration was found to import."); },
         "No Cursor configuration was found to import."},
        {"another thrown error", []() -> WorkspaceOperationResult<int> { throw std::runtime_error("disk full"); }, "disk full"},
        {"something thrown that is no error", []() -> WorkspaceOperationResult<int> { throw 42; },
         "The operation failed for an unknown reason."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        store->setWorkspaceError(std::nullopt);
        bool applied = false;
        AppStoreTesting::perform(*store, {.busy = AppStore::Field::isWorkspaceBusy}, row.body, [&](int) { applied = true; });
        fakes.runtime.runUntilIdle();
        EXPECT_EQ(store->workspaceError(), row.error);
        // The flag must fall however the body ends; if it stayed up, each later guarded action
        // would be refused.
        EXPECT_FALSE(store->isWorkspaceBusy());
        EXPECT_FALSE(applied);
    }
}

TEST_F(OperationTest, AFailureIsSetBeforeTheFlagFallsSoWatchersOfTheFlagSeeIt) {
    AppStoreTesting::perform(
        *store, {.busy = AppStore::Field::isWorkspaceBusy},
        [] { return WorkspaceOperationResult<int>::failure("The file is not JSON."); }, [](int) {});
    // Drops what the start of the operation changed, so that the list shows only how it ends.
    changes.clear();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(changes, (std::vector<std::string>{"workspaceError", "isWorkspaceBusy"}));
}

TEST_F(OperationTest, AFeatureMayTakeItsFailureElsewhere) {
    std::string taken;
    // With a handler given, the message goes to it and the workspace error stays empty.
    AppStoreTesting::perform(
        *store, {.onFailure = [&](const std::string& message) { taken = message; }},
        [] { return WorkspaceOperationResult<int>::failure("Live search unavailable."); }, [](int) {});
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(taken, "Live search unavailable.");
    EXPECT_FALSE(store->workspaceError());
}

TEST_F(OperationTest, ARefreshClearsOnlyTheErrorAndKeepsTheNotice) {
    store->setWorkspaceError("old");
    store->setWorkspaceNotice("Saved.");
    // Empty options mean no busy flag, only the error cleared, and utility priority. The checks
    // come before any job runs, because the clearing is part of the call itself.
    AppStoreTesting::perform(*store, {}, [] { return 1; }, [](int) {});
    EXPECT_FALSE(store->workspaceError());
    EXPECT_EQ(store->workspaceNotice(), "Saved.");
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
}

TEST_F(OperationTest, AResultArrivingAfterTheStoreIsGoneTouchesNothing) {
    bool applied = false;
    AppStoreTesting::perform(*store, {.busy = AppStore::Field::isWorkspaceBusy}, [] { return 1; }, [&](int) { applied = true; });
    // The store is destroyed while its job is still queued. The job runs afterwards and must find
    // that out before it applies a result or touches the flag.
    store.reset();
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(applied);
}

// Two writes of one document could each start from the same old content and lose an edit, so they
// run in turn. Other documents need not wait.
TEST_F(OperationTest, WritesOfOneDocumentRunOneAfterAnotherAndOtherDocumentsBeside) {
    std::vector<std::string> ran;
    auto write = [&](std::filesystem::path document, std::string name) {
        AppStoreTesting::perform(
            *store, {.document = document}, [&ran, name] {
                ran.push_back(name);
                return name;
            },
            [](std::string) {});
    };
    const auto profiles = fakes.home / ".corvane/profiles.json";
    const auto routing = fakes.home / ".corvane/routing.json";
    write(profiles, "first profile edit");
    write(profiles, "second profile edit");
    write(routing, "routing edit");
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 2u) << "the second profile edit waits for the first";

    // The pending jobs are the first profile edit at 0 and the routing edit at 1, as the second
    // profile edit is held back. Taking 1 first shows that routing does not wait for profiles.
    fakes.runtime.runBackgroundJob(1);
    fakes.runtime.runBackgroundJob(0);
    // The main executor has not been pumped here: the end of the first background job alone
    // releases the next write.
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "the first edit's end starts the second";
    fakes.runtime.runBackgroundJob(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"routing edit", "first profile edit", "second profile edit"}));
}

} // namespace
} // namespace velmo
