// The setup screen on the real executable, on a private display: a first
// start on a home holding Claude Code's and Cursor's files walks setup to
// the import, sees each stage finish, and ends on the main window with the
// servers imported, the setup backup written and the workspace loaded (the
// starter prompts written, the saved work mode listed); a second start
// goes straight to the main window. The window tells what it shows through
// its debug log.
#include "WindowSmokeTest.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::PrivateDisplaySmokeTest;

// The footer's primary button and the sidebar's Profiles row in a window
// of 1200 × 760: the panel is 880 × 650, centred under the menu bar.
constexpr int primaryButtonX = 1000;
constexpr int footerY = 686;
constexpr int profilesRowX = 74;
constexpr int profilesRowY = 585;

class ProfilesSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        testing::writeFile(home.path() / ".claude.json",
                           R"({"mcpServers": {"docs": {"command": "npx", "args": ["-y", "docs-mcp"]}}})");
        testing::writeFile(home.path() / ".cursor/mcp.json",
                           R"({"mcpServers": {"github": {"command": "npx", "args": ["-y", "github-mcp"]}}})");
        testing::writeFile(workspace() / "profiles.json",
                           R"([{"id": "6F1C2B7E-3A52-4C1D-9E0B-2D4F5A6B7C8D", "name": "Coding", "serverNames": ["docs"]}])");
    }

    fs::path workspace() const { return home.path() / ".corvane"; }

    Subprocess startWithLog() {
        return start({{"QT_LOGGING_RULES", "velmo.shell.debug=true\nvelmo.profiles.debug=true"}});
    }

    // A click in the window, at its own coordinates.
    void click(const testing::X11Windows::MappedWindow& window, int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(window.window), std::to_string(x), std::to_string(y),
                 "click", "1"});
    }

    bool logShows(ErrorLog& log, const std::string& line) {
        return waitFor([&] { return log.contains(line); });
    }

    // Presses the footer's primary button until the footer of the next step
    // shows: a button that was enabled when the log said so can be disabled
    // again a moment later (discovery ends and the preview is prepared once
    // more), and a click then does nothing. A press that worked shows its
    // line at once, so pressing again never skips a step.
    bool pressPrimaryUntil(ErrorLog& log, const testing::X11Windows::MappedWindow& window, const std::string& line) {
        const std::size_t beforePress = log.mark();
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(window, primaryButtonX, footerY);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < deadline) {
                if (log.containsSince(beforePress, line)) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    static std::size_t filesIn(const fs::path& folder) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(ProfilesSmokeTest, AFirstStartWalksSetupThroughTheImportAndASecondGoesStraightToTheWindow) {
    {
        Subprocess first = startWithLog();
        ErrorLog log(first.stderrFD());
        const auto window = drawnWindow(first);
        ASSERT_TRUE(window) << "no window was drawn within a minute";
        ASSERT_TRUE(logShows(log, "Onboarding shown"));

        ASSERT_TRUE(logShows(log, "Onboarding footer at step 0 : Continue"));
        ASSERT_TRUE(pressPrimaryUntil(log, *window, "Onboarding footer at step 1 : Back, Continue"));
        ASSERT_TRUE(pressPrimaryUntil(log, *window, "Onboarding footer at step 2 :"));
        ASSERT_TRUE(pressPrimaryUntil(log, *window, "Onboarding footer at step 3 : Back, Create Backup and Import"))
            << log.text();
        ASSERT_TRUE(pressPrimaryUntil(log, *window, "Onboarding footer at step 4 :")) << log.text();

        for (const char* row : {"backup", "client-Claude Code", "client-Cursor", "skills", "finish", "audit"})
            EXPECT_TRUE(logShows(log, std::string("Onboarding import ") + row + ": Complete")) << row << "\n" << log.text();
        ASSERT_TRUE(logShows(log, "Onboarding footer at step 4 : Review Summary")) << log.text();
        ASSERT_TRUE(pressPrimaryUntil(log, *window, "Onboarding footer at step 5 : Optional Tour, Review First Deployment"));
        click(*window, primaryButtonX, footerY);

        // Setup is complete: the workspace loads as after any start.
        EXPECT_TRUE(waitFor([&] { return fs::exists(workspace() / "prompts.json"); })) << "the starter prompts";
        click(*window, profilesRowX, profilesRowY);
        EXPECT_TRUE(logShows(log, "Work-mode page: 1 profiles")) << log.text();
        EXPECT_EQ(filesIn(workspace() / "servers"), 2u) << "docs and github";
        EXPECT_EQ(filesIn(workspace() / "backups/onboarding"), 1u) << "one setup backup";
        const auto settings = nlohmann::json::parse(FileIO::read(home.path() / ".config/velmo/settings.json"));
        EXPECT_EQ(settings.value("tp.onboarding.completed", false), true);
        closeAndExpectStatus0(first, *window);
    }
    {
        Subprocess second = startWithLog();
        ErrorLog log(second.stderrFD());
        const auto window = drawnWindow(second);
        ASSERT_TRUE(window) << "no window was drawn within a minute";
        click(*window, profilesRowX, profilesRowY);
        EXPECT_TRUE(logShows(log, "Work-mode page: 1 profiles")) << log.text();
        EXPECT_FALSE(log.contains("Onboarding shown"));
        closeAndExpectStatus0(second, *window);
    }
}

} // namespace
} // namespace velmo
