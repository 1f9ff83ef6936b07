// Several processes updating one document at the same moment must each find
// their own update in it afterwards: the document lock re-reads under an
// flock, so none of them writes back a copy that misses another's change.

#include "adapters/ClientSyncMetadataService.h"

#include "ManyProcesses.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

TEST(SharedDocumentsAcrossProcessesTest, EachProcessKeepsTheSyncsOfItsOwnClients) {
    testing::TemporaryDirectory root;
    ASSERT_TRUE(testing::updateFromManyProcesses([&](int process, int round) {
        const auto client = "Client " + std::to_string(process) + "." + std::to_string(round);
        ClientSyncMetadataService(root.path()).recordRestore(client, root / "missing.json", round);
    }));
    EXPECT_EQ(ClientSyncMetadataService(root.path()).load().size(),
              std::size_t(testing::processCount * testing::updatesPerProcess));
}

} // namespace
} // namespace velmo
