/*
 * Checks how the store restarts a client's application and how the desktop layer finds, quits and
 * reopens processes. The store tests use fakes and a virtual clock, so pauses and polls can be
 * stepped to the exact millisecond. The desktop tests start copies of small system programs and
 * look them up through the real /proc, polling for a limited time because a process needs a moment
 * to appear or end. The last test reads a process tree written by hand, where ages, parents and
 * owners can be chosen freely.
 */
#include "StoreTestFixture.h"

#include "platform/Subprocess.h"
#include "store/DesktopClientApplications.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The process id is made up. It is handed to the fake applications alone, so no real process with
// that number is signalled.
const RunningClientApplication cursorApp{4242, "/usr/share/cursor/cursor"};

class ClientRestartTest : public StoreTest {
protected:
    // Lets time pass on the virtual clock and the background work it starts run.
    void wait(std::chrono::milliseconds duration)
    {
        // The clock moves first, so that the waits it ends can queue their work. Draining then
        // runs that work before the next expectation looks at the store.
        fakes.runtime.advance(duration);
        fakes.runtime.runUntilIdle();
    }
    bool needsRestart(const std::string& client) const { return store->clientsNeedingRestart().contains(client); }
};

TEST_F(ClientRestartTest, AClientThatIsNotRunningLoadsTheChangesOnItsNextLaunch) {
    store->setClientsNeedingRestart({"Claude Desktop", "Cursor"});
    // An older notice that is still there at the end shows that this path reports through the
    // activity alone.
    store->setWorkspaceNotice("earlier");
    store->restartClient("Claude Desktop");
    EXPECT_EQ(store->clientsNeedingRestart(), std::set<std::string>{"Cursor"});
    ASSERT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(store->activity().front().title, "Claude Desktop will load changes on next launch");
    EXPECT_EQ(store->activity().front().detail, "The app is not running, so no restart was needed.");
    EXPECT_EQ(store->activity().front().symbol, "arrow.triangle.2.circlepath");
    EXPECT_EQ(store->workspaceNotice(), "earlier");
    EXPECT_TRUE(fakes.clientApplications.quitRequests.empty());
}

TEST_F(ClientRestartTest, ClientsWithoutADesktopApplicationAreLeftAlone) {
    // Every name gets a running process in the fake, so nothing happens because of the name and
    // not because the application is absent. The lowercase cursor shows that names are matched
    // exactly.
    for (const std::string name : {"Claude Code", "Devin Desktop", "OpenAI Codex", "cursor"}) {
        SCOPED_TRACE(name);
        fakes.clientApplications.running[name] = cursorApp;
        store->setClientsNeedingRestart({name});
        store->restartClient(name);
        // Longer than the ten seconds the store gives an application to quit, so a restart that
        // was merely late would show up here.
        wait(20s);
        EXPECT_TRUE(needsRestart(name));
        EXPECT_TRUE(store->activity().empty());
        EXPECT_TRUE(fakes.clientApplications.quitRequests.empty());
    }
}

TEST_F(ClientRestartTest, AQuitApplicationIsReopenedAfterAPauseAndCountsOnceItRuns) {
    fakes.clientApplications.running["Visual Studio Code"] = {4242, "/usr/share/code/code"};
    store->setClientsNeedingRestart({"Visual Studio Code"});
    store->restartClient("Visual Studio Code");
    ASSERT_EQ(fakes.clientApplications.quitRequests.size(), 1u);
    EXPECT_EQ(fakes.clientApplications.quitRequests.front().processID, 4242);

    // Stopping one millisecond short and then stepping over the edge fixes each pause from both
    // sides. Counted from the quit, nothing has happened at 999 ms, the application is reopened at
    // 1000 ms, the client is still listed at 1999 ms and is cleared at 2000 ms.
    wait(999ms);
    EXPECT_TRUE(fakes.clientApplications.reopened.empty()) << "a second's pause after the quit";
    wait(1ms);
    EXPECT_EQ(fakes.clientApplications.reopened, std::vector<std::string>{"Visual Studio Code"});
    wait(999ms);
    EXPECT_TRUE(needsRestart("Visual Studio Code")) << "and one after the open before it counts";
    wait(1ms);
    EXPECT_FALSE(needsRestart("Visual Studio Code"));
    ASSERT_FALSE(store->activity().empty());
    EXPECT_EQ(store->activity().front().title, "Restarted Visual Studio Code");
    EXPECT_EQ(store->activity().front().detail, "Reopened with the newly synced MCP configuration.");
}

TEST_F(ClientRestartTest, AnApplicationThatIgnoresTheQuitIsNeverReopened) {
    fakes.clientApplications.running["Cursor"] = cursorApp;
    fakes.clientApplications.refusesToQuit = {"Cursor"};
    store->setClientsNeedingRestart({"Cursor"});
    store->restartClient("Cursor");
    // Forty polls of 250 ms make 10,000 ms, so this stops at 9,999 ms and the next millisecond
    // brings the last look. Using the store's constants keeps the test right when they change.
    wait(AppStore::restartQuitPollInterval * AppStore::restartQuitPolls - 1ms);
    EXPECT_FALSE(store->workspaceNotice()) << "forty waits of a quarter second, then one last look";
    wait(1ms);
    EXPECT_EQ(store->workspaceNotice(), "Cursor declined to quit, likely to protect unsaved work. Quit it manually and "
                                        "reopen to load the new setup.");
    // Giving up is final: however long the application keeps running, no later poll reopens it or
    // asks it to quit again.
    wait(30s);
    EXPECT_TRUE(fakes.clientApplications.reopened.empty());
    EXPECT_EQ(fakes.clientApplications.quitRequests.size(), 1u) << "SIGTERM once, never more";
    EXPECT_TRUE(needsRestart("Cursor"));
    EXPECT_TRUE(store->activity().empty());
    EXPECT_FALSE(store->workspaceError());
}

TEST_F(ClientRestartTest, AnApplicationThatCannotBeReopenedIsTriedThreeTimes) {
    fakes.clientApplications.running["Cursor"] = cursorApp;
    fakes.clientApplications.reopenSucceeds = false;
    store->setClientsNeedingRestart({"Cursor"});
    store->restartClient("Cursor");
    // The attempts fall one, two and three seconds after the quit. The notice waits for the third,
    // and the ten seconds further down show that there is no fourth.
    wait(1s);
    EXPECT_EQ(fakes.clientApplications.reopened.size(), 1u);
    wait(1s);
    EXPECT_EQ(fakes.clientApplications.reopened.size(), 2u);
    EXPECT_FALSE(store->workspaceNotice());
    wait(1s);
    EXPECT_EQ(fakes.clientApplications.reopened.size(), 3u);
    EXPECT_EQ(store->workspaceNotice(),
              "Cursor quit but could not be reopened automatically. Open it manually; it will load the new setup.");
    wait(10s);
    EXPECT_EQ(fakes.clientApplications.reopened.size(), 3u);
    // The client keeps its mark because no running application has loaded the new configuration
    // yet.
    EXPECT_TRUE(needsRestart("Cursor"));
    EXPECT_FALSE(store->workspaceError());
}

// The desktop's own processes: a copy of a small program stands in for the
// client's application, so that the scan meets a real process of this user.
class DesktopClientApplicationsTest : public ::testing::Test {
protected:
    // Makes two files with the same content and the same file name in different folders, so that
    // only the full path can tell them apart. The copies keep the execute permission of the
    // source, which they need to be started.
    DesktopClientApplicationsTest()
    {
        fs::create_directories(folder / "bin");
        fs::create_directories(folder / "other");
        fs::copy_file("/bin/sleep", program);
        fs::copy_file("/bin/sleep", namesake);
    }

    // The table knows Cursor by its program and gives no desktop entry. Home and system folders
    // lie inside the temporary folder, which keeps the user's own out of the test, and procRoot
    // can be swapped for a tree written by hand.
    DesktopClientApplications applications(fs::path procRoot = "/proc") const
    {
        return DesktopClientApplications(ClientApplicationTable({{"Cursor", {{program}, {}}}}), folder / "home",
                                         folder / "system", std::move(procRoot));
    }

    // Sleeps for 30 seconds: longer than the polling below takes, yet a process left behind ends
    // by itself.
    static Subprocess start(const fs::path& executable)
    {
        return Subprocess({.executable = executable.string(), .arguments = {"30"}, .pipeStdin = false,
                           .pipeStdout = false, .pipeStderr = false});
    }

    // Has to stay the first member. Members are initialised in the order of their declaration, and
    // both paths below are built from it.
    testing::TemporaryDirectory folder;
    fs::path program = folder / "bin/cursor";
    fs::path namesake = folder / "other/cursor"; // the same name, not the client's program
};

TEST_F(DesktopClientApplicationsTest, FindsTheClientsRealProcessByItsProgramAndQuitsItWithSIGTERM) {
    auto ports = applications();
    auto other = start(namesake);
    EXPECT_EQ(ports.findRunning("Cursor"), std::nullopt) << "a process is never the client's by its name";

    auto child = start(program);
    std::optional<RunningClientApplication> found;
    // At most 200 looks 5 ms apart, about a second. A new process shows the copied program in
    // /proc only once it has executed it, so the first look may come too early.
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
        found = ports.findRunning("Cursor");
        if (!found)
            std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processID, child.pid());
    // The link in /proc holds the resolved path, so the expected one is resolved as well, in case
    // the temporary folder is reached through a symbolic link.
    EXPECT_EQ(found->executable, fs::canonical(program));
    EXPECT_FALSE(ports.hasQuit(*found));
    EXPECT_EQ(ports.findRunning("Visual Studio Code"), std::nullopt);

    ports.requestQuit(*found);
    // The child's own end is examined for the signal, which tells a requested quit from a sleep
    // that simply ran out.
    const auto ended = child.wait();
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_TRUE(ports.hasQuit(*found)) << "a zombie has quit";
    EXPECT_TRUE(other.running()) << "the namesake was never signalled";
}

// Stops whatever the test reopened, also when an expectation failed.
class ReopenedProcess {
public:
    // Keeps a reference, so the applications object has to be declared before this one and outlive
    // it.
    ReopenedProcess(DesktopClientApplications& applications) : applications_(applications) {}
    ~ReopenedProcess()
    {
        // Empty when await found nothing, and then there is nothing to stop. Otherwise the loop
        // gives the process about two seconds (400 times 5 ms) to end.
        if (running_) {
            applications_.requestQuit(*running_);
            for (int attempt = 0; attempt < 400 && !applications_.hasQuit(*running_); ++attempt)
                std::this_thread::sleep_for(5ms);
        }
    }
    // Waits until the client runs again.
    std::optional<RunningClientApplication> await()
    {
        // The first hit is kept, so a second call returns the same process without scanning again.
        // After about two seconds without one the result stays empty, which the tests assert on.
        for (int attempt = 0; attempt < 400 && !running_; ++attempt) {
            running_ = applications_.findRunning("Cursor");
            if (!running_)
                std::this_thread::sleep_for(5ms);
        }
        return running_;
    }

private:
    DesktopClientApplications& applications_;
    std::optional<RunningClientApplication> running_;
};

// Linux separates the arguments in cmdline with zero bytes; as spaces they make a text that can be
// searched. If the process is gone the file cannot be opened and the result is empty.
std::string commandLine(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

TEST_F(DesktopClientApplicationsTest, ReopensThroughTheDesktopEntryElseThroughTheProgramItRan) {
    // A program that runs until it is told to stop, with its output thrown away.
    const auto endless = folder / "bin/endless";
    // Unlike sleep, yes needs no argument and accepts any text, so it keeps running both when
    // started bare and with the extra word of the desktop entry.
    fs::copy_file("/usr/bin/yes", endless);
    DesktopClientApplications ports(ClientApplicationTable({{"Cursor", {{endless}, {"velmo-test-cursor"}}}}),
                                    folder / "home", folder / "system");
    {
        // The inner scope stops this process before the second reopen. Left running, it would be
        // what the later await finds, as both run the same program.
        ReopenedProcess reopened(ports);
        // The desktop entry named in the table has not been written yet, so this reopen has to
        // fall back on the program it is given.
        ASSERT_TRUE(ports.reopen("Cursor", {0, endless}));
        const auto running = reopened.await();
        ASSERT_TRUE(running) << "started detached from the program it ran";
        // A process whose session id equals its own id leads that session.
        EXPECT_EQ(getsid(running->processID), running->processID) << "in a session of its own";
    }
    // Skips just the second half; the fallback has been checked by now.
    if (!Subprocess::findExecutable("gio", std::nullopt))
        GTEST_SKIP() << "gio is not installed";
    // The additional word in Exec marks the way taken: it appears on the command line only if the
    // entry was used.
    testing::writeFile(folder / "home/.local/share/applications/velmo-test-cursor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Cursor\nExec=" + endless.string() +
                           " from-the-desktop-entry\n");
    ReopenedProcess reopened(ports);
    // No such program exists, so the fallback cannot be what started the process.
    ASSERT_TRUE(ports.reopen("Cursor", {0, "/nowhere"}));
    const auto running = reopened.await();
    ASSERT_TRUE(running);
    EXPECT_NE(commandLine(running->processID).find("from-the-desktop-entry"), std::string::npos);
}

// A /proc laid out by hand: one Electron-like application whose helpers are
// its children, a second instance started later, a process of another user
// and a program replaced on disk while it runs.
class ProcessTreeTest : public DesktopClientApplicationsTest {
protected:
    void process(pid_t pid, pid_t parent, std::uint64_t start, uid_t user, const std::string& executable)
    {
        const auto entry = folder / "proc" / std::to_string(pid);
        fs::create_directories(entry);
        // The name contains a blank and nested parentheses. A reader that splits at blanks or
        // stops at the first closing parenthesis would take the wrong fields for parent and start
        // time.
        std::string stat = std::to_string(pid) + " (cursor (main)) S " + std::to_string(parent);
        // Process id, name, state and parent are fields 1 to 4. Zeros fill 5 to 21, which puts the
        // start time in field 22, where Linux has it.
        for (int field = 5; field <= 21; ++field)
            stat += " 0";
        stat += " " + std::to_string(start) + " 0 0\n";
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the scan.
        std::ofstream(entry / "stat") << stat;
        std::ofstream(entry / "status") << "Name:\tcursor\nUid:\t" << user << "\t" << user << "\t" << user << "\t"
                                        << user << "\n";
        // A symbolic link may point to nothing, which allows a target ending in " (deleted)", the
        // mark Linux adds when the running file was removed or replaced.
        fs::create_symlink(executable, entry / "exe");
    }
};

// Process 330 is the oldest with start 10 but runs another file, and 300 with start 900 belongs to
// another user. 311 is a child of 310, which is the application itself. Of the two left, 310
// started at 1000 and 320 at 2000, so 310 is the main process.
TEST_F(ProcessTreeTest, TheMainProcessIsTheOldestWhoseParentIsNotTheApplication) {
    const uid_t me = getuid();
    process(300, 1, 900, me + 1, program.string());           // another user's
    process(310, 1, 1000, me, program.string() + " (deleted)"); // updated on disk since
    process(311, 310, 1001, me, program.string());             // a helper of 310
    process(320, 1, 2000, me, program.string());               // a second instance
    process(330, 1, 10, me, namesake.string());                // a namesake
    const auto found = applications(folder / "proc").findRunning("Cursor");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processID, 310);
    // The path comes back without the deleted mark, so it names the file that is on disk now and
    // can be started again.
    EXPECT_EQ(found->executable, program);
}

} // namespace
} // namespace velmo
