// The settings family's pages in the real window, driven by xdotool as a
// user would: the audit lists a key written in plain text into Cursor's
// file and opens its fix, and another global shortcut chosen on the
// shortcuts page works at once. What the window does is read from the
// shell's debug log on its standard error.
#include "AccessibleSmokeTest.h"

#include <regex>

namespace velmo::testing {
namespace {

class SettingsSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
    }

    Subprocess startApplication() {
        return start({{"QT_LOGGING_RULES", "velmo.shell.debug=true"}, {"VELMO_REDUCE_MOTION", "1"}});
    }

    // The page through the command bar: Ctrl+K, its title, Return.
    void openPage(ErrorLog& log, const MappedWindow& window, const std::string& title) {
        xdotool({"windowfocus", "--sync", std::to_string(window.window)});
        xdotool({"key", "--clearmodifiers", "ctrl+k"});
        ASSERT_TRUE(waitFor([&] { return log.contains(barFocused); })) << log.text();
        xdotool({"type", title});
        xdotool({"key", "Return"});
    }

    // Where the log last placed the control, in the window.
    static std::optional<std::pair<int, int>> placement(ErrorLog& log, const std::string& control) {
        log.contains("");
        const std::regex line(control + " at (\\d+),(\\d+)");
        std::optional<std::pair<int, int>> found;
        const std::string& text = log.text();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            found = std::pair{std::stoi((*it)[1]), std::stoi((*it)[2])};
        return found;
    }

    void click(const MappedWindow& window, std::pair<int, int> at) {
        xdotool({"mousemove", "--window", std::to_string(window.window), std::to_string(at.first),
                 std::to_string(at.second)});
        xdotool({"click", "1"});
    }
};

TEST_F(SettingsSmokeTest, TheAuditListsACursorKeyInPlainTextAndReviewFixOpensItsPreview) {
    const std::string key = "ghp_" + std::string(36, 'Q');
    writeFile(home.path() / ".cursor/mcp.json",
              R"({"mcpServers": {"github": {"command": "npx", "args": ["-y", "@modelcontextprotocol/server-github"],
                 "env": {"GITHUB_PERSONAL_ACCESS_TOKEN": ")" + key + R"("}}}})");
    Subprocess process = startApplication();
    ErrorLog log(process.stderrFD());
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";

    openPage(log, *window, "Security Audit");
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.shell: Audit lists Cursor: GITHUB_PERSONAL_ACCESS_TOKEN"); }))
        << "the audit did not list the key:\n" << log.text();
    EXPECT_EQ(log.text().find(key), std::string::npos) << "the key's value reached the log";

    const auto reviewFix = waitFor([&] { return placement(log, "Review Fix for Cursor"); });
    ASSERT_TRUE(reviewFix.has_value()) << log.text();
    click(*window, *reviewFix);
    EXPECT_TRUE(waitFor([&] { return log.contains("velmo.shell: Showing genericPreviewSheet"); }))
        << "Review Fix did not open the fix's preview:\n" << log.text();
    closeAndExpectStatus0(process, *window);
}

// Found by the names a screen reader reads, so the picker and its menu
// are clicked wherever the layout puts them.
class ShortcutsPageSmokeTest : public AccessibleSmokeTest {};

TEST_F(ShortcutsPageSmokeTest, AnotherGlobalShortcutChosenOnTheShortcutsPageWorksAtOnce) {
    writeSettings(R"({"tp.onboarding.completed": true})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"VELMO_REDUCE_MOTION", "1"}}));
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Hotkeys")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Global shortcut: Alt+Space")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Ctrl+Space"), QStringLiteral("menu item")));
    const auto settings = home.path() / ".config/velmo/settings.json";
    ASSERT_TRUE(waitFor([&] {
        const auto text = FileIO::readIfExists(settings);
        return text && text->find("control-space") != std::string::npos;
    })) << "the choice was not kept:\n" << log->text();

    const std::size_t focused = occurrences(barFocused);
    EXPECT_TRUE(pressControlSpace([&] { return occurrences(barFocused) > focused; }))
        << "Ctrl+Space did not open the command bar:\n" << log->text();
}

} // namespace
} // namespace velmo::testing
