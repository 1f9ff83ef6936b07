// The instructions page of the real window under a private X display,
// driven as a user would, its controls found by their accessible names: the
// canonical document is written into Claude Code's CLAUDE.md after the
// review, with a backup of the file that was there, and restoring the backup
// brings that file back.
#include "AccessibleSmokeTest.h"

#include "platform/FileIO.h"

#include <filesystem>

namespace velmo {
namespace {

using testing::AccessibleSmokeTest;

class InstructionsSmokeTest : public AccessibleSmokeTest {
protected:
    void SetUp() override {
        AccessibleSmokeTest::SetUp();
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

    const std::string canonical = "# Rules\n\n- Run the tests first.\n";
    const std::string previous = "# My old Claude notes\n";
};

TEST_F(InstructionsSmokeTest, WritingClaudeCodesFileBacksUpTheOldOneAndRestoringBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Instructions")));

    // Claude Code's file differs from the canonical document, so its row
    // offers the review; the only other rows have no file yet.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review & Apply\u2026")));
    ASSERT_TRUE(waitFor([&] { return log->contains("velmo.shell: Showing instructionsReviewSheet"); }))
        << "the review did not open:\n" << log->text();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Write to Claude Code")));
    ASSERT_TRUE(waitFor([&] { return claudeText() == canonical; })) << "CLAUDE.md was not written:\n" << log->text();
    EXPECT_EQ(backups(), std::vector<std::string>{previous}) << "the file that was there is kept first";

    // The row reads the files again after the write; then it is in sync and
    // its menu's restore has the backup to bring back.
    ASSERT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("In sync"), QStringLiteral("label")); })) << showingControls();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("More actions for Claude Code")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Restore Latest Backup"), QStringLiteral("menu item")));
    ASSERT_TRUE(waitFor([&] { return claudeText() == previous; }))
        << "restoring did not bring the old file back:\n" << log->text();
}

} // namespace
} // namespace velmo
