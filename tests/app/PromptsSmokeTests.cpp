// The instructions page of the real window under a private X display,
// driven by xdotool as a user would: the canonical document is written into
// Claude Code's CLAUDE.md after the review, with a backup of the file that
// was there, and restoring the backup brings that file back.
#include "WindowSmokeTest.h"

#include "platform/FileIO.h"

#include <filesystem>
#include <functional>
#include <thread>

namespace velmo {
namespace {

using testing::PrivateDisplaySmokeTest;

class InstructionsSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
        FileIO::writeAtomically(home.path() / ".corvane/instructions/global.md", canonical);
        FileIO::writeAtomically(claudeFile(), previous);
    }

    std::filesystem::path claudeFile() const { return home.path() / ".claude/CLAUDE.md"; }

    std::optional<std::string> claudeText() const { return FileIO::readTextIfExists(claudeFile()); }

    std::vector<std::string> backups() const {
        std::vector<std::string> texts;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(home.path() / ".corvane/backups/instructions", error))
            if (entry.path().extension() == ".md") texts.push_back(FileIO::readTextIfExists(entry.path()).value_or(""));
        return texts;
    }

    // Window coordinates of the 1200 × 760 window with the instructions page
    // shown: the Claude Code row (the first client file) and the review.
    void click(int x, int y, std::uint32_t window) {
        xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
        xdotool({"click", "1"});
    }

    // Acts until it is done, giving each try a few seconds: the page fills
    // its rows, and refreshes them after a write, a moment later.
    static bool retryUntil(const std::function<void()>& act, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            act();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < deadline) {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    static constexpr int rowPrimaryX = 1062, rowMenuX = 1150, firstRowY = 523;
    static constexpr int writeButtonX = 941, writeButtonY = 622;

    const std::string canonical = "# Rules\n\n- Run the tests first.\n";
    const std::string previous = "# My old Claude notes\n";
};

TEST_F(InstructionsSmokeTest, WritingClaudeCodesFileBacksUpTheOldOneAndRestoringBringsItBack) {
    Subprocess process = startWithShellLog();
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    ErrorLog log(process.stderrFD());

    xdotool({"windowfocus", "--sync", std::to_string(window->window)});
    xdotool({"key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitFor([&] { return log.contains("velmo.shell: Command bar search field focused"); }))
        << log.text();
    xdotool({"type", "Instructions"});
    xdotool({"key", "Return"});

    // The row says "Differs" once the page has loaded the targets; the
    // review opens on its button.
    ASSERT_TRUE(retryUntil([&] { click(rowPrimaryX, firstRowY, window->window); },
                           [&] { return log.contains("velmo.shell: Showing instructionsReviewSheet"); }))
        << "the review did not open:\n" << log.text();

    click(writeButtonX, writeButtonY, window->window);
    ASSERT_TRUE(waitFor([&] { return claudeText() == canonical; })) << "CLAUDE.md was not written:\n" << log.text();
    EXPECT_EQ(backups(), std::vector<std::string>{previous}) << "the file that was there is kept first";

    // In sync now: the row offers its menu alone; its second item restores.
    ASSERT_TRUE(retryUntil(
        [&] {
            click(rowMenuX, firstRowY, window->window);
            xdotool({"key", "Down", "Down", "Return"});
        },
        [&] { return claudeText() == previous; }))
        << "restoring did not bring the old file back:\n" << log.text();

    closeAndExpectStatus0(process, *window);
}

} // namespace
} // namespace velmo
