#pragma once

// A window application as a benchmark drives it (the real velmo, or the
// bare walk that is its floor): started on a home, its controls found by
// the names its accessibility tree publishes and clicked on the session's
// display through its XTest extension, as a pointer would, what it did
// read from the log lines on its standard error. The benchmark's counterpart of the journeys' test
// fixture, without the test framework.
#include "AccessibilityTree.h"
#include "platform/Subprocess.h"

#include <xcb/xcb.h>

#include <QString>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmo::bench {

class JourneyWindowDriver {
public:
    // Starts `executable` on `home` with the log categories `logRules`
    // turns on and `extraEnvironment`; `runtimeFolder` is its own runtime
    // folder, so no other Velmo is taken for its running instance.
    JourneyWindowDriver(const std::filesystem::path& executable, const std::filesystem::path& home,
                        const std::filesystem::path& runtimeFolder, const std::string& logRules,
                        const std::map<std::string, std::string>& extraEnvironment = {});
    ~JourneyWindowDriver();
    JourneyWindowDriver(const JourneyWindowDriver&) = delete;
    JourneyWindowDriver& operator=(const JourneyWindowDriver&) = delete;

    // Waits until the log holds `line` more often than `before` times.
    bool waitForAnother(const std::string& line, std::size_t before, std::chrono::milliseconds limit);
    // Waits until the log's last line that starts with `prefix` ends with
    // `ending`.
    bool waitForLatest(const std::string& prefix, const std::string& ending, std::chrono::milliseconds limit);
    std::size_t occurrences(const std::string& line);
    // Waits until the window has put its first frame on the session's display.
    bool waitForFirstFrame(std::chrono::milliseconds limit);

    // How long a press took: until the click that took effect, the
    // lookups left out (the button not showing yet: a transition still
    // running), and from that click to the line.
    struct Press {
        double untilClicked = 0;
        double untilLine = 0;
    };
    // Clicks the first showing push button named `name` until the log holds
    // `line` once more: a button can be disabled again a moment after it
    // showed enabled, and a click then does nothing.
    std::optional<Press> press(const QString& name, const std::string& line);
    // The whole log so far, for a failure's message.
    const std::string& log();
    // The seconds spent looking controls up in the accessibility tree: a
    // walk of the tree over the bus, one call per node, that a user's eyes
    // do not need.
    double lookupSeconds() const { return lookupSeconds_; }
    // The seconds spent sending the clicks until the display had them.
    double clickerSeconds() const { return clickerSeconds_; }

private:
    bool click(const QString& name);
    // Moves the pointer to the point and clicks there, once the display has
    // taken both.
    bool clickAt(int x, int y);
    void readLog();
    // Until the log has more to read, `deadline` passes or a little while
    // once the log has ended.
    void waitForLog(std::chrono::steady_clock::time_point deadline);

    Subprocess process_;
    xcb_connection_t* display_ = nullptr;
    std::string log_;
    double lookupSeconds_ = 0;
    double clickerSeconds_ = 0;
    testing::AccessibilityTree tree_;
};

} // namespace velmo::bench
