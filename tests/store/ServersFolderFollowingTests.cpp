// The server list follows servers/ as other processes change it: a burst
// of changes gives one look at the folder, which rebuilds the list unless
// only the store's own writes changed it; and the rebuilds keep their
// order with the store's own writes, so none puts back what a write changed.
#include "StoreTestFixture.h"

#include "store/InventoryLoadOrder.h"
#include "store/Preferences.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

CanonicalMCPServer definition(std::string name)
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "/usr/bin/true";
    server.enabled = true;
    return server;
}

std::string numbered(std::string_view stem, int index)
{
    return std::string(stem) + "-" + std::to_string(index);
}

class ServersFolderTest : public StoreTest {
protected:
    CanonicalWorkspaceService workspace{fakes.home / ".corvane", fakes.home};

    // Runs `change` in a process of its own, as a second store would.
    void inAnotherProcess(const std::function<void(const CanonicalWorkspaceService&)>& change)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                change(workspace);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    void rebuild()
    {
        store->refreshServerInventory();
        fakes.runtime.runUntilIdle();
    }

    // The watcher told of `count` changes; the settling wait passes.
    void noteChanges(int count)
    {
        for (int i = 0; i < count; ++i)
            store->noteServersFolderChanged();
        fakes.runtime.advance(AppStore::serversFolderSettling);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (const auto& row : store->servers())
            shown.push_back(row.name);
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    std::vector<std::string> storedNames() const
    {
        std::vector<std::string> stored;
        for (const auto& server : workspace.loadServers())
            stored.push_back(server.name);
        std::sort(stored.begin(), stored.end());
        return stored;
    }

    std::size_t serverChanges() const { return std::count(changes.begin(), changes.end(), "servers"); }
};

TEST_F(ServersFolderTest, ABurstOfChangesByAnotherProcessGivesOneLookAndTheWholeList)
{
    std::vector<CanonicalMCPServer> before;
    for (int i = 0; i < 21; ++i)
        before.push_back(definition(numbered("before", i)));
    workspace.saveServers(before);
    rebuild();
    ASSERT_EQ(store->servers().size(), 21u);

    inAnotherProcess([](const CanonicalWorkspaceService& other) {
        for (int i = 0; i < 25; ++i)
            other.saveServer(definition(numbered("added", i)));
        for (int i = 0; i < 10; ++i)
            other.removeServer(numbered("before", i));
    });
    changes.clear();
    for (int i = 0; i < 35; ++i)
        store->noteServersFolderChanged();
    EXPECT_EQ(fakes.runtime.pendingTimerCount(), 1u) << "one look for the burst";
    fakes.runtime.advance(AppStore::serversFolderSettling - std::chrono::milliseconds(1));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "the look waits for the burst to settle";
    fakes.runtime.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(store->servers().size(), 36u);
    EXPECT_EQ(names(), storedNames());
    EXPECT_EQ(serverChanges(), 1u);
}

// The refreshes of a start share one look at the folder; the discovery
// scan comes after them, and a change another process makes in between
// shows once the scan is in.
TEST_F(ServersFolderTest, AChangeBetweenStartAndTheDeferredScanIsNotLost)
{
    workspace.saveServers({definition("first")});
    fakes.preferences.setBool(PreferenceKeys::onboardingCompleted, true);
    store = std::make_unique<AppStore>(fakes.environment());
    store->start();
    EXPECT_FALSE(store->isDiscovering()) << "the scan begins after start() returns";
    fakes.runtime.runMainUntilIdle();
    ASSERT_TRUE(store->isDiscovering());
    // Every job but the scan, which was queued last, and what they lead to.
    const auto refreshes = fakes.runtime.pendingBackgroundJobCount() - 1;
    for (std::size_t job = 0; job < refreshes; ++job) {
        fakes.runtime.runBackgroundJob();
        fakes.runtime.runMainUntilIdle();
    }
    ASSERT_TRUE(store->isDiscovering());
    ASSERT_EQ(names(), std::vector<std::string>{"first"});
    EXPECT_EQ(store->workspaceSummary().serverCount, 1);

    inAnotherProcess([](const CanonicalWorkspaceService& other) { other.saveServer(definition("second")); });
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->isDiscovering());
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ServersFolderTest, OnlyAChangeAnotherProcessMadeIsReadAgain)
{
    workspace.saveServers({definition("first")});
    rebuild();
    // This process's own writes are the store's: its operations show them
    // themselves. A look reads the folder again only when some other
    // process wrote in between, and then reads everything.
    const struct {
        const char* description;
        std::vector<bool> writtenByOthers;
        bool readsAgain;
    } cases[] = {
        {"one own write", {false}, false},
        {"two own writes", {false, false}, false},
        {"another process's write", {true}, true},
        {"own, another's, own again", {false, true, false}, true},
    };
    int written = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        rebuild();
        const auto shown = names();
        for (const bool byOther : row.writtenByOthers) {
            const auto added = definition(numbered("written", ++written));
            if (byOther)
                inAnotherProcess([&added](const CanonicalWorkspaceService& other) { other.saveServer(added); });
            else
                workspace.saveServer(added);
        }
        noteChanges(row.writtenByOthers.size());
        fakes.runtime.runUntilIdle();
        EXPECT_EQ(names(), row.readsAgain ? storedNames() : shown);
    }
}

TEST_F(ServersFolderTest, EveryServerRemovedByAnotherProcessEmptiesTheList)
{
    workspace.saveServers({definition("alpha"), definition("beta"), definition("gamma")});
    rebuild();
    ASSERT_EQ(store->servers().size(), 3u);
    ASSERT_TRUE(store->selectedServerID());

    inAnotherProcess([](const CanonicalWorkspaceService& other) {
        for (const char* name : {"alpha", "beta", "gamma"})
            other.removeServer(name);
    });
    noteChanges(3);
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->servers().empty());
    EXPECT_FALSE(store->selectedServerID());
}

// A rebuild read the folder; then the user switches a server off, which
// the row shows at once and the servers' lane saves after the rebuild's
// read. The rebuild's result would switch the row back on: it is read
// again behind the save instead.
TEST_F(ServersFolderTest, ARebuildThatReadBeforeASwitchNeverPutsTheOldSwitchBack)
{
    const auto alpha = definition("alpha");
    workspace.saveServers({alpha});
    rebuild();

    std::vector<bool> shownActive;
    store->addObserver([&](AppStore::Field field, AppStore::Revision) {
        if (field == AppStore::Field::servers && !store->servers().empty())
            shownActive.push_back(store->servers().front().isActive);
    });
    store->refreshServerInventory();
    store->deactivateServer(alpha.id);
    fakes.runtime.runUntilIdle();

    EXPECT_EQ(shownActive, std::vector<bool>{false}) << "the switch shows once and stays";
    ASSERT_EQ(workspace.loadServers().size(), 1u);
    EXPECT_FALSE(workspace.loadServers().front().enabled);
}

// Loads (L), looks (K) and the store's writes (W) begin in the order of
// `steps`; a digit finishes the load or look begun in that place (1 the
// first) and takes the next outcome: apply (a), discard (d), reload (r).
TEST(InventoryLoadOrder, TheNewestReadWinsAndNoneFromBeforeAWrite)
{
    const struct {
        const char* description;
        std::string steps;
        std::string outcomes;
    } cases[] = {
        {"a load alone", "L1", "a"},
        {"two loads in order", "LL12", "aa"},
        {"an older load after a newer one", "LL21", "ad"},
        {"a write after a load", "LW1", "r"},
        {"a write before a load", "WL1", "a"},
        {"a load behind the write is on its way", "LWL12", "da"},
        {"a look behind the write may find nothing", "LWK1", "r"},
        {"a look after a load", "LK12", "aa"},
        {"a write after a look", "KW1", "r"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        InventoryLoadOrder order;
        std::vector<InventoryLoadOrder::Ticket> begun;
        std::string outcomes;
        for (const char step : row.steps) {
            if (step == 'L')
                begun.push_back(order.beginLoad());
            else if (step == 'K')
                begun.push_back(order.beginLook());
            else if (step == 'W')
                order.noteWrite();
            else
                outcomes.push_back("adr"[static_cast<int>(order.finish(begun.at(step - '1')))]);
        }
        EXPECT_EQ(outcomes, row.outcomes);
    }
}

} // namespace
} // namespace velmo
