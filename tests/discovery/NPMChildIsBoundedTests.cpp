// The one child process discovery starts, "npm root --global", must never
// hold discovery up or outlive it: an npm that hangs is stopped with its
// whole process group and reaped, and one that writes a lot to standard
// error still gets its answer read.

#include "FakeLinuxMachine.h"
#include "discovery/MCPDiscoveryService.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::FakeLinuxMachine;

// True once the process is gone or only a zombie waiting for its new
// parent; gives the signal a moment to be delivered, then answers.
bool hasStopped(pid_t pid) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) return true;
        const std::size_t afterName = line.rfind(')');
        if (afterName != std::string::npos && afterName + 2 < line.size() && line[afterName + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(NPMRootQuery, AnNPMThatNeverExitsIsStoppedWithItsChildrenAndReaped) {
    const FakeLinuxMachine machine;
    const fs::path npm = machine.bin / "npm";
    const fs::path npmPID = machine.folder / "npm.pid";
    const fs::path helperPID = machine.folder / "helper.pid";
    const fs::path finished = machine.folder / "finished";
    // Full paths: the child's PATH holds only the test's own bin folder.
    machine.writeExecutable(npm, "#!/bin/sh\n"
                                 "/bin/sleep 60 &\n"
                                 "echo $! > '" + helperPID.string() + "'\n"
                                 "echo $$ > '" + npmPID.string() + "'\n"
                                 "/bin/sleep 60\n"
                                 "echo done > '" + finished.string() + "'\n");
    auto discovery = machine.service();
    discovery.npmTimeout = std::chrono::milliseconds(1500);

    EXPECT_EQ(discovery.npmGlobalRoot(npm), std::nullopt);

    ASSERT_TRUE(fs::exists(npmPID)) << "the fake npm never ran";
    EXPECT_FALSE(fs::exists(finished)) << "npm ran to its end: the time limit was never tested";
    const pid_t child = std::stoi(testing::readFile(npmPID));
    EXPECT_EQ(::kill(child, 0), -1) << "npm itself must be reaped, not left a zombie";
    EXPECT_EQ(errno, ESRCH);
    ASSERT_TRUE(fs::exists(helperPID));
    EXPECT_TRUE(hasStopped(std::stoi(testing::readFile(helperPID))))
        << "a process npm started must be stopped with it";
}

TEST(NPMRootQuery, MuchOutputOnStandardErrorDoesNotStopTheAnswer) {
    const FakeLinuxMachine machine;
    const fs::path root = machine.folder / "prefix/lib/node_modules";
    fs::create_directories(root);
    const fs::path npm = machine.bin / "npm";
    // Four megabytes of warnings first: far more than a pipe holds.
    machine.writeExecutable(npm, "#!/bin/sh\n"
                                 "/usr/bin/head -c 4194304 /dev/zero >&2\n"
                                 "printf '%s\\n' '" + root.string() + "'\n");
    auto discovery = machine.service();
    discovery.npmTimeout = std::chrono::seconds(30);

    EXPECT_EQ(discovery.npmGlobalRoot(npm), root);
}

TEST(NPMRootQuery, ItsAnswerIsTrimmedAndMustBeAFolderThatExists) {
    const FakeLinuxMachine machine;
    const fs::path root = machine.folder / "prefix/lib/node_modules";
    fs::create_directories(root);
    struct Row {
        std::string description;
        std::string script;
        std::optional<fs::path> expected;
    };
    const std::vector<Row> rows = {
        {"spaces and line breaks around the path", "printf '  %s\\r\\n\\n' '" + root.string() + "'\n", root},
        {"a trailing slash", "printf '%s/\\n' '" + root.string() + "'\n", root},
        {"a non-zero status with a good path", "printf '%s\\n' '" + root.string() + "'\nexit 3\n", std::nullopt},
        {"a path that does not exist", "printf '%s\\n' '" + (root / "gone").string() + "'\n", std::nullopt},
        {"text that is not UTF-8", "printf '\\377\\n'\n", std::nullopt},
        {"nothing at all", "exit 0\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        machine.writeExecutable(machine.bin / "npm", "#!/bin/sh\n" + row.script);
        EXPECT_EQ(machine.service().npmGlobalRoot(machine.bin / "npm"), row.expected);
    }
}

} // namespace
} // namespace velmo
