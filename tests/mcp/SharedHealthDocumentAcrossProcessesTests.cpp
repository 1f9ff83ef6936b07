// Several processes saving server health at the same moment must each find
// their own snapshot in server-health.json afterwards: the document lock
// re-reads under an flock, so none of them writes back a stale copy.

#include "mcp/ServerHealthSnapshotStore.h"

#include "ManyProcesses.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(SharedDocumentsAcrossProcessesTest, EachProcessKeepsTheHealthOfItsOwnServers) {
    testing::TemporaryDirectory root;
    ASSERT_TRUE(testing::updateFromManyProcesses([&](int, int round) {
        ServerHealthSnapshot snapshot;
        snapshot.health = HealthState::healthy;
        snapshot.startupMilliseconds = round;
        ServerHealthSnapshotStore(root.path()).save(snapshot, UUID::generate());
    }));
    EXPECT_EQ(ServerHealthSnapshotStore(root.path()).load().size(),
              std::size_t(testing::processCount * testing::updatesPerProcess));
}

} // namespace
} // namespace velmo
