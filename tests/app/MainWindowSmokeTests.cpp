// The real executable under the test session's X display: a window is
// mapped at 1200 × 760, closing it through the window manager's protocol
// ends the process with status 0, and nothing of it is left running. The
// worker modes need no display at all.
#include "TemporaryDirectory.h"
#include "X11Windows.h"
#include "platform/FileIO.h"
#include "platform/Subprocess.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using namespace testing::X11Windows;

const std::string velmo = VELMO_BINARY_DIR "/velmo";

class MainWindowSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test session's X display";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
    }
    void TearDown() override {
        if (connection) xcb_disconnect(connection);
    }

    std::map<std::string, std::string> environment() const {
        auto variables = Subprocess::currentEnvironment();
        variables["HOME"] = home.path().string();
        variables["XDG_CONFIG_HOME"] = (home.path() / ".config").string();
        variables["QT_QPA_PLATFORM"] = "xcb";
        return variables;
    }

    // Asks until there is an answer. The limit is a wall-clock minute, far
    // beyond what a quiet machine needs, so a loaded one still gets there.
    template <class Look>
    static auto waitFor(Look look) -> decltype(look()) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        auto answer = look();
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            answer = look();
        }
        return answer;
    }

    // Starts velmo with the arguments, waits for its window and closes it.
    void expectWindowThatClosesCleanly(const std::vector<std::string>& arguments) {
        Subprocess process({.executable = velmo, .arguments = arguments, .environment = environment(),
                            .pipeStdin = false, .pipeStdout = false, .pipeStderr = false});
        const auto window = waitFor([&] { return findMappedWindow(connection, process.pid()); });
        ASSERT_TRUE(window.has_value()) << "no window was mapped within a minute";
        EXPECT_EQ(window->width, 1200);
        EXPECT_EQ(window->height, 760);

        requestClose(connection, window->window);
        const auto result = waitFor([&] { return process.poll(); });
        ASSERT_TRUE(result.has_value()) << "closing the window did not end the process";
        EXPECT_EQ(result->exitCode, 0);
        EXPECT_FALSE(Subprocess::groupHasLiveMembers(process.pid())) << "a process of the application is left";
    }

    testing::TemporaryDirectory home;
    xcb_connection_t* connection = nullptr;
};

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

// The command bar of the real window, driven by xdotool as a user would:
// Ctrl+K, "add", Down to "Add MCP Server" (the rows tie and go by title:
// Add API Key, Add MCP Server, Add Prompt), Return. What the window does is
// read from the shell's debug log on its standard error.
class CommandBarSmokeTest : public MainWindowSmokeTest {
protected:
    // Past onboarding, so the main interface with its bar shows.
    void SetUp() override {
        MainWindowSmokeTest::SetUp();
        if (IsSkipped()) return;
        FileIO::writeAtomically(home.path() / ".config/velmo/settings.json", R"({"tp.onboarding.completed": true})");
    }

    static void xdotool(const std::vector<std::string>& arguments) {
        const auto result = Subprocess::run({.executable = "xdotool", .arguments = arguments, .pipeStdin = false}, 30s);
        ASSERT_EQ(result.exitCode, 0) << "xdotool " << arguments.front() << ": " << result.standardError;
    }

    // Collects what the process has written to its standard error so far.
    class ErrorLog {
    public:
        explicit ErrorLog(int fd) : fd_(fd) { fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK); }
        bool contains(const std::string& line) {
            char buffer[4096];
            for (ssize_t count; (count = ::read(fd_, buffer, sizeof buffer)) > 0;) text_.append(buffer, count);
            return text_.find(line) != std::string::npos;
        }
        const std::string& text() const { return text_; }

    private:
        int fd_;
        std::string text_;
    };
};

TEST_F(CommandBarSmokeTest, CommandKThenAddDownAndReturnOpenTheAddServerSheet) {
    auto variables = environment();
    variables["QT_LOGGING_RULES"] = "velmo.shell.debug=true";
    Subprocess process({.executable = velmo, .environment = variables, .pipeStdin = false, .pipeStdout = false});
    ErrorLog log(process.stderrFD());
    const auto window = waitFor([&] {
        const auto found = findMappedWindow(connection, process.pid());
        return found && hasDrawn(connection, *found) ? found : std::nullopt;
    });
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    const std::string id = std::to_string(window->window);

    xdotool({"windowfocus", "--sync", id});
    xdotool({"key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.shell: Command bar search field focused"); }))
        << "Ctrl+K did not open the command bar:\n" << log.text();
    xdotool({"type", "add"});
    xdotool({"key", "Down", "Return"});
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.shell: Showing addServerSheet"); }))
        << "Return did not open the add-server sheet:\n" << log.text();

    requestClose(connection, window->window);
    const auto result = waitFor([&] { return process.poll(); });
    ASSERT_TRUE(result.has_value()) << "closing the window did not end the process";
    EXPECT_EQ(result->exitCode, 0);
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
