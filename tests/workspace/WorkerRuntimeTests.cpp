#include "workspace/WorkerRuntime.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(WorkerRuntimeTest, AnswersTheInstalledCopyOnceRecordedElseThisProgram) {
    const std::string thisProgram = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), thisProgram);

    WorkerRuntime::recordInstalledWorker(std::filesystem::path("/home/me/.corvane/bin/velmo-worker"));
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), "/home/me/.corvane/bin/velmo-worker");

    // A failed refresh forgets the copy, so entries point at this program again.
    WorkerRuntime::recordInstalledWorker(std::nullopt);
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), thisProgram);
}

} // namespace
} // namespace velmo
