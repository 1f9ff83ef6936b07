// A first day with Velmo, on the real window: what a user does across the
// screens, driven by keys and clicks (xdotool) on a private display, the
// controls found by the names a screen reader reads (the accessibility
// tree), and the outcome read back from the files, the keyring and the
// window.
#include "AccessibleSmokeTest.h"
#include "FirstDayHome.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::barFocused;
using testing::FirstDayHome;

class FirstDayJourney : public testing::AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
        if (HasFatalFailure()) return;
        firstDay.write();
    }

    FirstDayHome firstDay{home.path()};
};

// The sidebar's sections, as their rows read.
const std::vector<QString> sidebarSections{
    QStringLiteral("Overview"),     QStringLiteral("MCP Servers"),    QStringLiteral("MCP Clients"),
    QStringLiteral("API Keys"),     QStringLiteral("Security Audit"), QStringLiteral("Skills"),
    QStringLiteral("Prompts"),      QStringLiteral("Instructions"),   QStringLiteral("Hotkeys"),
    QStringLiteral("Activity"),     QStringLiteral("Profiles"),       QStringLiteral("Settings")};

// Ctrl+K from every page: "sync", Down, Return runs the row the bar
// highlighted; then the global shortcut and a second start bring the
// window forward with the bar open.
TEST_F(FirstDayJourney, TheCommandBarRunsTheHighlightedRowFromEveryPage) {
    writeSettings(R"({"tp.onboarding.completed": true, "tp.globalShortcut": "control-space"})");
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    const QString syncRows = QStringLiteral("Sync ");
    for (const QString& section : sidebarSections) {
        SCOPED_TRACE(section.toStdString());
        ASSERT_NO_FATAL_FAILURE(showPage(section));
        const std::size_t focused = occurrences(barFocused);
        xdotool({"key", "--clearmodifiers", "ctrl+k"});
        ASSERT_TRUE(logsAnother(barFocused, focused)) << log->text();
        xdotool({"type", "sync"});
        const auto first = waitFor([&] { return selectedRow(syncRows); });
        ASSERT_TRUE(first.has_value()) << "the bar highlighted no row for \"sync\"";
        xdotool({"key", "Down"});
        const auto highlighted = waitFor([&] {
            const auto row = selectedRow(syncRows);
            return row != first ? row : std::nullopt;
        });
        ASSERT_TRUE(highlighted.has_value()) << "Down moved the highlight to no other row";
        const std::string running = "Running " + *highlighted;
        const std::size_t before = occurrences(running);
        xdotool({"key", "Return"});
        ASSERT_TRUE(logsAnother(running, before)) << log->text();
        xdotool({"key", "Escape"});
    }

    const std::size_t focused = occurrences(barFocused);
    ASSERT_TRUE(pressControlSpace([&] { return occurrences(barFocused) > focused; })) << log->text();
    xdotool({"key", "Escape"});
    const std::size_t afterShortcut = occurrences(barFocused);
    const auto second = Subprocess::run(
        {.executable = testing::velmo, .arguments = {}, .environment = privateEnvironment(), .pipeStdin = false}, 60s);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(logsAnother(barFocused, afterShortcut)) << "a second start did not open the bar:\n" << log->text();
}

} // namespace
} // namespace velmo
