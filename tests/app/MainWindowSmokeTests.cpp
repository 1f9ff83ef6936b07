// The real executable under the test session's X display: a window is
// mapped at 1200 × 760, closing it through the window manager's protocol
// ends the process with status 0, and nothing of it is left running. The
// worker modes need no display at all. A second start and the global
// shortcut bring the running window forward, on an X server of their own.
#include "WindowSmokeTest.h"

#include <sys/socket.h>
#include <sys/un.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using namespace testing::X11Windows;
using testing::MainWindowSmokeTest;
using testing::PrivateDisplaySmokeTest;
using testing::velmo;

TEST_F(MainWindowSmokeTest, WithoutArgumentsTheWindowOpensAndClosingItEndsTheProcess) {
    expectWindowThatClosesCleanly({});
}

TEST_F(MainWindowSmokeTest, OnlyTheExactFirstArgumentChoosesAWorkerMode) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--ROUTER"}, {"--router=1"}, {"--window", "--router"}}) {
        SCOPED_TRACE(arguments.front());
        expectWindowThatClosesCleanly(arguments);
    }
}

// The running instance asked to come forward, by a second start or by the
// global shortcut.
class RunningInstanceTest : public PrivateDisplaySmokeTest {
protected:

    static std::string standardErrorAfterExit(const Subprocess& process) {
        std::string text;
        char buffer[4096];
        for (ssize_t count; (count = ::read(process.stderrFD(), buffer, sizeof(buffer))) > 0;)
            text.append(buffer, static_cast<std::size_t>(count));
        return text;
    }

    // Another window takes the focus, then `ask` should give it back to `window`.
    void expectBroughtForward(const MappedWindow& window, const std::function<void()>& ask) {
        testing::OtherX11Client other(display.display().c_str());
        other.takeFocus();
        ASSERT_NE(other.focus(), window.window);
        ask();
        EXPECT_TRUE(waitFor([&] { return other.focus() == window.window; })) << "the window did not take the focus";
    }

    // A socket file nobody listens on, as a killed instance leaves it.
    void leaveDeadSocket() {
        const auto folder = runtime.path() / "velmo";
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, (folder / "instance.socket").c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(dead);
    }
};

TEST_F(RunningInstanceTest, ASecondStartBringsTheFirstForwardAndEndsWithStatus0) {
    for (const bool crashedBefore : {false, true}) {
        SCOPED_TRACE(crashedBefore ? "over the socket a crashed instance left" : "in a fresh runtime folder");
        if (crashedBefore) leaveDeadSocket();
        Subprocess first = start();
        const auto window = waitFor([&] { return findMappedWindow(connection, first.pid()); });
        ASSERT_TRUE(window.has_value()) << "no window was mapped within a minute";
        expectBroughtForward(*window, [&] {
            const auto second = Subprocess::run({.executable = velmo, .arguments = {}, .environment = privateEnvironment(),
                                                 .pipeStdin = false},
                                                60s);
            EXPECT_EQ(second.exitCode, 0);
            EXPECT_EQ(second.standardError, "");
        });
        EXPECT_FALSE(first.poll().has_value()) << "the first keeps running";

        // The worker modes are no second start: the launcher runs as ever.
        const auto launcher = Subprocess::run({.executable = velmo, .arguments = {"--launch-mcp"},
                                               .environment = privateEnvironment(), .pipeStdin = false},
                                              30s);
        EXPECT_EQ(launcher.exitCode, 64);
        EXPECT_EQ(launcher.standardError, "Velmo launcher: Invalid MCP launcher arguments.\n");
        closeAndExpectStatus0(first, *window);
    }
}

// A runtime folder that cannot be trusted moves the lock and socket to a
// private folder elsewhere; it does not turn the single instance off.
TEST_F(RunningInstanceTest, WithAnUnusableRuntimeFolderASecondStartStillBringsTheFirstForward) {
    namespace fs = std::filesystem;
    const fs::path folder = runtime.path() / "velmo";
    const struct {
        const char* description;
        std::function<void()> spoil;
    } cases[] = {
        {"the runtime folder a link",
         [&] {
             fs::create_directories(home.path() / "elsewhere");
             fs::permissions(home.path() / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(home.path() / "elsewhere", folder);
         }},
        {"the runtime folder open to everyone",
         [&] {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::all);
         }},
    };
    // A temporary folder of this test's own, where the lock may go next.
    const std::map<std::string, std::string> temporary{{"TMPDIR", (home.path() / "tmp").string()}};
    fs::create_directories(home.path() / "tmp");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        fs::remove_all(folder);
        row.spoil();
        Subprocess first = start(temporary);
        const auto window = waitFor([&] { return findMappedWindow(connection, first.pid()); });
        ASSERT_TRUE(window.has_value()) << "no window was mapped within a minute";
        expectBroughtForward(*window, [&] {
            auto variables = privateEnvironment();
            for (const auto& [name, value] : temporary) variables[name] = value;
            const auto second = Subprocess::run(
                {.executable = velmo, .arguments = {}, .environment = variables, .pipeStdin = false}, 60s);
            EXPECT_EQ(second.exitCode, 0);
            EXPECT_EQ(second.standardError, "");
        });
        EXPECT_FALSE(first.poll().has_value()) << "the first keeps running";
        closeAndExpectStatus0(first, *window);
        EXPECT_EQ(standardErrorAfterExit(first).find("runs on its own"), std::string::npos);
    }
}

TEST_F(RunningInstanceTest, TheGlobalShortcutBringsTheWindowForward) {
    testing::writeFile(home.path() / ".config/velmo/settings.json", R"({"tp.globalShortcut": "control-space"})");
    Subprocess process = start();
    const auto window = waitFor([&] { return findMappedWindow(connection, process.pid()); });
    ASSERT_TRUE(window.has_value()) << "no window was mapped within a minute";
    testing::OtherX11Client other(display.display().c_str());
    other.takeFocus();
    ASSERT_NE(other.focus(), window->window);
    EXPECT_TRUE(pressControlSpace([&] { return other.focus() == window->window; }))
        << "the window did not take the focus";
    closeAndExpectStatus0(process, *window);
    EXPECT_EQ(standardErrorAfterExit(process), "") << "no tray on this display, and nothing to complain about";
}

// The command bar of the real window, driven by xdotool as a user would.
// What the window does is read from the shell's debug log on its standard
// error.
class CommandBarSmokeTest : public PrivateDisplaySmokeTest {
protected:
    // Past onboarding, so the main interface with its bar shows.
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
    }

    static constexpr const char* barFocused = "velmo.shell: Command bar search field focused";
};

// Ctrl+K, "add", Down to "Add MCP Server" (the three rows tie and go by
// title: Add API Key, Add MCP Server, Add Prompt), Return.
TEST_F(CommandBarSmokeTest, CommandKThenAddDownAndReturnOpenTheAddServerSheet) {
    Subprocess process = startWithShellLog();
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    ErrorLog log(process.stderrFD());

    xdotool({"windowfocus", "--sync", std::to_string(window->window)});
    ASSERT_TRUE(actionLogs(log, [&] { xdotool({"key", "--clearmodifiers", "ctrl+k"}); }, barFocused))
        << "Ctrl+K did not open the command bar:\n" << log.text();
    xdotool({"type", "add"});
    ASSERT_TRUE(actionLogs(log, [&] { xdotool({"key", "Down", "Return"}); }, "velmo.shell: Showing addServerSheet"))
        << "Return did not open the add-server sheet:\n" << log.text();
    closeAndExpectStatus0(process, *window);
}

// The global shortcut (grabbed on the whole display: the press needs no
// focus of the window's) and a second start both open the bar.
TEST_F(CommandBarSmokeTest, TheGlobalShortcutAndASecondStartOpenTheCommandBar) {
    writeSettings(R"({"tp.onboarding.completed": true, "tp.globalShortcut": "control-space"})");
    const std::vector<std::pair<const char*, std::function<void(ErrorLog&)>>> requests = {
        {"the global shortcut",
         [&](ErrorLog& log) { pressControlSpace([&] { return log.contains(barFocused); }); }},
        {"a second start",
         [&](ErrorLog&) {
             const auto second = Subprocess::run(
                 {.executable = velmo, .arguments = {}, .environment = privateEnvironment(), .pipeStdin = false}, 60s);
             EXPECT_EQ(second.exitCode, 0);
         }},
    };
    for (const auto& [description, request] : requests) {
        SCOPED_TRACE(description);
        Subprocess process = startWithShellLog();
        const auto window = drawnWindow(process);
        ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
        ErrorLog log(process.stderrFD());

        request(log);
        EXPECT_TRUE(waitFor([&] { return log.contains(barFocused); })) << "the command bar did not open:\n"
                                                                       << log.text();
        closeAndExpectStatus0(process, *window);
    }
}

TEST(WorkerModes, TheLauncherRejectsMissingArgumentsWithoutADisplay) {
    testing::TemporaryDirectory home;
    auto variables = Subprocess::currentEnvironment();
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
    variables["HOME"] = home.path().string();
    const auto result = Subprocess::run({.executable = velmo, .arguments = {"--launch-mcp"}, .environment = variables,
                                         .pipeStdin = false},
                                        10s);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.standardError, "Velmo launcher: Invalid MCP launcher arguments.\n");
    EXPECT_EQ(result.standardOutput, "");
}

} // namespace
} // namespace velmo
