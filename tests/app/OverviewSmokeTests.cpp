// The overview and activity pages in the real executable, on a home with a
// routed-call log: the dashboard's routed tile shows today's calls, and the
// activity page, opened from the sidebar, lists them.
#include "WindowSmokeTest.h"

#include "platform/Dates.h"
#include "platform/FileIO.h"

namespace velmo {
namespace {

using testing::PrivateDisplaySmokeTest;

class OverviewSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
        std::string log;
        const std::string now = Dates::iso8601(std::chrono::system_clock::now());
        for (const char* tool : {"list_issues", "create_issue", "get_file"})
            log += R"({"action":"execute_tool","at":")" + now + R"(","client":"cursor","ms":40,"ok":true,"server":"github","tool":")" +
                   tool + "\"}\n";
        FileIO::writeAtomically(home.path() / ".corvane/activity/routed.jsonl", log);
    }

    Subprocess startWithOverviewLog() { return start({{"QT_LOGGING_RULES", "velmo.overview.debug=true"}}); }
};

TEST_F(OverviewSmokeTest, TheDashboardAndTheActivityPageShowTheRoutedCalls) {
    Subprocess process = startWithOverviewLog();
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    ErrorLog log(process.stderrFD());
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.overview: Routed tile: 3 routed calls today"); }))
        << "the routed tile did not show the log's calls:\n" << log.text();

    // The sidebar's Activity row of the 1200 × 760 window.
    xdotool({"mousemove", "--window", std::to_string(window->window), "74", "517", "click", "1"});
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.overview: Activity page: 3 routed calls"); }))
        << "the activity page did not load the calls:\n" << log.text();
    closeAndExpectStatus0(process, *window);
}

} // namespace
} // namespace velmo
