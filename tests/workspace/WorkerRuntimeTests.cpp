#include "workspace/WorkerRuntime.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

TEST(WorkerRuntimeTest, AnswersTheInstalledCopyOnceRecordedElseThisProgram) {
    const std::string thisProgram = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), thisProgram);

    WorkerRuntime::recordInstalledWorker(std::filesystem::path("/home/me/.corvane/bin/velmo-worker"));
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), "/home/me/.corvane/bin/velmo-worker");

    // A failed refresh forgets the copy, so entries point at this program again.
    WorkerRuntime::recordInstalledWorker(std::nullopt);
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), thisProgram);
}

// Before its copy is installed, or when installing failed, the windowed
// program hands entries the worker shipped with it, never itself.
TEST(WorkerRuntimeTest, WithoutAnInstalledCopyEntriesStartTheShippedWorker) {
    testing::TemporaryDirectory dir;
    const auto executable = [](const fs::path& path) {
        testing::writeFile(path, "#!/bin/sh\nexit 0\n");
        fs::permissions(path, fs::perms::owner_all);
    };
    executable(dir / "build/velmo");
    executable(dir / "build/velmo-worker");
    executable(dir / "prefix/bin/velmo");
    executable(dir / "prefix/libexec/velmo-worker");
    executable(dir / "alone/velmo");
    struct Case {
        fs::path running;
        fs::path started;
    };
    for (const Case& c : {Case{dir / "build/velmo", dir / "build/velmo-worker"},
                          Case{dir / "prefix/bin/velmo", dir / "prefix/libexec/velmo-worker"},
                          Case{dir / "build/velmo-worker", dir / "build/velmo-worker"},
                          Case{dir / "alone/velmo", dir / "alone/velmo"}}) {
        SCOPED_TRACE(c.running);
        EXPECT_EQ(WorkerRuntime::uninstalledWorker(c.running), c.started);
    }
}

} // namespace
} // namespace velmo
