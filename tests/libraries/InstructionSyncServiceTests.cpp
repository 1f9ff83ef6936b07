/*
 * Checks the service that copies one shared instruction document into the instruction files of
 * several clients and puts earlier versions back. The tests run against a temporary home folder,
 * so contents, modes and backup copies can be compared directly on disk. State comes from
 * loadState, and target() loads it again on every call, so a test asks anew after a change. A
 * canonical document has to be saved before applying; applying leaves copies of the old files, and
 * restoring picks among such copies. Two tests skip themselves when the client is installed
 * outside the temporary home.
 */
#include "libraries/InstructionSyncService.h"

#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Status = InstructionTarget::Status;
using velmo::testing::readFile;
using velmo::testing::TemporaryDirectory;
using velmo::testing::writeFile;

// Uses stat, which follows links, so a link reports the mode of the file it points to. The mask
// keeps the set-id and sticky bits as well, so a comparison with 0600 also fails if one of those
// is set.
mode_t permissions(const fs::path& file) {
    struct stat info{};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// Catches UserFacingError alone; another exception type leaves this function and fails the test.
// The marker text returned when nothing is thrown cannot equal an expected message, so a missing
// error shows up in the comparison.
std::string errorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const UserFacingError& error) {
        return error.what();
    }
    return "(no error)";
}

// Copies taken within one millisecond share a name; keep them apart.
void nextMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// GoogleTest builds a new fixture for each test, so files and backups of one test are not seen by
// the next.
class InstructionSyncServiceTest : public ::testing::Test {
protected:
    fs::path home() const { return folder.path() / "home"; }
    fs::path root() const { return home() / ".corvane"; }
    fs::path claudeFile() const { return home() / ".claude" / "CLAUDE.md"; }
    fs::path claudeBackups() const { return root() / "backups" / "instructions" / "claude-code"; }

    // Returns a copy from a fresh load, which does not change when the disk does. An unknown name
    // records a failure and yields a default target, so the test runs on instead of stopping here.
    InstructionTarget target(const std::string& clientName) const {
        for (const auto& each : service.loadState().targets) {
            if (each.clientName == clientName) return each;
        }
        ADD_FAILURE() << "no target " << clientName;
        return {};
    }

    // Whether this machine has one of a client's programs installed, which
    // makes "Client not found" impossible to see here.
    bool installedOnThisMachine(const std::string& clientName) const {
        for (const auto& descriptor : service.targetDescriptors()) {
            if (descriptor.clientName != clientName) continue;
            for (const auto& path : descriptor.applicationPaths) {
                // Paths below the temporary home are left out because the tests create those
                // themselves; a match elsewhere belongs to the machine and cannot be removed by a
                // test.
                if (!path.string().starts_with(home().string()) && fs::exists(path)) return true;
            }
        }
        return false;
    }

    // Has to stay above the service: members are initialised in declaration order, and home()
    // reads this folder while the service is being built.
    TemporaryDirectory folder;
    // No root is given here, so the service derives it from the home folder; root() has to agree
    // with that choice.
    InstructionSyncService service{std::nullopt, home()};
};

TEST_F(InstructionSyncServiceTest, DefaultRootFollowsTheGivenHome) {
    EXPECT_EQ(service.rootURL, root());
    // An explicitly given root wins over the one derived from the home folder.
    EXPECT_EQ(InstructionSyncService(folder.path() / "elsewhere", home()).rootURL, folder.path() / "elsewhere");
}

TEST_F(InstructionSyncServiceTest, ListsTheThreeClientsWithTheirFiles) {
    const auto state = service.loadState();
    // Stops the test on a wrong count, since the loop below indexes the targets by position. The
    // order of the clients is therefore checked too.
    ASSERT_EQ(state.targets.size(), 3u);
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> expected{
        {"Claude Code", "terminal", "CLAUDE.md", "~/.claude/CLAUDE.md"},
        {"OpenAI Codex", "chevron.left.forwardslash.chevron.right", "AGENTS.md", "~/.codex/AGENTS.md"},
        {"Devin Desktop", "desktopcomputer", "global_rules.md", "~/.codeium/windsurf/memories/global_rules.md"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [client, symbol, label, display] = expected[i];
        SCOPED_TRACE(client);
        EXPECT_EQ(state.targets[i].clientName, client);
        EXPECT_EQ(state.targets[i].clientSymbol, symbol);
        EXPECT_EQ(state.targets[i].fileLabel, label);
        EXPECT_EQ(state.targets[i].displayPath, display);
        // Cutting two characters removes the tilde and the slash, so "~/.claude/CLAUDE.md" becomes
        // ".claude/CLAUDE.md" below the home folder. With the slash left in, the right side would
        // be an absolute path and the path operator would drop the home folder.
        EXPECT_EQ(state.targets[i].url, home() / display.substr(2));
    }
}

// Covers the comparison rule: white space around the texts is ignored, white space inside them
// counts. A client file that is not valid UTF-8 is reported like one that has not been written.
TEST_F(InstructionSyncServiceTest, StatusComparesTrimmedTexts) {
    struct Row {
        std::string label;
        std::optional<std::string> canonical;
        std::optional<std::string> client;
        Status expected;
    };
    const std::vector<Row> rows{
        {"equal", "Be brief.", "Be brief.", Status::inSync},
        {"blank lines and spaces around", "Be brief.", "\n\n  Be brief.\t\n", Status::inSync},
        {"different text", "Be brief.", "Be verbose.", Status::differs},
        {"inner white space counts", "Be brief.", "Be  brief.", Status::differs},
        {"no canonical document", std::nullopt, "Be brief.", Status::differs},
        {"no client file, folder present", "Be brief.", std::nullopt, Status::missing},
        {"client file not UTF-8", "Be brief.", std::string("Be \xff brief."), Status::missing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // The canonical document lives below the home folder too, so this clears both sides of the
        // previous row.
        fs::remove_all(home());
        // The folder is evidence that the client exists. Without it, a row without a client file
        // could come out as clientMissing instead of missing.
        fs::create_directories(claudeFile().parent_path());
        if (row.canonical) service.saveCanonical(*row.canonical);
        if (row.client) writeFile(claudeFile(), *row.client);

        const auto state = service.loadState();

        EXPECT_EQ(state.canonicalContent, row.canonical);
        const auto& claude = state.targets.at(0);
        EXPECT_EQ(claude.status, row.expected);
        // Content is expected just where the file could be read. In the row with blank lines it
        // comes back with its white space, so trimming serves the comparison and does not alter
        // the reported text.
        const bool readable = row.expected != Status::missing;
        EXPECT_EQ(claude.clientContent, readable ? row.client : std::nullopt);
    }
}

// Found where the clients page finds it: Devin Desktop with only its MCP
// file, or only its desktop entry, is a client without rules yet.
TEST_F(InstructionSyncServiceTest, AClientTheClientsPageFindsIsNeverNotFound) {
    // A program found outside the temporary home would make the first expectation below fail,
    // whatever the service does.
    if (installedOnThisMachine("Devin Desktop")) GTEST_SKIP() << "Devin Desktop is installed on this machine";
    EXPECT_EQ(target("Devin Desktop").status, Status::clientMissing);

    writeFile(home() / ".codeium/windsurf/mcp_config.json", "{}");
    EXPECT_EQ(target("Devin Desktop").status, Status::missing) << "its MCP configuration file";

    // Takes the first piece of evidence away, so that the desktop entry has to prove the client's
    // presence by itself.
    fs::remove_all(home() / ".codeium");
    writeFile(home() / ".local/share/applications/devin-desktop.desktop", "[Desktop Entry]\n");
    EXPECT_EQ(target("Devin Desktop").status, Status::missing) << "its desktop entry";
}

TEST_F(InstructionSyncServiceTest, ClientPresenceDecidesBetweenNotWrittenAndNotFound) {
    if (installedOnThisMachine("OpenAI Codex")) GTEST_SKIP() << "Codex is installed on this machine";
    EXPECT_EQ(target("OpenAI Codex").status, Status::clientMissing);

    fs::create_directories(home() / ".local" / "bin");
    // An empty file is enough, as the check asks for the program's presence and not for something
    // that runs.
    writeFile(home() / ".local" / "bin" / "codex", "");
    EXPECT_EQ(target("OpenAI Codex").status, Status::missing) << "the program shows the client is there";

    // The program goes before the folder is made, so each kind of evidence is tested alone.
    fs::remove(home() / ".local" / "bin" / "codex");
    fs::create_directories(home() / ".codex");
    EXPECT_EQ(target("OpenAI Codex").status, Status::missing) << "so does the instruction file's folder";
}

TEST_F(InstructionSyncServiceTest, StatusTextsRoundTrip) {
    const std::vector<std::pair<Status, std::string>> rows{
        {Status::inSync, "In sync"},
        {Status::differs, "Differs"},
        {Status::missing, "Not written"},
        {Status::clientMissing, "Client not found"},
    };
    for (const auto& [status, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(InstructionTarget::rawValue(status), text);
        EXPECT_EQ(InstructionTarget::statusFromRawValue(text), status);
    }
    // The reverse lookup is case-sensitive, and a text that is no status gives an empty optional
    // instead of a default status.
    EXPECT_FALSE(InstructionTarget::statusFromRawValue("in sync").has_value());
}

// The leading spaces and trailing newlines would be lost if saving applied the trimming that the
// status comparison uses.
TEST_F(InstructionSyncServiceTest, SavesTheCanonicalTextUnchangedAndPrivate) {
    service.saveCanonical("  Keep this.\n\n");
    const fs::path canonical = root() / "instructions" / "global.md";
    EXPECT_EQ(readFile(canonical), "  Keep this.\n\n");
    EXPECT_EQ(permissions(canonical), 0600);

    // An empty document is still a document: the optional holds an empty string, which differs
    // from having no canonical document at all.
    service.saveCanonical("");
    EXPECT_EQ(service.loadState().canonicalContent, std::optional<std::string>(""));
}

TEST_F(InstructionSyncServiceTest, ApplyWritesANewFileWithoutBackupThenBacksUpTheOldOne) {
    service.saveCanonical("Be brief.\n");

    // There is no client file yet, so there is nothing to copy and the returned path is empty. The
    // new file is readable and writable by its owner alone.
    const auto first = service.applyCanonical(target("Claude Code"));
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(readFile(claudeFile()), "Be brief.\n");
    EXPECT_EQ(permissions(claudeFile()), 0600);
    EXPECT_EQ(target("Claude Code").status, Status::inSync);
    EXPECT_EQ(target("Claude Code").backupCount, 0);

    nextMillisecond();
    // The text on disk already equals the canonical one, yet a copy is still made. Being in sync
    // is no shortcut past the backup.
    const auto second = service.applyCanonical(target("Claude Code"));
    // Has to be an assertion, as the lines below dereference the optional.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->parent_path(), claudeBackups());
    // The name carries eight digits, six digits and then three for the millisecond, as in
    // instructions-20250101-000000-000.md. The pattern must match the whole name.
    EXPECT_THAT(second->filename().string(), ::testing::MatchesRegex(R"(instructions-[0-9]{8}-[0-9]{6}-[0-9]{3}\.md)"));
    EXPECT_EQ(readFile(*second), "Be brief.\n");
    EXPECT_EQ(permissions(*second), 0600);
    // Applying the same document again leaves the client's file as it was.
    EXPECT_EQ(readFile(claudeFile()), "Be brief.\n");
    EXPECT_EQ(permissions(claudeFile()), 0600);
    EXPECT_EQ(target("Claude Code").backupCount, 1);

    // Without the pause the third apply could reuse the second one's file name, and the count
    // would stay at 1.
    nextMillisecond();
    service.applyCanonical(target("Claude Code"));
    EXPECT_EQ(target("Claude Code").backupCount, 2);
}

TEST_F(InstructionSyncServiceTest, ApplyBacksUpEachClientsFileInItsOwnFolder) {
    service.saveCanonical("Shared rules");
    const std::vector<std::pair<std::string, std::string>> clients{
        {"Claude Code", "claude-code"}, {"OpenAI Codex", "openai-codex"}, {"Devin Desktop", "devin-desktop"}};
    for (const auto& [client, backupFolder] : clients) {
        SCOPED_TRACE(client);
        // Loaded before the client's file is written. The backup below must still hold the new
        // text, so applying has to read the file at that moment and not rely on what the target
        // remembers.
        const auto before = target(client);
        writeFile(before.url, "Own rules of " + client);

        const auto backup = service.applyCanonical(before);

        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(backup->parent_path(), root() / "backups" / "instructions" / backupFolder);
        EXPECT_EQ(readFile(*backup), "Own rules of " + client);
        EXPECT_EQ(readFile(before.url), "Shared rules");
        EXPECT_EQ(target(client).status, Status::inSync);
        EXPECT_EQ(target(client).backupCount, 1);
    }
}

// Nothing below .codeium exists at this point, so applying has to create the whole chain of
// folders. It returns no path because there was no earlier file to copy.
TEST_F(InstructionSyncServiceTest, ApplyCreatesTheFoldersOfAClientThatIsNotThere) {
    service.saveCanonical("Rules");
    const auto devin = target("Devin Desktop");

    EXPECT_FALSE(service.applyCanonical(devin).has_value());

    EXPECT_EQ(readFile(home() / ".codeium/windsurf/memories/global_rules.md"), "Rules");
}

TEST_F(InstructionSyncServiceTest, ApplyKeepsTheModeOfAnExistingFileAndWritesThroughALink) {
    service.saveCanonical("New rules");
    // The mode 0640 given to this file differs from the 0600 that new files get, so a file that
    // was replaced instead of rewritten would be noticed.
    const fs::path dotfiles = home() / "dotfiles" / "CLAUDE.md";
    writeFile(dotfiles, "Old rules");
    ::chmod(dotfiles.c_str(), 0640);
    fs::create_directories(claudeFile().parent_path());
    fs::create_symlink(dotfiles, claudeFile());

    const auto backup = service.applyCanonical(target("Claude Code"));

    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(readFile(*backup), "Old rules");
    // Renaming a new file over the client's path would turn the link into a plain file and leave
    // the linked document with its old text. This line and the next rule out both.
    EXPECT_TRUE(fs::is_symlink(claudeFile()));
    EXPECT_EQ(readFile(dotfiles), "New rules");
    EXPECT_EQ(permissions(dotfiles), 0640);
}

// The missing document has to be noticed before the backup step, since neither a changed client
// file nor a backup folder may be left behind.
TEST_F(InstructionSyncServiceTest, ApplyWithoutACanonicalDocumentTouchesNothing) {
    writeFile(claudeFile(), "Mine");

    EXPECT_EQ(errorText([&] { service.applyCanonical(target("Claude Code")); }),
              "No canonical instructions configuration was found to import.");

    EXPECT_EQ(readFile(claudeFile()), "Mine");
    EXPECT_FALSE(fs::exists(claudeBackups()));
}

TEST_F(InstructionSyncServiceTest, RestoreWithoutBackupsNamesTheClient) {
    EXPECT_EQ(errorText([&] { service.restoreLatestBackup(target("Claude Code")); }),
              "No Claude Code recovery snapshot is available.");

    // None of these three counts as a copy: a hidden name, an extension in capitals and another
    // file type. The folder now exists, but the outcome is the same as without it.
    writeFile(claudeBackups() / ".hidden.md", "hidden");
    writeFile(claudeBackups() / "instructions-20250101-000000-000.MD", "upper case");
    writeFile(claudeBackups() / "notes.txt", "other");
    EXPECT_EQ(target("Claude Code").backupCount, 0);
    EXPECT_EQ(errorText([&] { service.restoreLatestBackup(target("Claude Code")); }),
              "No Claude Code recovery snapshot is available.");
    // A failed restore does not leave an empty client file behind.
    EXPECT_FALSE(fs::exists(claudeFile()));
}

// The file names and the modification times contradict each other on purpose. The copy named for
// 2099 is two hours old and the one named for 2020 is one hour old, so choosing by name would
// restore the wrong one.
TEST_F(InstructionSyncServiceTest, RestoreBringsBackTheNewestCopyAndKeepsTheCurrentBytes) {
    const fs::path older = claudeBackups() / "instructions-20991231-235959-999.md";
    const fs::path newer = claudeBackups() / "instructions-20200101-000000-000.md";
    writeFile(older, "older");
    writeFile(newer, "newer");
    // Both ages are counted from one reading of the clock, which keeps the copies exactly one hour
    // apart.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(older, now - std::chrono::hours(2));
    fs::last_write_time(newer, now - std::chrono::hours(1));
    writeFile(claudeFile(), "current edits");
    ::chmod(claudeFile().c_str(), 0644);

    const auto restored = service.restoreLatestBackup(target("Claude Code"));

    EXPECT_EQ(restored, newer);
    EXPECT_EQ(readFile(claudeFile()), "newer");
    // The client file keeps the mode it had before the restore; the mode of the copy is not
    // carried over.
    EXPECT_EQ(permissions(claudeFile()), 0644);
    std::vector<fs::path> snapshots;
    // The text that was replaced is kept beside the backups under another extension, so a restore
    // can itself be undone by hand.
    for (const auto& entry : fs::directory_iterator(claudeBackups())) {
        if (entry.path().extension() == ".snapshot") snapshots.push_back(entry.path());
    }
    ASSERT_EQ(snapshots.size(), 1u);
    // The middle part is a UUID in capitals: eight hexadecimal digits, three groups of four, then
    // twelve.
    EXPECT_THAT(snapshots[0].filename().string(),
                ::testing::MatchesRegex(R"(before-restore-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\.snapshot)"));
    EXPECT_EQ(readFile(snapshots[0]), "current edits");
    EXPECT_EQ(permissions(snapshots[0]), 0600);
    EXPECT_EQ(target("Claude Code").backupCount, 2) << "the snapshot is not a backup copy";
}

// Runs both halves together: applying stores the user's text as the one backup copy, so the
// restore has just that copy to choose.
TEST_F(InstructionSyncServiceTest, ApplyThenRestoreGivesTheUsersFileBack) {
    writeFile(claudeFile(), "The user's own rules");
    service.saveCanonical("Shared rules");
    service.applyCanonical(target("Claude Code"));
    EXPECT_EQ(readFile(claudeFile()), "Shared rules");

    service.restoreLatestBackup(target("Claude Code"));

    EXPECT_EQ(readFile(claudeFile()), "The user's own rules");
}

} // namespace
} // namespace velmo
