/*
 * Scans a fake home folder holding one client file and checks what the store publishes about it.
 * refreshDiscovery only queues the scan on the manual runtime, so a test can look at the state in
 * between before runUntilIdle carries out the scan and the audit that follows it.
 */
#include "StoreTestFixture.h"

#include "platform/Paths.h"

namespace velmo {
namespace {

class DiscoveryTest : public StoreTest {
protected:
    DiscoveryTest()
    {
        // The file must exist before a scan is queued. It names two servers, and the router's own
        // entry counts as unique but is not shown, so the first visible row is the other one.
        testing::writeFile(Paths::cursorConfiguration(fakes.home),
                           R"({"mcpServers": {"filesystem": {"command": "npx", "args": ["-y", "server-filesystem"]},)"
                           R"( "velmo-router": {"command": "/opt/velmo-worker", "args": ["--router"]}}})");
    }
};

TEST_F(DiscoveryTest, ScansAtUserInitiatedPriorityAndPublishesWhatItFound) {
    store->setDiscoveryError("old failure");
    store->setWorkspaceError("unrelated failure");
    store->refreshDiscovery();
    EXPECT_TRUE(store->isDiscovering());
    EXPECT_FALSE(store->discoveryError());
    EXPECT_EQ(store->workspaceError(), "unrelated failure") << "the scan leaves the workspace error alone";
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});

    // The clock moves while the job still waits, so the recorded date has to be the time the scan
    // ran and not the time it was asked for.
    fakes.runtime.advance(std::chrono::seconds(3));
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->isDiscovering());
    ASSERT_FALSE(store->discoveredServers().empty());
    EXPECT_EQ(store->servers(), store->discoveredServers());
    EXPECT_EQ(store->lastDiscoveryDate(), ManualStoreRuntime::defaultStart() + std::chrono::seconds(3));
    const auto visible = store->visibleServers();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(store->selectedServerID(), visible.front().id());
    EXPECT_EQ(visible.front().name, "filesystem");
    EXPECT_FALSE(store->clients().empty());

    ASSERT_EQ(store->activity().size(), 2u) << "the scan, then the first report of the audit that follows it";
    // The newest entry comes first, and rfind from position 0 is a prefix test, leaving the rest
    // of the title open.
    EXPECT_EQ(store->activity().front().title.rfind("Security audit", 0), 0u);
    const auto& event = store->activity().back();
    const auto& summary = store->discoverySummary();
    EXPECT_EQ(event.title, "Local MCP sources scanned");
    ASSERT_EQ(summary.installedClients, 1);
    ASSERT_EQ(summary.uniqueServers, 2);
    EXPECT_EQ(event.detail, "1 clients \xC2\xB7 2 unique servers") << "the nouns stay plural for one";
    EXPECT_EQ(event.symbol, "magnifyingglass.circle.fill");
}

TEST_F(DiscoveryTest, ARefreshDuringAScanStartsNothing) {
    store->refreshDiscovery();
    // The text serves as a marker: a refresh that really starts clears the error, so its survival
    // shows that the second call returned early.
    store->setDiscoveryError("shown meanwhile");
    store->refreshDiscovery();
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    EXPECT_EQ(store->discoveryError(), "shown meanwhile");
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->activity().size(), 2u) << "one scan and its audit";
}

TEST_F(DiscoveryTest, WithoutVisibleRowsNothingStaysSelected) {
    std::filesystem::remove(Paths::cursorConfiguration(fakes.home));
    // A fresh id matches no row, so the scan itself has to drop the selection.
    store->setSelectedServerID(UUID::generate());
    store->refreshDiscovery();
    fakes.runtime.runUntilIdle();
    EXPECT_TRUE(store->visibleServers().empty());
    EXPECT_FALSE(store->selectedServerID());
}

} // namespace
} // namespace velmo
