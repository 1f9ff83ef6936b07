/*
 * Runs the threaded store runtime on real threads and real time, first alone and then beneath an
 * AppStore, and ends with timer order on the hand-driven runtime. In the threaded tests the test's
 * own thread is the main thread, so results and timers run there only while the test pumps them
 * with runMainJobsUntil. That lets locals written by main jobs be read by the waiting predicates
 * without a lock. A test therefore starts its work, pumps until a result shows, and only then
 * checks what the background part recorded.
 */
#include "AppStoreTesting.h"
#include "TemporaryDirectory.h"

#include "platform/FileIO.h"
#include "store/ThreadedStoreRuntime.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Bounds each wait for something that is expected to happen; reaching it fails the ASSERT around
// the wait instead of hanging the test.
constexpr auto patience = 10s;

TEST(ThreadedStoreRuntime, RunsAJobAtEachPriorityInTheBackgroundAndItsResultOnTheMainThread) {
    ThreadedStoreRuntime runtime;
    const auto mainThread = std::this_thread::get_id();
    struct Outcome {
        std::thread::id backgroundThread;
        int niceness = 0;
        // Both flags start at the value the checks reject, so a job that never set them cannot
        // pass.
        bool backgroundWasMain = true;
        // Doubles as the done mark: it stays empty until the main job has run.
        std::optional<std::thread::id> resultThread;
        bool resultWasMain = false;
    };
    Outcome userInitiated, utility;
    auto start = [&runtime](TaskPriority priority, Outcome& outcome) {
        // Capturing `outcome` by reference refers to the caller's object, not to the parameter, so
        // it stays valid after `start` returns. The objects have to live until both main jobs are
        // done.
        runtime.runInBackground(priority, [&runtime, &outcome] {
            outcome.backgroundThread = std::this_thread::get_id();
            // On Linux the nice value belongs to the thread, so asking with the thread's id gives
            // the value of this worker and not that of the whole process.
            outcome.niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            outcome.backgroundWasMain = runtime.isOnMainExecutor();
            runtime.postToMain([&runtime, &outcome] {
                outcome.resultThread = std::this_thread::get_id();
                outcome.resultWasMain = runtime.isOnMainExecutor();
            });
        });
    };
    start(TaskPriority::userInitiated, userInitiated);
    start(TaskPriority::utility, utility);

    // Each background part writes its fields before it posts to main, so once both result threads
    // are set those fields are complete.
    ASSERT_TRUE(runtime.runMainJobsUntil([&] { return userInitiated.resultThread && utility.resultThread; }, patience));
    for (const auto* outcome : {&userInitiated, &utility}) {
        EXPECT_NE(outcome->backgroundThread, mainThread);
        EXPECT_FALSE(outcome->backgroundWasMain);
        EXPECT_EQ(outcome->resultThread, mainThread);
        EXPECT_TRUE(outcome->resultWasMain);
    }
    // A larger nice value means a smaller claim on the processor.
    EXPECT_GT(utility.niceness, userInitiated.niceness) << "utility work yields to what the user waits on";
}

TEST(ThreadedStoreRuntime, FiresATimerOnTheMainThreadAfterItsDelayUnlessCancelled) {
    ThreadedStoreRuntime runtime;
    // Taken before the timer is scheduled, so the measured span includes the whole delay and
    // cannot come out short.
    const auto started = runtime.monotonicNow();
    std::optional<std::chrono::steady_clock::duration> fired;
    bool cancelledFired = false;
    runtime.runOnMainAfter(50ms, [&] {
        EXPECT_TRUE(runtime.isOnMainExecutor());
        fired = runtime.monotonicNow() - started;
    });
    // Due at 10ms, well before the 50ms timer, so a cancel without effect would normally show by
    // the time the first wait ends.
    runtime.runOnMainAfter(10ms, [&] { cancelledFired = true; }).cancel();

    ASSERT_TRUE(runtime.runMainJobsUntil([&] { return fired.has_value(); }, patience));
    EXPECT_GE(*fired, 50ms);
    // The predicate never holds, so this just pumps for another 30ms to give a wrongly kept timer
    // one more chance. Its result says nothing and is dropped.
    runtime.runMainJobsUntil([] { return false; }, 30ms);
    EXPECT_FALSE(cancelledFired);
}

// A store on the threaded runtime, with fakes for its other ports.
class ThreadedStoreTest : public ::testing::Test {
protected:
    // Takes each port from the fakes except the runtime, which is the fixture's threaded one. A
    // port added to StoreEnvironment has to be passed on here as well.
    StoreEnvironment environment()
    {
        auto fake = fakes.environment();
        return StoreEnvironment{
            .home = fake.home,
            .workspaceRoot = fake.workspaceRoot,
            .systemRoot = fake.systemRoot,
            .processEnvironment = fake.processEnvironment,
            .runtime = runtime,
            .preferences = fake.preferences,
            .commands = fake.commands,
            .pasteboard = fake.pasteboard,
            .opener = fake.opener,
            .fileDialogs = fake.fileDialogs,
            .notifications = fake.notifications,
            .globalShortcuts = fake.globalShortcuts,
            .clientApplications = fake.clientApplications,
        };
    }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    // Declared last and so destroyed first, while the fakes and the temporary home still exist.
    // The stores are locals of the test bodies and go before all three.
    ThreadedStoreRuntime runtime;
};

TEST_F(ThreadedStoreTest, AStoreOperationComesBackOnTheMainThread) {
    AppStore store(environment());
    const auto mainThread = std::this_thread::get_id();
    bool changedOffMain = false;
    store.addObserver([&](AppStore::Field, AppStore::Revision) {
        // Compares thread ids instead of asking the runtime, and accumulates, so one change on
        // another thread is remembered even if later ones are right.
        changedOffMain |= std::this_thread::get_id() != mainThread;
    });
    std::thread::id bodyThread;
    AppStoreTesting::perform(
        store, {.busy = AppStore::Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated},
        [&bodyThread] {
            bodyThread = std::this_thread::get_id();
            return std::string("Saved.");
        },
        [&store](std::string notice) { store.setWorkspaceNotice(notice); });

    // The notice is made from the body's return value, so once it is there the body has run and
    // `bodyThread` is set.
    ASSERT_TRUE(runtime.runMainJobsUntil([&] { return store.workspaceNotice().has_value(); }, patience));
    EXPECT_NE(bodyThread, mainThread);
    EXPECT_FALSE(store.isWorkspaceBusy());
    EXPECT_FALSE(changedOffMain);
}

// Each edit reads the document, waits a little and writes it back plus one:
// without a lane per document, edits running side by side would lose each
// other's increment.
TEST_F(ThreadedStoreTest, QuickEditsOfOneDocumentNeverLoseEachOther) {
    AppStore store(environment());
    const auto document = fakes.home / ".corvane/counter.json";
    // The first edit needs a number to read, as std::stoi throws on empty text.
    FileIO::writeAtomically(document, "0");
    constexpr int edits = 24;
    int applied = 0;
    for (int edit = 0; edit < edits; ++edit) {
        AppStoreTesting::perform(
            store,
            {.priority = edit % 2 ? TaskPriority::utility : TaskPriority::userInitiated, .document = document},
            [document] {
                const int value = std::stoi(FileIO::read(document));
                // Widens the gap between read and write: two edits that both read 5 would both
                // write 6, and the final count would fall short of 24.
                std::this_thread::sleep_for(1ms);
                FileIO::writeAtomically(document, std::to_string(value + 1));
                return value + 1;
            },
            [&applied](int) { ++applied; });
    }
    // `applied` is a plain int because the result callbacks run on the main thread, the same one
    // that evaluates this predicate.
    ASSERT_TRUE(runtime.runMainJobsUntil([&] { return applied == edits; }, patience));
    EXPECT_EQ(FileIO::read(document), std::to_string(edits));
}

TEST(ManualStoreRuntime, FiresDueTimersInOrderAtTheirTimeAndNeverACancelledOne) {
    ManualStoreRuntime runtime;
    std::vector<std::pair<std::string, std::chrono::milliseconds>> fired;
    auto at = [&](std::string name) {
        // `name` is copied because the parameter is gone by the time the timer fires; the runtime
        // and the list outlive the timers' use of them.
        return [&runtime, &fired, name] {
            fired.emplace_back(name, std::chrono::duration_cast<std::chrono::milliseconds>(
                                         runtime.monotonicNow().time_since_epoch()));
        };
    };
    // Scheduled ahead of the 1000ms timer on purpose, so firing in the order of scheduling would
    // fail the comparison below.
    runtime.runOnMainAfter(5000ms, at("drift check"));
    runtime.runOnMainAfter(1000ms, at("first"));
    runtime.runOnMainAfter(3000ms, at("cancelled")).cancel();
    runtime.runOnMainAfter(9000ms, at("later"));
    // Four were scheduled and one cancelled; a cancelled timer leaves the count at once.
    EXPECT_EQ(runtime.pendingTimerCount(), 3u);

    // One step passes 1000ms and lands exactly on 5000ms, so a timer due at the very end of the
    // step has to fire too. Each callback must see its own due time: "first" records 1000ms, not
    // 5000ms.
    runtime.advance(5000ms);
    const std::vector<std::pair<std::string, std::chrono::milliseconds>> expected{{"first", 1000ms},
                                                                                  {"drift check", 5000ms}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(runtime.wallNow(), ManualStoreRuntime::defaultStart() + 5000ms);
    // Only "later", due at 9000ms, is left.
    EXPECT_EQ(runtime.pendingTimerCount(), 1u);
}

} // namespace
} // namespace velmo
