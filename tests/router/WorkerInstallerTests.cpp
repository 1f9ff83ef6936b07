/*
 * Exercises the installer that copies the shipped worker into a private folder and the lookups
 * around it. ensureInstalled returns the path of a usable copy or nothing; a record beside the
 * copy lets it tell whether either file changed, and the health and signature checks can be
 * replaced by a test. Shell scripts stand for the worker: their exit codes decide health and their
 * bytes decide whether a copy is current. Most tests work on an Installation, whose source and
 * target lie in one temporary directory.
 */
#include "router/WorkerInstaller.h"

#include "platform/Digest.h"
#include "platform/UUID.h"
#include "router/WorkerInstallRecord.h"
#include "workspace/WorkerRuntime.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::TemporaryDirectory;

void writeScript(const fs::path& path, const std::string& body) {
    testing::writeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

// The directory must stay declared before source, whose initial value is built from it. The
// constructor writes a healthy worker but installs nothing, so a test can change the installer
// before its first ensureInstalled.
struct Installation {
    TemporaryDirectory dir;
    fs::path source = dir / "shipped/velmo-worker";
    WorkerInstaller installer;

    Installation() {
        writeScript(source, "exit 0");
        installer.sourceURL = source;
        installer.directoryURL = dir / "home/.corvane/bin";
    }
    fs::path target() const { return installer.directoryURL / "velmo-worker"; }
};

// Tells a replaced file from an untouched one even when the bytes are equal: a new file put in the
// old one's place has another inode number, while a copy left alone keeps its own.
ino_t inodeOf(const fs::path& path) {
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(WorkerInstaller, InstallsOnceAndReplacesWhenTheShippedWorkerChanges) {
    Installation setup;
    auto installed = setup.installer.ensureInstalled();
    ASSERT_EQ(installed, setup.target());
    struct stat info{};
    ::stat(setup.target().c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ::stat(setup.installer.directoryURL.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const ino_t first = inodeOf(setup.target());
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    EXPECT_EQ(inodeOf(setup.target()), first) << "a current copy is left alone";

    // Exit code 70 also passes the default health check, so this changed worker is accepted and
    // replaces the copy.
    writeScript(setup.source, "exit 70");
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    EXPECT_NE(inodeOf(setup.target()), first);
    EXPECT_TRUE(WorkerInstaller::filesMatch(setup.source, setup.target()));
    for (const auto& entry : fs::directory_iterator(setup.installer.directoryURL)) {
        EXPECT_TRUE(entry.path().filename() == "velmo-worker" || entry.path().filename() == "velmo-worker.install")
            << entry.path() << ": no staged copy is left";
    }
}

// What a start costs once the copy is in place: nothing is read while the
// record describes both files, one file when only it changed.
TEST(WorkerInstaller, TheRecordSparesTheReadsOfFilesThatDidNotChange) {
    Installation setup;
    int healthChecks = 0;
    // Counts its calls and accepts each candidate, as the count is above zero once raised. The
    // count then shows which starts installed something: 1 after the first copy, 2 after the
    // replacement further down.
    setup.installer.healthCheck = [&](const fs::path&) { return ++healthChecks > 0; };
    ASSERT_EQ(setup.installer.ensureInstalled(), setup.target());
    auto record = WorkerInstallRecord::load(setup.target());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->describes(setup.source, setup.target()));
    EXPECT_EQ(record->digest, Digest::sha256Hex(testing::readFile(setup.source)));

    // The same bytes written again (a rebuild that changed nothing): the
    // source is read once, the copy stays and the record follows.
    const ino_t first = inodeOf(setup.target());
    writeScript(setup.source, "exit 0");
    // Equal bytes are not enough for the record to describe a file: writing the source again
    // already makes it stale.
    EXPECT_FALSE(record->describes(setup.source, setup.target()));
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    EXPECT_EQ(inodeOf(setup.target()), first);
    EXPECT_EQ(healthChecks, 1) << "a current copy is not checked again";
    record = WorkerInstallRecord::load(setup.target());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->describes(setup.source, setup.target()));

    // A copy changed behind the record's back, with its size kept: it is
    // read, found different and replaced.
    writeScript(setup.target(), "exit 9");
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    EXPECT_TRUE(WorkerInstaller::filesMatch(setup.source, setup.target()));
    EXPECT_EQ(healthChecks, 2);

    // A damaged record costs a read of both files, nothing more.
    testing::writeFile(WorkerInstallRecord::pathFor(setup.target()), "{");
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    EXPECT_EQ(healthChecks, 2);
    // The unreadable record was replaced by one that loads, so the next start can rely on it
    // again.
    EXPECT_TRUE(WorkerInstallRecord::load(setup.target()));
}

TEST(WorkerInstaller, AStartRemovesOnlyTheStagedCopiesACrashLeft) {
    Installation setup;
    ASSERT_TRUE(setup.installer.ensureInstalled());
    const fs::path folder = setup.installer.directoryURL;
    // Two hours is old enough to count as left behind; a file written just now is not.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // A file is swept only when all three hold: the name starts with ".installing-", a UUID
    // follows, and the file is old. The last two rows are old but each fails on the name.
    struct Case { std::string name; bool old; bool swept; };
    const std::vector<Case> cases{
        {".installing-" + UUID::generate().text(), true, true},
        {".installing-" + UUID::generate().text(), false, false}, // another installation's, in progress
        {".installing-not-a-uuid", true, false},
        {"installing-" + UUID::generate().text(), true, false},
    };
    for (const Case& c : cases) {
        testing::writeFile(folder / c.name, "partial");
        if (c.old) fs::last_write_time(folder / c.name, longAgo);
    }
    // The copy is already current here, so the sweep does not depend on anything being installed.
    EXPECT_EQ(setup.installer.ensureInstalled(), setup.target());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(folder / c.name), !c.swept);
    }
    EXPECT_TRUE(fs::exists(WorkerInstallRecord::pathFor(setup.target())));
}

TEST(WorkerInstaller, TheWorkerLiesBesideTheProgramOrInTheLibexecFolderOfItsPrefix) {
    TemporaryDirectory dir;
    writeScript(dir / "build/velmo-worker", "exit 0");
    writeScript(dir / "prefix/libexec/velmo-worker", "exit 0");
    testing::writeFile(dir / "plain/velmo-worker", "not executable");
    struct Case { fs::path executable; std::optional<fs::path> worker; };
    // For prefix/bin/velmo the worker is found at prefix/libexec. The file in plain has the right
    // name and place but no execute permission, so it does not count.
    for (const Case& c : {Case{dir / "build/velmo", dir / "build/velmo-worker"},
                          Case{dir / "prefix/bin/velmo", dir / "prefix/libexec/velmo-worker"},
                          Case{dir / "plain/velmo", std::nullopt}, Case{dir / "elsewhere/velmo", std::nullopt}}) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(WorkerRuntime::workerBeside(c.executable), c.worker);
    }
    // This test program has no worker beside it: nothing is installed from
    // the running program itself.
    EXPECT_EQ(WorkerInstaller().sourceURL, std::nullopt);
}

TEST(WorkerInstaller, AFailedCandidateKeepsTheOldCopy) {
    Installation setup;
    ASSERT_TRUE(setup.installer.ensureInstalled());
    const std::string old = testing::readFile(setup.target());
    // Exit code 1 fails the health check, so the candidate never takes the old copy's place.
    writeScript(setup.source, "exit 1");
    EXPECT_FALSE(setup.installer.ensureInstalled());
    EXPECT_EQ(testing::readFile(setup.target()), old);

    // The source gets the installed copy's bytes back below, so only this check can be the reason
    // that nothing is returned.
    setup.installer.signatureCheck = [](const fs::path&, const fs::path&) { return false; };
    writeScript(setup.source, "exit 0");
    EXPECT_FALSE(setup.installer.ensureInstalled());
    EXPECT_EQ(testing::readFile(setup.target()), old);
}

// When the check refuses a copy that already equals the source, ensureInstalled returns nothing
// and leaves the file alone; copying the same bytes again would not change them.
TEST(WorkerInstaller, ACurrentCopyThatFailsItsCheckIsNotInstalledAgain) {
    Installation setup;
    ASSERT_TRUE(setup.installer.ensureInstalled());
    const ino_t first = inodeOf(setup.target());
    setup.installer.signatureCheck = [](const fs::path&, const fs::path&) { return false; };
    EXPECT_FALSE(setup.installer.ensureInstalled());
    EXPECT_EQ(inodeOf(setup.target()), first);
}

TEST(WorkerInstaller, HealthMeansTheRouterExitsCleanlyOrCannotLoad) {
    TemporaryDirectory dir;
    struct Case { const char* script; bool healthy; };
    // The first script exits with 9 unless its first argument is --router, which proves that the
    // argument is passed. The last one reads a line first and would hang if its input stayed open
    // and silent.
    for (const Case& c : {Case{"[ \"$1\" = --router ] && exit 0; exit 9", true}, Case{"exit 70", true},
                          Case{"exit 1", false}, Case{"read line; exit 0", true}}) {
        SCOPED_TRACE(c.script);
        writeScript(dir / "candidate", c.script);
        EXPECT_EQ(WorkerInstaller::defaultHealthCheck(dir / "candidate"), c.healthy);
    }
    EXPECT_FALSE(WorkerInstaller::defaultHealthCheck(dir / "missing"));
}

TEST(WorkerInstaller, TheCopyMustBeAPrivateRegularFileEqualToTheSource) {
    TemporaryDirectory dir;
    fs::create_directories(dir / "bin");
    ::chmod((dir / "bin").c_str(), 0700);
    writeScript(dir / "source", "exit 0");
    writeScript(dir / "bin/worker", "exit 0");
    // The pair passes as it stands, so each refusal below comes from the one thing changed before
    // it.
    EXPECT_TRUE(WorkerInstaller::defaultSignatureCheck(dir / "source", dir / "bin/worker"));

    ::chmod((dir / "bin/worker").c_str(), 0775);
    EXPECT_FALSE(WorkerInstaller::defaultSignatureCheck(dir / "source", dir / "bin/worker")) << "group-writable";
    ::chmod((dir / "bin/worker").c_str(), 0755);

    fs::create_symlink(dir / "source", dir / "bin/link");
    // The link leads to the source itself, so its bytes match; it is refused for being a link.
    EXPECT_FALSE(WorkerInstaller::defaultSignatureCheck(dir / "source", dir / "bin/link")) << "a link";

    writeScript(dir / "bin/other", "exit 1");
    // "exit 1" and "exit 0" have the same length, so comparing sizes would not tell these files
    // apart.
    EXPECT_FALSE(WorkerInstaller::defaultSignatureCheck(dir / "source", dir / "bin/other")) << "same length, other bytes";

    ::chmod((dir / "bin").c_str(), 0755);
    // The worker has its accepted mode and bytes again; only the folder's mode, now 0755 instead
    // of 0700, is left to refuse.
    EXPECT_FALSE(WorkerInstaller::defaultSignatureCheck(dir / "source", dir / "bin/worker")) << "folder open to others";
    EXPECT_FALSE(WorkerInstaller::filesMatch(dir / "source", dir / "missing"));
}

TEST(WorkerRuntime, EntriesUseTheInstalledCopyOnceRecorded) {
    Installation setup;
    setup.installer.refreshWorkerRuntime();
    EXPECT_EQ(WorkerRuntime::launcherExecutablePath(), setup.target().string());
    // The launcher path is read through a static call and so belongs to the process, not to this
    // installer. Refreshing without a source also drops the path into a temporary directory that
    // is about to go.
    setup.installer.sourceURL.reset();
    setup.installer.refreshWorkerRuntime();
    EXPECT_NE(WorkerRuntime::launcherExecutablePath(), setup.target().string()) << "falls back to this program";
}

} // namespace
} // namespace velmo
