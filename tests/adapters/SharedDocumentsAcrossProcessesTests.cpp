// The application, the router and every launcher are separate processes
// that update the same workspace documents. Several processes updating one
// document at the same moment must each find their own update in it
// afterwards: the document lock re-reads under an flock, so none of them
// writes back a copy that misses another's change.

#include "adapters/ClientSyncMetadataService.h"
#include "mcp/ServerHealthSnapshotStore.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;

constexpr int processCount = 4;
constexpr int updatesPerProcess = 15;

// Runs `update(process, round)` in `processCount` forked processes that all
// start at once; true when every process finished every update.
bool updateFromManyProcesses(const std::function<void(int process, int round)>& update) {
    int start[2];
    if (::pipe(start) != 0) return false;
    std::vector<pid_t> children;
    for (int process = 0; process < processCount; ++process) {
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(start[1]);
            char ignored;
            // Blocks until the parent closes its end: every child goes at once.
            int status = ::read(start[0], &ignored, 1) == 0 ? 0 : 2;
            try {
                for (int round = 0; round < updatesPerProcess; ++round) update(process, round);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    bool allDone = true;
    for (const pid_t child : children) {
        int status = 0;
        allDone = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

struct SharedDocument {
    const char* description;
    std::function<void(const fs::path& root, int process, int round)> update;
    std::function<std::size_t(const fs::path& root)> entryCount;
};

std::vector<SharedDocument> sharedDocuments() {
    return {
        {"client-sync.json: each process records syncs of its own clients",
         [](const fs::path& root, int process, int round) {
             const auto client = "Client " + std::to_string(process) + "." + std::to_string(round);
             ClientSyncMetadataService(root).recordRestore(client, root / "missing.json", round);
         },
         [](const fs::path& root) { return ClientSyncMetadataService(root).load().size(); }},
        {"server-health.json: each process saves the health of its own servers",
         [](const fs::path& root, int, int round) {
             ServerHealthSnapshot snapshot;
             snapshot.health = HealthState::healthy;
             snapshot.startupMilliseconds = round;
             ServerHealthSnapshotStore(root).save(snapshot, UUID::generate());
         },
         [](const fs::path& root) { return ServerHealthSnapshotStore(root).load().size(); }},
    };
}

TEST(SharedDocumentsAcrossProcessesTest, EveryProcessKeepsItsUpdates) {
    for (const auto& document : sharedDocuments()) {
        SCOPED_TRACE(document.description);
        testing::TemporaryDirectory root;
        ASSERT_TRUE(updateFromManyProcesses(
            [&](int process, int round) { document.update(root.path(), process, round); }));
        EXPECT_EQ(document.entryCount(root.path()), std::size_t(processCount * updatesPerProcess));
    }
}

} // namespace
} // namespace velmo
