// A first day with Velmo, on the real window: what a user does across the
// screens, driven by keys and clicks (xdotool) on a private display, the
// controls found by the names a screen reader reads (the accessibility
// tree), and the outcome read back from the files, the keyring and the
// window.
#include "AccessibilityTree.h"
#include "FirstDayHome.h"
#include "WindowSmokeTest.h"

#include <algorithm>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::FirstDayHome;
using testing::MappedWindow;

class FirstDayJourney : public testing::PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        firstDay.write();
    }

    // Velmo with its accessibility tree published and the shell's log on.
    void startVelmo() {
        process.emplace(startOptions({{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"QT_LOGGING_RULES", "velmo.shell.debug=true"}}));
        window = drawnWindow(*process);
        ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
        log.emplace(process->stderrFD());
        tree.emplace(process->pid());
        xdotool({"windowfocus", "--sync", std::to_string(window->window)});
    }

    void TearDown() override {
        if (process && window && !process->poll()) closeAndExpectStatus0(*process, *window);
        PrivateDisplaySmokeTest::TearDown();
    }

    // Clicks the middle of the first showing control of that name.
    void click(const QString& name, const QString& role = QStringLiteral("push button")) {
        const auto box = waitFor([&]() -> std::optional<AccessibilityTree::Extents> {
            const auto node = tree->find(name, role);
            if (!node) return std::nullopt;
            const auto extents = tree->extents(*node);
            return extents && extents->width > 0 ? extents : std::nullopt;
        });
        ASSERT_TRUE(box.has_value()) << "no " << role.toStdString() << " \"" << name.toStdString() << "\" showed";
        xdotool({"mousemove", "--sync", std::to_string(box->x + box->width / 2), std::to_string(box->y + box->height / 2),
                 "click", "1"});
    }

    // Waits until the shell's log holds `line` once more than it did before.
    bool logsAnother(const std::string& line, std::size_t before) {
        return waitFor([&] { return log->contains(line) && occurrences(line) > before; });
    }
    std::size_t occurrences(const std::string& line) {
        log->contains(line);
        std::size_t count = 0;
        for (std::size_t at = log->text().find(line); at != std::string::npos; at = log->text().find(line, at + 1)) ++count;
        return count;
    }

    // The section whose page the window built last, by its title.
    std::string currentPage() {
        log->contains("");
        const std::string& text = log->text();
        const std::string opening = "Showing the ", closing = " page\n";
        const auto end = text.rfind(closing);
        if (end == std::string::npos) return {};
        const auto start = text.rfind(opening, end);
        return start == std::string::npos ? std::string() : text.substr(start + opening.size(), end - start - opening.size());
    }

    void showPage(const QString& section) {
        if (currentPage() == section.toStdString()) return;
        ASSERT_NO_FATAL_FAILURE(click(section));
        ASSERT_TRUE(waitFor([&] { return currentPage() == section.toStdString(); })) << log->text();
    }

    // The names of the command bar's rows that start with `prefix`, in the
    // order the bar lists them.
    std::vector<std::string> resultRows(const QString& prefix) {
        std::vector<std::string> rows;
        for (const auto& node : tree->nodes())
            if (node.role == QStringLiteral("push button") && node.name.startsWith(prefix))
                rows.push_back(node.name.toStdString());
        return rows;
    }

    FirstDayHome firstDay{home.path()};
    std::optional<Subprocess> process;
    std::optional<MappedWindow> window;
    std::optional<ErrorLog> log;
    std::optional<AccessibilityTree> tree;
};

constexpr const char* barFocused = "velmo.shell: Command bar search field focused";

// The sidebar's sections, as their rows read.
const std::vector<QString> sidebarSections{
    QStringLiteral("Overview"),       QStringLiteral("MCP Servers"), QStringLiteral("MCP Clients"),
    QStringLiteral("API Keys"),       QStringLiteral("Security Audit"), QStringLiteral("Skills"),
    QStringLiteral("Prompts"),        QStringLiteral("Instructions"), QStringLiteral("Hotkeys"),
    QStringLiteral("Activity"),       QStringLiteral("Profiles"),   QStringLiteral("Settings")};

// Ctrl+K from every page: "sync", Down, Return runs the row the bar
// highlighted; then the global shortcut and a second start bring the
// window forward with the bar open.
TEST_F(FirstDayJourney, TheCommandBarRunsTheHighlightedRowFromEveryPage) {
    writeSettings(R"({"tp.onboarding.completed": true, "tp.globalShortcut": "control-space"})");
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    for (const QString& section : sidebarSections) {
        SCOPED_TRACE(section.toStdString());
        ASSERT_NO_FATAL_FAILURE(showPage(section));
        const std::size_t focused = occurrences(barFocused);
        xdotool({"key", "--clearmodifiers", "ctrl+k"});
        ASSERT_TRUE(logsAnother(barFocused, focused)) << log->text();
        xdotool({"type", "sync"});
        const auto rows = waitFor([&] {
            const auto found = resultRows(QStringLiteral("Sync "));
            return found.size() >= 2 ? std::optional(found) : std::nullopt;
        });
        ASSERT_TRUE(rows.has_value()) << "the bar listed fewer than two rows for \"sync\"";
        const std::string running = "Running " + (*rows)[1];
        const std::size_t before = occurrences(running);
        xdotool({"key", "Down", "Return"});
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
