/*
 * Checks how skills enter the library, either in bulk from the client folders with
 * importInstalledSkills or one at a time with installSkillFolder. Both store a skill under its
 * slug with a normalised SKILL.md, keep its other files and add an installation record. They
 * differ when the library already has the name: the bulk import counts the skill as skipped, while
 * the single install throws. In both cases the library's copy and the source have to stay as they
 * were.
 */
#include "libraries/SkillSyncService.h"

#include "libraries/SkillSyncError.h"

#include "SkillLibraryFixture.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class SkillLibraryImportTest : public testing::SkillLibraryTest {
protected:
    // The fields not set here keep their defaults, so comparing whole results also fails if an
    // import reports deployments or backups.
    static SkillLibrarySyncResult importCounts(std::int64_t imported, std::int64_t skipped, std::int64_t canonical) {
        SkillLibrarySyncResult result;
        result.importedCount = imported;
        result.skippedExistingCount = skipped;
        result.canonicalSkillCount = canonical;
        return result;
    }
};

TEST_F(SkillLibraryImportTest, ImportsClientSkillsTheLibraryLacks) {
    writeSkill(library() / "pdf", "pdf", "The library's own.");
    const std::string libraryCopy = readFile(library() / "pdf/SKILL.md");
    writeSkill(claudeSkills() / "pdf", "pdf", "The client's.");
    // This skill lacks a description, so its library copy has to be rewritten, while the hidden
    // file beside it must arrive unchanged.
    writeFile(codexSkills() / "Form Filler/SKILL.md", "---\nname: Form Filler\nlicense: MIT\n---\n# Form Filler\nFill forms.\n");
    writeFile(codexSkills() / "Form Filler/.hidden/settings", "kept");
    writeFile(devinSkills() / "Plain Notes/SKILL.md", "Just words.\n");
    const std::string clientOriginal = readFile(devinSkills() / "Plain Notes/SKILL.md");

    // Form Filler and Plain Notes are the two imported. The client's pdf is skipped, and with the
    // library's own pdf the total is three.
    EXPECT_EQ(service().importInstalledSkills(), importCounts(2, 1, 3));
    EXPECT_EQ(readFile(library() / "pdf/SKILL.md"), libraryCopy) << "an existing library skill is not touched";
    EXPECT_EQ(readFile(library() / "form-filler/SKILL.md"),
              "---\nname: \"form-filler\"\ndescription: \"Form Filler\"\nlicense: MIT\n---\n# Form Filler\nFill forms.\n");
    EXPECT_EQ(readFile(library() / "form-filler/.hidden/settings"), "kept");
    EXPECT_EQ(readFile(library() / "plain-notes/SKILL.md"),
              "---\nname: \"plain-notes\"\ndescription: \"Just words.\"\n---\nJust words.\n");
    EXPECT_EQ(readFile(devinSkills() / "Plain Notes/SKILL.md"), clientOriginal);

    const auto records = service().loadInstallationIndex().records;
    // Only the two imported skills get a record; the pdf that was already in the library gets
    // none. A client folder gives no address to store.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at("form-filler").sourceURL, std::nullopt);
    // All three client skills now have a namesake in the library, so nothing is imported and three
    // are skipped.
    EXPECT_EQ(service().importInstalledSkills(), importCounts(0, 3, 3)) << "a second import skips them all";
}

TEST_F(SkillLibraryImportTest, ImportWithoutClientFoldersOnlyInitialises) {
    // Having no client folders at all is not an error, and the library and workspace are still set
    // up.
    EXPECT_EQ(service().importInstalledSkills(), SkillLibrarySyncResult{});
    EXPECT_TRUE(fs::is_directory(library()));
    EXPECT_TRUE(fs::exists(root() / "workspace.json"));
}

TEST_F(SkillLibraryImportTest, ImportNeverWritesThroughALinkedSkillDocument) {
    // The document has no description, so the import must write a new one. The client's SKILL.md
    // is a link to a file elsewhere, and links are copied as links, so writing through the copy
    // would change the shared original. The library has to end up with a regular file.
    writeFile(home() / "shared/pdf-notes.md", "---\nname: pdf\n---\nShared notes.\n");
    fs::create_directories(claudeSkills() / "pdf");
    fs::create_symlink(home() / "shared/pdf-notes.md", claudeSkills() / "pdf/SKILL.md");

    service().importInstalledSkills();
    EXPECT_EQ(readFile(home() / "shared/pdf-notes.md"), "---\nname: pdf\n---\nShared notes.\n");
    EXPECT_FALSE(fs::is_symlink(library() / "pdf/SKILL.md"));
    EXPECT_EQ(readFile(library() / "pdf/SKILL.md"),
              "---\nname: \"pdf\"\ndescription: \"Shared notes.\"\n---\nShared notes.\n");
}

TEST_F(SkillLibraryImportTest, ImportCopiesInnerLinksAsLinks) {
    writeSkill(claudeSkills() / "pdf", "pdf");
    // The target is relative, so a copy that keeps it as it stands points to the SKILL.md next to
    // it in the library. Following the link would leave a second, independent file.
    fs::create_symlink("SKILL.md", claudeSkills() / "pdf/README.md");
    service().importInstalledSkills();
    ASSERT_TRUE(fs::is_symlink(library() / "pdf/README.md"));
    EXPECT_EQ(fs::read_symlink(library() / "pdf/README.md"), "SKILL.md");
}

TEST_F(SkillLibraryImportTest, InstallsAFolderUnderItsSkillName) {
    const auto download = home() / "download";
    writeFile(download / "SKILL.md", "---\nname: Pdf Tools\n---\n");
    writeFile(download / "scripts/run.py", "print()\n");

    // The address is used twice. Its host names the source in the summary, because this skill has
    // neither a description nor a body, and the full address goes into the installation record.
    const ManagedSkill row = service().installSkillFolder(download, "https://github.com/acme/pdf");
    EXPECT_EQ(row.name, "pdf-tools");
    EXPECT_EQ(row.summary, "Imported from github.com. Use when this workflow is relevant.");
    EXPECT_EQ(row.scope, "Canonical · 0/3 synced");
    EXPECT_EQ(row.id(), SkillSyncService::stableSkillID("pdf-tools"));
    EXPECT_EQ(readFile(library() / "pdf-tools/scripts/run.py"), "print()\n");
    EXPECT_TRUE(fs::exists(download / "SKILL.md")) << "the source folder stays for its owner to remove";
    EXPECT_EQ(service().loadInstallationIndex().records.at("pdf-tools").sourceURL, "https://github.com/acme/pdf");

    // Without an address the install still writes a record, just with no source.
    writeFile(home() / "second/SKILL.md", "---\nname: other\n---\n");
    service().installSkillFolder(home() / "second", std::nullopt);
    EXPECT_EQ(service().loadInstallationIndex().records.at("other").sourceURL, std::nullopt);
    EXPECT_EQ(service().loadCanonicalSkills().size(), 2u);
}

TEST_F(SkillLibraryImportTest, InstallRefusesFoldersWithoutSkillAndNamesTheLibraryHas) {
    // The folder exists, so the refusal is about the missing SKILL.md. FAIL inside the try block
    // returns from the test and throws nothing by default, so the handler below does not hide it.
    fs::create_directories(home() / "empty");
    try {
        service().installSkillFolder(home() / "empty", std::nullopt);
        FAIL() << "installed a folder without SKILL.md";
    } catch (const SkillSyncError& error) {
        EXPECT_EQ(std::string(error.what()), "The selected folder does not contain a readable SKILL.md file.");
    }

    writeSkill(library() / "pdf", "pdf", "The library's own.");
    const std::string libraryCopy = readFile(library() / "pdf/SKILL.md");
    // The clash is found on the slug: "PDF" becomes "pdf", which the library has, although the
    // spelling and the source folder's name differ.
    writeSkill(home() / "download", "PDF", "Another one.");
    try {
        service().installSkillFolder(home() / "download", "https://github.com/acme/pdf");
        FAIL() << "replaced an installed skill";
    } catch (const SkillSyncError& error) {
        EXPECT_EQ(std::string(error.what()), "pdf is already installed in the Velmo skill library.");
    }
    // A refused install must leave no trace: the library's copy keeps its bytes, and neither of
    // the two attempts has created an index file.
    EXPECT_EQ(readFile(library() / "pdf/SKILL.md"), libraryCopy);
    EXPECT_FALSE(fs::exists(root() / "skill-installations.json"));
}

} // namespace
} // namespace velmo
