/*
 * Takes the canonical instructions text through saving, applying to a client, restoring and
 * adopting, and checks what the store reports after each. An operation queues work that runs when
 * the fake runtime is drained, so most steps drain before they assert. The client's status
 * compares its file with the canonical text, and both sides change during a test, so the target is
 * fetched anew instead of reused.
 */
#include "StoreTestFixture.h"

#include <chrono>
#include <regex>

namespace velmo {
namespace {

using testing::readFile;
using testing::writeFile;

// The store's side of instruction sync: states, notices and the busy flag.
// The bytes of backups and restores are the service's, tested with it.
class StoreInstructionsTest : public StoreTest {
protected:
    std::filesystem::path claudeFile() const { return home.path() / ".claude/CLAUDE.md"; }

    // Refreshes and drains before reading, so the returned copy reflects the files at the time of
    // the call. Draining also finishes any other queued work. ASSERT cannot be used in a function
    // that returns a value, hence the recorded failure and the empty target.
    InstructionTarget claudeCode()
    {
        store->refreshInstructions();
        fakes.runtime.runUntilIdle();
        for (const auto& target : store->instructionTargets()) {
            if (target.clientName == "Claude Code")
                return target;
        }
        ADD_FAILURE() << "no Claude Code target";
        return {};
    }

    void saveCanonical(const std::string& text)
    {
        store->saveCanonicalInstructions(text);
        fakes.runtime.runUntilIdle();
    }

    // The newest event is at the front. Call this only once something has been recorded, since
    // front() on an empty list is undefined.
    const ActivityEvent& lastEvent() const { return store->activity().front(); }
};

TEST_F(StoreInstructionsTest, ApplyBacksUpTheClientsFileAndRestoreBringsTheNewestBack)
{
    saveCanonical("# First\n");
    EXPECT_EQ(store->canonicalInstructions(), "# First\n");
    EXPECT_EQ(lastEvent().title, "Instructions saved");
    EXPECT_EQ(store->workspaceNotice(), std::nullopt) << "a save writes no notice";

    store->setInstructionApplyTarget(claudeCode());
    store->applyInstructions(claudeCode());
    fakes.runtime.runUntilIdle();
    // The client had no file yet, so nothing was backed up and the notice does not mention a
    // backup.
    EXPECT_EQ(store->workspaceNotice(), "CLAUDE.md written to Claude Code.");
    EXPECT_EQ(store->instructionApplyTarget(), std::nullopt);
    EXPECT_EQ(lastEvent().title, "Instructions synced to Claude Code");
    EXPECT_EQ(lastEvent().detail, "~/.claude/CLAUDE.md");
    EXPECT_EQ(claudeCode().status, InstructionTarget::Status::inSync);

    saveCanonical("# Second\n");
    // Saving changes only the canonical text. The client's file still holds "# First" until the
    // next apply.
    EXPECT_EQ(claudeCode().status, InstructionTarget::Status::differs);
    store->applyInstructions(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(),
              "CLAUDE.md written to Claude Code. The previous file was backed up first.");
    EXPECT_EQ(readFile(claudeFile()), "# Second\n");
    // Two applies leave one backup, because only the second replaced an existing file.
    EXPECT_EQ(claudeCode().backupCount, 1);

    store->restoreInstructionBackup(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(readFile(claudeFile()), "# First\n");
    ASSERT_TRUE(store->workspaceNotice());
    // The backup's name carries digit groups of 8, 6 and 3, sometimes with a further number, so
    // the notice is matched by pattern.
    EXPECT_TRUE(std::regex_match(*store->workspaceNotice(),
                                 std::regex(R"(Restored instructions-\d{8}-\d{6}-\d{3}(-\d+)?\.md to Claude Code\.)")))
        << *store->workspaceNotice();
    EXPECT_EQ(lastEvent().title, "Claude Code instructions restored");
    EXPECT_EQ(lastEvent().symbol, "arrow.counterclockwise.circle.fill");
    // The client is back at "# First" while the canonical text stays "# Second": a restore does
    // not touch the canonical side.
    EXPECT_EQ(claudeCode().status, InstructionTarget::Status::differs);
}

TEST_F(StoreInstructionsTest, FailuresNameWhatIsMissingAndTheApplySheetClosesAnyway)
{
    // Nothing has been saved, applied or written yet, so each of the three operations lacks its
    // source: the canonical text, a backup, and the client's file.
    store->setInstructionApplyTarget(claudeCode());
    store->applyInstructions(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "No canonical instructions configuration was found to import.");
    EXPECT_EQ(store->instructionApplyTarget(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(claudeFile()));

    store->restoreInstructionBackup(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "No Claude Code recovery snapshot is available.");

    store->adoptInstructionTarget(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "No Claude Code configuration was found to import.");
    EXPECT_EQ(store->canonicalInstructions(), std::nullopt);
    // Failures are reported through the error alone and add nothing to the activity list.
    EXPECT_TRUE(store->activity().empty());
}

TEST_F(StoreInstructionsTest, AdoptingMakesTheClientsExactTextCanonical)
{
    // The leading spaces and the trailing blank line would reveal any trimming on the way to the
    // canonical text.
    writeFile(claudeFile(), "  Be brief.\n\n");
    store->adoptInstructionTarget(claudeCode());
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->canonicalInstructions(), "  Be brief.\n\n");
    EXPECT_EQ(store->workspaceNotice(), "CLAUDE.md from Claude Code is now the canonical instructions document.");
    EXPECT_EQ(lastEvent().title, "Instructions adopted from Claude Code");
    EXPECT_EQ(claudeCode().status, InstructionTarget::Status::inSync);
}

TEST_F(StoreInstructionsTest, OneWriteAtATimeUnderItsOwnFlag)
{
    // Fetched first because claudeCode() drains the runtime; calling it later would finish the
    // save that has to stay pending.
    const auto target = claudeCode();
    store->setIsWorkspaceBusy(true);
    store->saveCanonicalInstructions("# Kept\n");
    EXPECT_TRUE(store->isInstructionsBusy()) << "the workspace's flag is not the instructions'";

    store->setInstructionApplyTarget(target);
    // The save above still holds the flag, so this apply and the next save are dropped, not
    // queued. After draining, only "# Kept" exists, with one event and no error.
    store->applyInstructions(target);
    store->saveCanonicalInstructions("# Dropped\n");
    EXPECT_EQ(store->instructionApplyTarget(), target) << "a refused apply leaves its sheet open";
    fakes.runtime.runUntilIdle();

    EXPECT_FALSE(store->isInstructionsBusy());
    EXPECT_EQ(store->canonicalInstructions(), "# Kept\n");
    EXPECT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(store->workspaceError(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(claudeFile()));
}

} // namespace
} // namespace velmo
