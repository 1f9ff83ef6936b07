#pragma once

// The real executable under an X display, for the smoke tests: a throw-away
// home and runtime folder per test, the window found by its process, closed
// through the window manager's protocol. Tests that type keys or move the
// focus use a private X server of their own, drive the window with xdotool
// and read what it did from its standard error.
#include "TemporaryDirectory.h"
#include "X11Windows.h"
#include "platform/FileIO.h"
#include "platform/SecretBackend.h"
#include "platform/Subprocess.h"
#include "x11/PrivateXServer.h"
#include "x11/X11TestClient.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmo::testing {

inline const std::string velmo = VELMO_BINARY_DIR "/velmo";

// Whether an item of the session's keyring holds `value`. The tests running
// beside one another share that keyring and may hold items of the same
// name, so a test looks for its value among all of them.
inline bool keyringHolds(const std::string& value) {
    const SecretBackend keyring;
    for (const std::string& account : keyring.accounts())
        if (keyring.lookup(account) == value) return true;
    return false;
}

using namespace std::chrono_literals;
using X11Windows::MappedWindow;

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
        // Each test's Velmo is the only one of its runtime folder, so the
        // tests beside it do not take it for their running instance.
        variables["XDG_RUNTIME_DIR"] = runtime.path().string();
        variables["QT_QPA_PLATFORM"] = "xcb";
        return variables;
    }

    // Asks until there is an answer. The limit is a wall-clock minute, far
    // beyond what a quiet machine needs, so a loaded one still gets there.
    template <class Look>
    static auto waitFor(Look look) -> decltype(look()) {
        return waitForWithin(60s, look);
    }
    // Asks until there is an answer or `limit` has passed.
    template <class Look>
    static auto waitForWithin(std::chrono::steady_clock::duration limit, Look look) -> decltype(look()) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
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
        const auto window = waitFor([&] { return X11Windows::findMappedWindow(connection, process.pid()); });
        ASSERT_TRUE(window.has_value()) << "no window was mapped within a minute";
        EXPECT_EQ(window->width, 1200);
        EXPECT_EQ(window->height, 760);

        X11Windows::requestClose(connection, window->window);
        const auto result = waitFor([&] { return process.poll(); });
        ASSERT_TRUE(result.has_value()) << "closing the window did not end the process";
        EXPECT_EQ(result->exitCode, 0);
        EXPECT_FALSE(Subprocess::groupHasLiveMembers(process.pid())) << "a process of the application is left";
    }

    TemporaryDirectory home;
    TemporaryDirectory runtime;
    xcb_connection_t* connection = nullptr;
};

// Tests that type keys or move the keyboard focus run on an X server of
// their own, so that windows of the tests running beside them never take
// the keys or the focus.
class PrivateDisplaySmokeTest : public MainWindowSmokeTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
        connection = xcb_connect(display.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
    }

    std::map<std::string, std::string> privateEnvironment() const {
        auto variables = environment();
        variables["DISPLAY"] = display.display();
        return variables;
    }

    // Its standard error is piped, for the test to read.
    Subprocess start(const std::map<std::string, std::string>& extraVariables = {}) {
        return Subprocess(startOptions(extraVariables));
    }
    Subprocess::Options startOptions(const std::map<std::string, std::string>& extraVariables) const {
        auto variables = privateEnvironment();
        for (const auto& [name, value] : extraVariables) variables[name] = value;
        return {.executable = velmo, .arguments = {}, .environment = variables,
                .pipeStdin = false, .pipeStdout = false, .pipeStderr = true};
    }

    void closeAndExpectStatus0(Subprocess& process, const MappedWindow& window) {
        X11Windows::requestClose(connection, window.window);
        const auto result = waitFor([&] { return process.poll(); });
        ASSERT_TRUE(result.has_value()) << "closing the window did not end the process";
        EXPECT_EQ(result->exitCode, 0);
    }

    // Velmo grabs its global shortcut once the window's first frame is on
    // screen, a moment after the window appears. The shortcut is pressed
    // once, when the display shows Velmo holding the grab (it refuses the
    // same grab to another client): a press that came sooner would find no
    // grab, and a repeated one could still be on its way to Velmo after the
    // test has gone on to close the window, and open it again.
    bool pressGlobalShortcutWhenGrabbed(const std::string& keys, std::uint16_t modifiers, std::uint32_t keySymbol,
                                        const std::function<bool()>& done) const {
        constexpr int badAccess = 10;
        const bool grabbed = waitFor([&] {
            OtherX11Client probe(display.display().c_str());
            return probe.grabKey(keySymbol, modifiers) == badAccess;
        });
        if (!grabbed) return false;
        const auto typed = Subprocess::run({.executable = "xdotool", .arguments = {"key", keys},
                                            .environment = privateEnvironment(), .pipeStdin = false},
                                           20s);
        EXPECT_EQ(typed.exitCode, 0) << typed.standardError;
        return waitFor(done);
    }

    bool pressControlSpace(const std::function<bool()>& done) const {
        return pressGlobalShortcutWhenGrabbed("ctrl+space", X11Keys::control, X11Keys::space, done);
    }

    void writeSettings(const std::string& json) {
        FileIO::writeAtomically(home.path() / ".config/velmo/settings.json", json);
    }

    Subprocess startWithShellLog() { return start({{"QT_LOGGING_RULES", "velmo.shell.debug=true"}}); }

    std::optional<MappedWindow> drawnWindow(const Subprocess& process) {
        return waitFor([&] {
            const auto found = X11Windows::findMappedWindow(connection, process.pid());
            return found && X11Windows::hasDrawn(connection, *found) ? found : std::nullopt;
        });
    }

    void xdotool(const std::vector<std::string>& arguments) const {
        const auto result = Subprocess::run(
            {.executable = "xdotool", .arguments = arguments, .environment = privateEnvironment(), .pipeStdin = false},
            30s);
        ASSERT_EQ(result.exitCode, 0) << "xdotool " << arguments.front() << ": " << result.standardError;
    }

    // Collects what the process has written to its standard error so far.
    // A test marks the log before an action and waits for the line that
    // action causes after the mark: the same line written by an earlier
    // action (the command bar focused for the command before) never passes
    // for it.
    class ErrorLog {
    public:
        explicit ErrorLog(int fd) : fd_(fd) { fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK); }
        bool contains(const std::string& line) { return containsSince(0, line); }
        // Whether the line was written after the mark.
        bool containsSince(std::size_t mark, const std::string& line) {
            readAvailable();
            return text_.find(line, mark) != std::string::npos;
        }
        // Where the log ends now.
        std::size_t mark() {
            readAvailable();
            return text_.size();
        }
        const std::string& text() const { return text_; }

    private:
        void readAvailable() {
            char buffer[4096];
            for (ssize_t count; (count = ::read(fd_, buffer, sizeof buffer)) > 0;) text_.append(buffer, count);
        }

        int fd_;
        std::string text_;
    };

    // Runs the action and waits for the line it causes.
    bool actionLogs(ErrorLog& log, const std::function<void()>& action, const std::string& line) {
        const std::size_t before = log.mark();
        action();
        return waitFor([&] { return log.containsSince(before, line); });
    }

    PrivateXServer display;
};

} // namespace velmo::testing
