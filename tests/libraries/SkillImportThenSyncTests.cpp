// One temporary home through a whole round: the skills the clients already
// have come into the library, the library goes out to every client folder,
// a second sync finds nothing to do, and each skill keeps the identity a
// selection on screen holds on to from one listing to the next.

#include "libraries/SkillSyncService.h"

#include "SkillLibraryFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class SkillImportThenSyncTest : public testing::SkillLibraryTest {
protected:
    std::vector<std::string> backupsOf(const std::string& client) const {
        std::vector<std::string> names;
        const fs::path folder = root() / "backups/skills" / client;
        if (!fs::exists(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::map<std::string, UUID> idsByName() const {
        std::map<std::string, UUID> ids;
        for (const ManagedSkill& skill : service().loadCanonicalSkills()) ids.emplace(skill.name, skill.id());
        return ids;
    }

    static SkillLibrarySyncResult counts(std::int64_t imported, std::int64_t skipped, std::int64_t deployed,
                                         std::int64_t clients, std::int64_t backedUp, std::int64_t canonical) {
        SkillLibrarySyncResult result;
        result.importedCount = imported;
        result.skippedExistingCount = skipped;
        result.deployedSkillCount = deployed;
        result.deployedClientCount = clients;
        result.backedUpSkillCount = backedUp;
        result.canonicalSkillCount = canonical;
        return result;
    }
};

TEST_F(SkillImportThenSyncTest, ImportSyncAndSyncAgain) {
    // Already in the library's own form: its library copy is byte-equal.
    const std::string pdf = "---\nname: pdf\ndescription: Reads PDFs.\n---\n# PDF\n";
    writeFile(claudeSkills() / "pdf/SKILL.md", pdf);
    writeFile(claudeSkills() / "pdf/tools/extract.py", "print('pdf')\n");
    // A namesake under Devin Desktop is hidden by Claude Code's.
    writeFile(devinSkills() / "pdf/SKILL.md", "---\nname: pdf\ndescription: Devin's own.\n---\n");
    // Without front matter: its library copy gains one, so Codex's differs.
    writeFile(codexSkills() / "docx/SKILL.md", "Edits Word files.\n");

    EXPECT_EQ(service().importInstalledSkills(), counts(2, 0, 0, 0, 0, 2));
    EXPECT_EQ(readFile(library() / "pdf/SKILL.md"), pdf);
    EXPECT_EQ(readFile(library() / "docx/SKILL.md"),
              "---\nname: \"docx\"\ndescription: \"Edits Word files.\"\n---\nEdits Word files.\n");
    const auto before = idsByName();
    ASSERT_EQ(before.size(), 2u);

    // Codex: pdf new, docx replaced. Claude Code: pdf already equal, docx new.
    // Devin Desktop: its own pdf replaced, docx new.
    EXPECT_EQ(service().syncCanonicalSkillsToClients(), counts(0, 0, 5, 3, 2, 2));
    for (const fs::path& client : {codexSkills(), claudeSkills(), devinSkills()}) {
        SCOPED_TRACE(client.string());
        for (const std::string name : {"pdf", "docx"}) {
            EXPECT_EQ(SkillSyncService::directorySignature(client / name),
                      SkillSyncService::directorySignature(library() / name));
        }
    }
    EXPECT_EQ(backupsOf("OpenAI-Codex").size(), 1u);
    EXPECT_EQ(backupsOf("Devin-Desktop").size(), 1u);
    EXPECT_TRUE(backupsOf("Claude-Code").empty());
    ASSERT_EQ(backupsOf("Devin-Desktop").size(), 1u);
    EXPECT_EQ(readFile(root() / "backups/skills/Devin-Desktop" / backupsOf("Devin-Desktop").front() / "SKILL.md"),
              "---\nname: pdf\ndescription: Devin's own.\n---\n");

    EXPECT_EQ(service().syncCanonicalSkillsToClients(), counts(0, 0, 0, 0, 0, 2)) << "a second sync changes nothing";
    EXPECT_EQ(service().importInstalledSkills(), counts(0, 2, 0, 0, 0, 2)) << "and a second import adds nothing";

    EXPECT_EQ(idsByName(), before) << "a selection survives the sync";
    for (const ManagedSkill& skill : service().loadCanonicalSkills()) {
        SCOPED_TRACE(skill.name);
        EXPECT_EQ(skill.scope, "Canonical \u00B7 3/3 synced");
        EXPECT_EQ(skill.clientCount, 3);
    }
}

} // namespace
} // namespace velmo
