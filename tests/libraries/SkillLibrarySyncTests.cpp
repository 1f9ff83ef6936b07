/*
 * Runs the sync from the skill library to the three client folders, and the removal of a library
 * skill, against real folders made by the fixture. Each test then compares the returned counts,
 * the file contents, the folder signatures and the backups under root()/backups/skills. The
 * directory signature is the measure of sameness: a client copy that matches the library is
 * skipped, and a restored copy must have its old signature again. Tests that need a failing copy
 * replace that step with setClientCopy, which works on one service object, so they keep that
 * object for the sync as well.
 */
#include "libraries/SkillSyncService.h"

#include "libraries/SkillSyncError.h"

#include "SkillLibraryFixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class SkillLibrarySyncTest : public testing::SkillLibraryTest {
protected:
    // Returns an empty list when the client has no backup folder, because directory_iterator
    // throws on a missing one. The client is passed in its folder form, "Claude-Code" for "Claude
    // Code". Entries come in no fixed order, so index into the result only after checking that its
    // size is 1.
    std::vector<fs::path> backupsOf(const std::string& client) const {
        std::vector<fs::path> backups;
        const fs::path folder = root() / "backups/skills" / client;
        if (!fs::exists(folder)) return backups;
        for (const auto& entry : fs::directory_iterator(folder)) backups.push_back(entry.path());
        return backups;
    }

    // All four arguments are plain integers, so a swapped pair still compiles. For example,
    // syncCounts(6, 3, 0, 2) means 6 copies written to 3 clients, 0 copies backed up and 2 skills
    // in the library.
    static SkillLibrarySyncResult syncCounts(std::int64_t deployed, std::int64_t clients, std::int64_t backedUp,
                                             std::int64_t canonical) {
        SkillLibrarySyncResult result;
        result.deployedSkillCount = deployed;
        result.deployedClientCount = clients;
        result.backedUpSkillCount = backedUp;
        result.canonicalSkillCount = canonical;
        return result;
    }
};

TEST_F(SkillLibrarySyncTest, EmptyLibraryCreatesTheClientFolders) {
    EXPECT_EQ(service().syncCanonicalSkillsToClients(), SkillLibrarySyncResult{});
    for (const auto& folder : {codexSkills(), claudeSkills(), devinSkills()}) EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(SkillLibrarySyncTest, CopiesEverySkillOnceAndThenLeavesThemAlone) {
    writeSkill(library() / "pdf", "pdf", "Reads PDFs.", {{".config", "hidden"}, {"scripts/a.sh", "echo\n"}});
    writeSkill(library() / "docx", "docx");
    writeSkill(claudeSkills() / "client-only", "client-only");

    // Two library skills for three clients make 6 copies. The client-only skill is in none of the
    // counts.
    EXPECT_EQ(service().syncCanonicalSkillsToClients(), syncCounts(6, 3, 0, 2));
    for (const auto& folder : {codexSkills(), claudeSkills(), devinSkills()}) {
        EXPECT_EQ(readFile(folder / "pdf/scripts/a.sh"), "echo\n");
        EXPECT_EQ(readFile(folder / "pdf/.config"), "hidden");
        EXPECT_EQ(SkillSyncService::directorySignature(folder / "docx"),
                  SkillSyncService::directorySignature(library() / "docx"));
    }
    EXPECT_EQ(service().loadCanonicalSkills().at(0).scope, "Canonical · 3/3 synced");

    // Only the file date moves, by three hours. Signatures ignore dates, so the next sync must
    // treat the copy as current and write nothing.
    fs::last_write_time(claudeSkills() / "pdf/SKILL.md", fs::file_time_type::clock::now() - std::chrono::hours(3));
    EXPECT_EQ(service().syncCanonicalSkillsToClients(), syncCounts(0, 0, 0, 2)) << "a second sync changes nothing";
    EXPECT_TRUE(fs::exists(claudeSkills() / "client-only/SKILL.md")) << "client-only skills stay";
    EXPECT_TRUE(backupsOf("Claude-Code").empty());
}

TEST_F(SkillLibrarySyncTest, BacksUpAndReplacesADifferingCopy) {
    writeSkill(library() / "pdf", "pdf");
    service().syncCanonicalSkillsToClients();
    writeFile(claudeSkills() / "pdf/extra.md", "the user's change");

    // The extra file changes the signature of the Claude copy alone, so one skill goes to one
    // client after one backup, while the other two copies still match and are skipped.
    EXPECT_EQ(service().syncCanonicalSkillsToClients(), syncCounts(1, 1, 1, 1));
    EXPECT_FALSE(fs::exists(claudeSkills() / "pdf/extra.md"));
    const auto backups = backupsOf("Claude-Code");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(std::regex_match(backups[0].filename().string(), std::regex(R"(pdf-\d{8}-\d{6}-\d{3})")))
        << backups[0];
    EXPECT_EQ(readFile(backups[0] / "extra.md"), "the user's change");
}

// The client folder is named after the front matter, lower-cased and hyphenated: "Real Name"
// becomes real-name, whatever the library folder is called.
TEST_F(SkillLibrarySyncTest, DeploysUnderTheNameInSkillMd) {
    writeSkill(library() / "folder-name", "Real Name");
    service().syncCanonicalSkillsToClients();
    EXPECT_TRUE(fs::exists(codexSkills() / "real-name/SKILL.md"));
    EXPECT_FALSE(fs::exists(codexSkills() / "folder-name"));
}

TEST_F(SkillLibrarySyncTest, AFailedVerificationRestoresThePreviousCopy) {
    struct Case {
        const char* description;
        std::function<void(const fs::path&, const fs::path&)> copy;
        std::string expectedError;
    };
    const std::string verificationText =
        "The copied skill did not match its source. The previous copy was restored when available.";
    const Case cases[] = {
        {"a copy that came out different",
         [](const fs::path& from, const fs::path& to) {
             fs::copy(from, to, fs::copy_options::recursive);
             writeFile(to / "SKILL.md", "garbled");
         },
         verificationText},
        {"a copy that left nothing", [](const fs::path&, const fs::path&) {}, verificationText},
        {"a copy that failed half way",
         [](const fs::path& from, const fs::path& to) {
             fs::create_directory(to);
             fs::copy_file(from / "SKILL.md", to / "SKILL.md");
             // This error must reach the caller with its own text, and the folder begun above must
             // be gone all the same. Cleanup therefore cannot depend on reaching the signature
             // check.
             throw std::runtime_error("disk full");
         },
         "disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case starts from a fresh library and Claude folder. The Codex folder is not reset,
        // so it also has to be left without a pdf copy by the case before.
        fs::remove_all(home() / ".claude");
        fs::remove_all(library());
        writeSkill(library() / "pdf", "pdf", "The new text.");
        writeSkill(claudeSkills() / "pdf", "pdf", "The user's old copy.", {{"notes.md", "keep me"}});
        const std::string oldSignature = SkillSyncService::directorySignature(claudeSkills() / "pdf");

        SkillSyncService skills(root(), home());
        skills.setClientCopy(c.copy);
        try {
            skills.syncCanonicalSkillsToClients();
            ADD_FAILURE() << "the sync passed";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.expectedError);
        }
        // The first target (OpenAI Codex) had no copy: nothing half-written stays.
        EXPECT_FALSE(fs::exists(codexSkills() / "pdf"));
        EXPECT_EQ(SkillSyncService::directorySignature(claudeSkills() / "pdf"), oldSignature);
    }
}

// Here the first target does have an older copy, so the whole path runs: back up, replace, find
// the mismatch caused by stray.txt, put the old copy back and stop. The backup is kept even though
// the restore succeeded.
TEST_F(SkillLibrarySyncTest, RestoresTheClientCopyWhenItsReplacementFails) {
    writeSkill(library() / "pdf", "pdf", "The new text.");
    writeSkill(codexSkills() / "pdf", "pdf", "The user's old copy.", {{"notes.md", "keep me"}});
    const std::string oldSignature = SkillSyncService::directorySignature(codexSkills() / "pdf");
    SkillSyncService skills(root(), home());
    skills.setClientCopy([](const fs::path& from, const fs::path& to) {
        fs::copy(from, to, fs::copy_options::recursive);
        writeFile(to / "stray.txt", "x");
    });
    try {
        skills.syncCanonicalSkillsToClients();
        FAIL() << "the sync passed";
    } catch (const SkillSyncError& error) {
        EXPECT_EQ(error.kind(), SkillSyncError::Kind::verificationFailed);
    }
    EXPECT_EQ(SkillSyncService::directorySignature(codexSkills() / "pdf"), oldSignature);
    EXPECT_EQ(readFile(codexSkills() / "pdf/notes.md"), "keep me");
    EXPECT_EQ(backupsOf("OpenAI-Codex").size(), 1u) << "the backup stays";
    EXPECT_FALSE(fs::exists(claudeSkills() / "pdf")) << "the sync stopped at the failure";
}

// The bracket in the name is never closed, so the YAML does not parse. The sync throws instead of
// passing over the one bad skill.
TEST_F(SkillLibrarySyncTest, ALibrarySkillWithBadFrontMatterStopsTheSync) {
    writeFile(library() / "broken/SKILL.md", "---\nname: [x\n---\n");
    EXPECT_THROW(service().syncCanonicalSkillsToClients(), SkillSyncError);
}

TEST_F(SkillLibrarySyncTest, RemovalBacksUpAndDeletesEveryCopy) {
    writeSkill(library() / "my-skill", "my-skill");
    writeSkill(codexSkills() / "my-skill", "my-skill", "Differs from the library.");
    writeSkill(devinSkills() / "my-skill", "my-skill");
    writeSkill(claudeSkills() / "other", "other");
    const auto skills = service();
    skills.recordInstallation("my-skill", std::nullopt, std::chrono::system_clock::now(), false);
    skills.recordInstallation("other", std::nullopt, std::chrono::system_clock::now(), false);

    // The display name is reduced to the folder name my-skill before the lookup. The Codex copy
    // differs from the library and is still backed up and deleted: removal goes by name, not by
    // signature.
    skills.removeCanonicalSkill("My Skill", true);
    for (const auto& folder : {library(), codexSkills(), devinSkills()}) EXPECT_FALSE(fs::exists(folder / "my-skill"));
    EXPECT_TRUE(fs::exists(claudeSkills() / "other"));
    EXPECT_EQ(backupsOf("Velmo").size(), 1u);
    EXPECT_EQ(backupsOf("OpenAI-Codex").size(), 1u);
    EXPECT_EQ(backupsOf("Devin-Desktop").size(), 1u);
    EXPECT_TRUE(backupsOf("Claude-Code").empty());
    const auto records = skills.loadInstallationIndex().records;
    EXPECT_EQ(records.count("my-skill"), 0u);
    EXPECT_EQ(records.count("other"), 1u);
}

TEST_F(SkillLibrarySyncTest, RemovalWithoutALibraryFolderStillCleansRecordAndClients) {
    writeSkill(claudeSkills() / "pdf", "pdf");
    const auto skills = service();
    skills.recordInstallation("pdf", std::nullopt, std::chrono::system_clock::now(), false);
    // There is no library folder to delete or back up, yet the record must go. With the flag
    // false, the client copy stays.
    skills.removeCanonicalSkill("pdf", false);
    EXPECT_TRUE(fs::exists(claudeSkills() / "pdf")) << "clients are left alone when not asked";
    EXPECT_TRUE(skills.loadInstallationIndex().records.empty());
    // By now both the library folder and the record are gone, and the client copy must still be
    // found by name, backed up and deleted.
    skills.removeCanonicalSkill("pdf", true);
    EXPECT_FALSE(fs::exists(claudeSkills() / "pdf"));
    EXPECT_EQ(backupsOf("Claude-Code").size(), 1u);
    EXPECT_TRUE(backupsOf("Velmo").empty());
}

} // namespace
} // namespace velmo
