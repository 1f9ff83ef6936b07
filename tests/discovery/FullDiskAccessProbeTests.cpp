/*
 * Checks how the probe finds the installed clients whose configuration files the system refuses to
 * open, and how it hands a folder to the desktop's opener. Client descriptors are built over a
 * temporary folder, so presence depends on real folders, while reads go to a recording fake or to
 * the real reader. The fake sets the exact error for each path and shows which files were tried;
 * the real reader then meets a file without permission bits, in a child process when the tests run
 * as root. The last test puts a script in the place of xdg-open and reads back its arguments.
 */
#include "FakeLinuxMachine.h"
#include "discovery/FullDiskAccessProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Descriptor = MCPDiscoveryService::ClientDescriptor;

// Reads nothing from disk: each path fails with the error it is given, or
// succeeds; every read is recorded.
struct FakeReader {
    // The values are errno numbers, which reader() throws in the generic category.
    std::map<fs::path, int> failures;
    std::vector<fs::path> reads;

    // The returned function keeps a pointer to this object, so the FakeReader must outlive it.
    FullDiskAccessProbe::FileReader reader() {
        return [this](const fs::path& file) {
            // Recorded before the lookup, so that a read that fails is in the list as well.
            reads.push_back(file);
            const auto failure = failures.find(file);
            if (failure != failures.end()) throw std::system_error(failure->second, std::generic_category());
        };
    }
};

// A present client points at the one folder the constructor creates; an absent one names only
// paths that do not exist.
struct ProbeMachine {
    testing::TemporaryDirectory folder;
    // Initialised from folder, so it has to stay declared after it.
    fs::path installed = folder / "opt/Client";

    ProbeMachine() { fs::create_directories(installed); }

    Descriptor client(const std::string& name, bool present, std::vector<fs::path> files) const {
        Descriptor descriptor;
        descriptor.name = name;
        // The first path never exists, so a present client is found only if the probe goes on to
        // the second.
        descriptor.applicationPaths = {folder / "missing-app", present ? installed : folder / "also-missing"};
        descriptor.configurationPaths = std::move(files);
        return descriptor;
    }
};

TEST(FullDiskAccessProbe, ReportsInstalledClientsWithARefusedFileOnceInOrder) {
    const ProbeMachine machine;
    FakeReader disk;
    disk.failures = {{"/c/refused.json", EACCES},      {"/a/second.json", EPERM}, {"/a/third.json", EACCES},
                     {"/n/refused.json", EACCES},      {"/m/missing.json", ENOENT},
                     {"/d/folder.json", EISDIR},       {"/e/broken.json", EIO}};
    const std::vector<Descriptor> descriptors = {
        machine.client("Not Installed", false, {"/n/refused.json"}),
        machine.client("Antigravity", true, {"/a/first.json", "/a/second.json", "/a/third.json"}),
        machine.client("Missing File", true, {"/m/missing.json"}),
        machine.client("Other Errors", true, {"/d/folder.json", "/e/broken.json"}),
        machine.client("Readable", true, {"/r/fine.json"}),
        machine.client("Cursor", true, {"/c/refused.json"}),
    };
    // Antigravity's first file reads, its second fails with EPERM, and that is enough to report
    // it. ENOENT, EISDIR and EIO are not refusals: the walk goes on after them, which is why both
    // files of "Other Errors" are in the list of reads below.
    EXPECT_EQ(FullDiskAccessProbe::blockedClients(descriptors, disk.reader()),
              (std::vector<std::string>{"Antigravity", "Cursor"}));
    // The absent client's file is never touched; Antigravity's third is not read.
    EXPECT_EQ(disk.reads, (std::vector<fs::path>{"/a/first.json", "/a/second.json", "/m/missing.json",
                                                 "/d/folder.json", "/e/broken.json", "/r/fine.json",
                                                 "/c/refused.json"}));
}

TEST(FullDiskAccessProbe, NoApplicationPresentGivesNothing) {
    const ProbeMachine machine;
    FakeReader disk;
    disk.failures = {{"/x.json", EACCES}};
    EXPECT_TRUE(FullDiskAccessProbe::blockedClients({machine.client("A", false, {"/x.json"})}, disk.reader()).empty());
    EXPECT_TRUE(disk.reads.empty());
}

TEST(FullDiskAccessProbe, PermissionErrorsThroughAnyDepthOfNesting) {
    // Builds an exception with the system error at the given depth: 0 is the error itself, 1 wraps
    // it in a runtime_error, 2 wraps that in a logic_error.
    const auto nested = [](int code, int depth) -> std::exception_ptr {
        try {
            try {
                throw std::system_error(code, std::generic_category());
            } catch (...) {
                if (depth == 0) throw;
                try {
                    // Has to be thrown inside the handler, since throw_with_nested stores the
                    // exception being handled at that moment.
                    std::throw_with_nested(std::runtime_error("reading the client file"));
                } catch (...) {
                    if (depth == 1) throw;
                    std::throw_with_nested(std::logic_error("probe"));
                }
            }
        } catch (...) {
            return std::current_exception();
        }
        // Not reached, as the inner block throws for each depth; it only gives the lambda a return
        // on this path.
        return {};
    };
    struct Row {
        std::string description;
        int code;
        int depth;
        bool permission;
    };
    const std::vector<Row> rows = {
        {"access denied", EACCES, 0, true},      {"not permitted", EPERM, 0, true},
        {"nested once", EPERM, 1, true},         {"nested twice", EACCES, 2, true},
        {"no such file", ENOENT, 0, false},      {"nested other error", EIO, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        try {
            std::rethrow_exception(nested(row.code, row.depth));
        } catch (const std::exception& error) {
            EXPECT_EQ(FullDiskAccessProbe::isPermissionError(error), row.permission);
        }
    }
    // The message text does not count, only an error code does.
    EXPECT_FALSE(FullDiskAccessProbe::isPermissionError(std::runtime_error("Permission denied")));
    EXPECT_TRUE(FullDiskAccessProbe::isPermissionError(std::make_error_code(std::errc::operation_not_permitted)));
    // The same number in another category is something else.
    EXPECT_FALSE(FullDiskAccessProbe::isPermissionError(std::error_code(EACCES, std::iostream_category())));
}

TEST(FullDiskAccessProbe, TheRealReaderTellsAPermissionErrorFromTheOthers) {
    const ProbeMachine machine;
    const fs::path readable = machine.folder / "readable.json";
    testing::writeFile(readable, "{}");
    EXPECT_NO_THROW(FullDiskAccessProbe::readWholeFile(readable));
    // A missing file, a folder and a readable file in turn: none of them is a refusal, so the
    // result is empty.
    EXPECT_EQ(FullDiskAccessProbe::refusedConfiguration(
                  machine.client("C", true, {machine.folder / "missing.json", machine.folder.path(), readable})),
              std::nullopt);

    const fs::path missing = machine.folder / "missing.json";
    const fs::path locked = machine.folder / "locked.json";
    testing::writeFile(locked, "{}");
    fs::permissions(locked, fs::perms::none);
    // The missing file comes before the locked one, so the probe must pass over it and still name
    // the locked file.
    const auto probe = [&] {
        return FullDiskAccessProbe::refusedConfiguration(machine.client("C", true, {missing, locked})) == locked &&
               FullDiskAccessProbe::blockedClients({machine.client("C", true, {locked})}) ==
                   std::vector<std::string>{"C"};
    };
    // An ordinary user is refused by the empty permission bits even as the file's owner, so no
    // child is needed.
    if (::geteuid() != 0) {
        EXPECT_TRUE(probe());
        return;
    }
    // The superuser reads every file: probe in a child without the
    // capabilities that override file permissions.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone, because a failed expectation here would be
    // lost to the parent. It leaves with _exit, which runs no destructors, so the temporary folder
    // is left to the parent.
    if (child == 0) {
        // A pid of 0 means the calling thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the interface takes two of these structures; all zeros clear the effective,
        // permitted and inheritable sets.
        __user_cap_data_struct none[2]{};
        const bool dropped = ::syscall(SYS_capset, &header, none) == 0;
        ::_exit(dropped && probe() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 needs both the dropped capabilities and a true probe; a child ended by a signal
    // fails the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FullDiskAccessProbe, OpenSettingsHandsTheFolderToXDGOpenAsOneArgument) {
    testing::TemporaryDirectory folder;
    const fs::path record = folder / "arguments";
    const fs::path opener = folder / "bin/xdg-open";
    // Writes one line for each argument, so a path split in two would show as two lines.
    testing::writeFile(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.string() +
                                   "'; done\n");
    fs::permissions(opener, fs::perms::owner_all);
    // A shell that read this name as code would split it at the spaces and the semicolon and run
    // the part in brackets.
    const fs::path target = folder / "a folder; $(touch injected)";
    fs::create_directories(target);

    FullDiskAccessProbe::openSettings(target, {{"PATH", (folder / "bin").string()}});
    // Read straight after the call, so the check relies on the opener having finished by then.
    EXPECT_EQ(testing::readFile(record), target.string() + "\n");
    EXPECT_FALSE(fs::exists(folder / "injected"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));

    // No opener at all: nothing happens and nothing fails.
    EXPECT_NO_THROW(FullDiskAccessProbe::openSettings(target, {{"PATH", (folder / "empty").string()}}));
}

} // namespace
} // namespace velmo
