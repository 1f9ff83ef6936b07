/*
 * Starts a window application as a child process, clicks its push buttons through the X display
 * and judges the outcome by the text the child writes to standard error. That text gathers in one
 * growing string, and each wait drains the pipe into it, searches it, and sleeps in poll until
 * more arrives or its deadline passes. A press joins both halves: it counts the line first, then
 * clicks and waits for the count to rise, repeating until it does or time runs out. The time spent
 * on lookups and on sending clicks is summed across calls, so that a press can subtract its
 * lookups.
 */
#include "JourneyWindowDriver.h"

#include "X11Windows.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace velmo::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Subprocess::Options startOptions(const std::filesystem::path& executable, const std::filesystem::path& home,
                                 const std::filesystem::path& runtimeFolder, const std::string& logRules,
                                 const std::map<std::string, std::string>& extraEnvironment) {
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    environment["XDG_CONFIG_HOME"] = (home / ".config").string();
    environment["XDG_RUNTIME_DIR"] = runtimeFolder.string();
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    environment["QT_LOGGING_RULES"] = logRules;
    // Applied last, so an entry here replaces the inherited value and also the ones set above.
    for (const auto& [name, value] : extraEnvironment) environment[name] = value;
    return {.executable = executable.string(), .arguments = {}, .environment = environment,
            .pipeStdin = false, .pipeStdout = false, .pipeStderr = true};
}

} // namespace

JourneyWindowDriver::JourneyWindowDriver(const std::filesystem::path& executable, const std::filesystem::path& home,
                                         const std::filesystem::path& runtimeFolder, const std::string& logRules,
                                         const std::map<std::string, std::string>& extraEnvironment)
    : process_(startOptions(executable, home, runtimeFolder, logRules, extraEnvironment)),
      display_(xcb_connect(nullptr, nullptr)), tree_(process_.pid()) {
    // readLog() reads until nothing is left, so without O_NONBLOCK it would hang on an empty pipe
    // while the application runs. The flags already set are kept.
    fcntl(process_.stderrFD(), F_SETFL, fcntl(process_.stderrFD(), F_GETFL) | O_NONBLOCK);
}

JourneyWindowDriver::~JourneyWindowDriver() {
    process_.terminate();
    xcb_disconnect(display_);
}

void JourneyWindowDriver::readLog() {
    char buffer[4096];
    // Ends at 0, when the log has ended, and at -1, which an empty pipe gives.
    for (ssize_t count; (count = ::read(process_.stderrFD(), buffer, sizeof buffer)) > 0;) log_.append(buffer, count);
}

const std::string& JourneyWindowDriver::log() {
    readLog();
    return log_;
}

std::size_t JourneyWindowDriver::occurrences(const std::string& line) {
    readLog();
    std::size_t count = 0;
    // Matches text anywhere, not whole lines, and steps on by one character, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (auto at = log_.find(line); at != std::string::npos; at = log_.find(line, at + 1)) ++count;
    return count;
}

void JourneyWindowDriver::waitForLog(Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left sleeps for 1 ms instead of polling with 0 in a busy loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd log{process_.stderrFD(), POLLIN, 0};
    // A negative timeout would make poll wait without end, hence the floor of 0. An ended log
    // makes poll return at once without POLLIN.
    if (::poll(&log, 1, static_cast<int>(std::max<long long>(left, 0))) > 0 && (log.revents & POLLIN) == 0)
        std::this_thread::sleep_for(2ms); // the log has ended: nothing will wake us
}

bool JourneyWindowDriver::waitForAnother(const std::string& line, std::size_t before, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // The log is searched before the clock is read, so a line already there counts even with a
    // limit of zero.
    while (occurrences(line) <= before) {
        if (Clock::now() > deadline) return false;
        waitForLog(deadline);
    }
    return true;
}

bool JourneyWindowDriver::waitForLatest(const std::string& prefix, const std::string& ending,
                                        std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    const auto latestEndsRight = [&] {
        const auto& text = log();
        const auto start = text.rfind(prefix);
        if (start == std::string::npos) return false;
        const auto end = std::min(text.find('\n', start), text.size());
        // The length test keeps prefix and ending from sharing characters: with "state=on" and
        // "on", the line "state=on" has 8 characters, fewer than the 10 needed. It also keeps the
        // subtraction from going below zero.
        return end - start >= prefix.size() + ending.size() && text.compare(end - ending.size(), ending.size(), ending) == 0;
    };
    while (!latestEndsRight()) {
        if (Clock::now() > deadline) return false;
        waitForLog(deadline);
    }
    return true;
}

// The pointer moves to the button's middle and presses and releases its
// first button there, as a user's hand does; a move to where the pointer
// already is (two buttons in one place on consecutive steps) is no motion,
// and the click lands all the same. The display has taken all three once
// it answers a request sent after them.
bool JourneyWindowDriver::clickAt(int x, int y) {
    if (xcb_connection_has_error(display_)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display_)).data->root;
    xcb_test_fake_input(display_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_test_fake_input(display_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(display_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Waiting for the reply also flushes the requests queued above; a null reply means the
    // exchange failed.
    xcb_get_input_focus_reply_t* answer = xcb_get_input_focus_reply(display_, xcb_get_input_focus(display_), nullptr);
    std::free(answer);
    return answer != nullptr;
}

bool JourneyWindowDriver::click(const QString& name) {
    const auto looking = Clock::now();
    const auto node = tree_.find(name, QStringLiteral("push button"));
    const auto box = node ? tree_.extents(*node) : std::nullopt;
    // Added before the result is tested, so failed lookups count as well.
    lookupSeconds_ += std::chrono::duration<double>(Clock::now() - looking).count();
    if (!box || box->width <= 0) return false;
    const auto clicking = Clock::now();
    const bool clicked = clickAt(box->x + box->width / 2, box->y + box->height / 2);
    clickerSeconds_ += std::chrono::duration<double>(Clock::now() - clicking).count();
    return clicked;
}

bool JourneyWindowDriver::waitForFirstFrame(std::chrono::milliseconds limit) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool drawn = !xcb_connection_has_error(connection) &&
                       testing::X11Windows::waitForFirstFrame(connection, process_.pid(), limit).has_value();
    xcb_disconnect(connection);
    return drawn;
}

std::optional<JourneyWindowDriver::Press> JourneyWindowDriver::press(const QString& name, const std::string& line) {
    // Counted once, before the first click, so a line that comes late from an earlier attempt
    // still ends the press.
    const std::size_t before = occurrences(line);
    const auto started = Clock::now();
    const double lookupsBefore = lookupSeconds_;
    const auto deadline = started + 60s;
    while (Clock::now() < deadline) {
        const auto clicking = Clock::now();
        const double lookupsBeforeClick = lookupSeconds_;
        if (!click(name)) {
            std::this_thread::sleep_for(5ms);
            continue;
        }
        const auto clicked = Clock::now();
        // No line within 3 s means another click. The 60 s deadline is tested only between
        // attempts, so the last one may run past it.
        if (!waitForAnother(line, before, 3s)) continue;
        // The attempts before the one that took, their lookups left out.
        const double waited = std::chrono::duration<double>(clicking - started).count() - (lookupsBeforeClick - lookupsBefore);
        // If a first attempt spends 0.2 s on its lookup, fails and sleeps 5 ms, the second begins
        // at 0.205 s and `untilClicked` is 0.005 s. The successful attempt's own lookup and click
        // fall in neither figure.
        return Press{.untilClicked = waited, .untilLine = std::chrono::duration<double>(Clock::now() - clicked).count()};
    }
    return std::nullopt;
}

} // namespace velmo::bench
