/*
 * Covers the parts that sync and installation are built on: finding skills in the client folders,
 * listing and describing those in the library, and the signature that tells whether two skill
 * folders are equal. The fixture tests lay out folders and read them through a new service, so
 * IDs, dates and client states must come from the disk or from the name, not from memory. The
 * signature and path tests call static functions or use fixed paths, and so need no workspace.
 * Discovery only reads, while listing also sets up the workspace.
 */
#include "libraries/SkillSyncService.h"

#include "libraries/SkillSyncError.h"
#include "platform/Digest.h"

#include "SkillLibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::SkillLibraryTest;
using testing::TemporaryDirectory;
using testing::writeFile;

// Adds the client to each name, because discovery tests must show which of several equal names was
// kept. The overload for library skills has no client to show.
std::vector<std::string> namesOf(const std::vector<DiscoveredSkill>& skills) {
    std::vector<std::string> names;
    for (const auto& skill : skills) names.push_back(skill.name + "@" + skill.sourceClient);
    return names;
}

std::vector<std::string> namesOf(const std::vector<ManagedSkill>& skills) {
    std::vector<std::string> names;
    for (const auto& skill : skills) names.push_back(skill.name);
    return names;
}

using SkillSyncServiceTest = SkillLibraryTest;

// The two lists hold the same folders in different orders, and both orders matter. In discovery
// the first folder with a name wins, so Claude Code comes before OpenAI Codex. In deployment a
// failure stops the sync, so the order decides which clients have been served by then.
TEST_F(SkillSyncServiceTest, StandardConfigurationOrdersTheClientFolders) {
    const SkillSyncService skills = service();
    EXPECT_EQ(skills.sourceLocations(),
              (std::vector<SkillLocation>{{"Claude Code", claudeSkills()},
                                          {"OpenAI Codex", codexSkills()},
                                          {"Devin Desktop", devinSkills()}}));
    EXPECT_EQ(skills.deploymentTargets(),
              (std::vector<SkillDeploymentTarget>{{"OpenAI Codex", codexSkills()},
                                                  {"Claude Code", claudeSkills()},
                                                  {"Devin Desktop", devinSkills()}}));
    EXPECT_EQ(skills.rootURL(), root());
}

TEST_F(SkillSyncServiceTest, DiscoveryKeepsTheFirstOfNamesakesAndOnlyRealSkillFolders) {
    writeSkill(claudeSkills() / "pdf", "pdf", "From Claude.");
    // The name in the front matter is compared without regard to case, and the folder name does
    // not matter: PDF in pdf-copy is the same skill as pdf. The Claude folder is searched first,
    // so its copy is kept.
    writeSkill(codexSkills() / "pdf-copy", "PDF", "From Codex.");
    writeSkill(codexSkills() / "Zeta", "Zeta");
    writeSkill(devinSkills() / "alpha", "alpha");
    writeSkill(devinSkills() / ".hidden", "hidden");
    writeFile(devinSkills() / "notes/README.md", "no skill here");
    writeFile(devinSkills() / "SKILL.md", "a plain file is no skill folder");

    const auto discovered = service().discoverInstalledSkills();
    EXPECT_EQ(namesOf(discovered),
              (std::vector<std::string>{"alpha@Devin Desktop", "pdf@Claude Code", "zeta@OpenAI Codex"}));
    EXPECT_EQ(discovered[1].summary, "From Claude.");
    EXPECT_EQ(discovered[1].sourcePath, "~/.claude/skills/pdf");
    EXPECT_FALSE(fs::exists(root())) << "discovery does not touch the workspace";
}

TEST_F(SkillSyncServiceTest, OneUnreadableSkillFailsDiscoveryAndListing) {
    // The front matter is opened but never closed. Such a skill fails the whole call instead of
    // being left out, so a caller gets either the full list or an error.
    writeFile(claudeSkills() / "broken/SKILL.md", "---\nname: broken\n");
    try {
        service().discoverInstalledSkills();
        FAIL() << "discovery passed";
    } catch (const SkillSyncError& error) {
        EXPECT_EQ(error.kind(), SkillSyncError::Kind::invalidFrontmatter);
    }
    writeFile(library() / "broken/SKILL.md", "---\nname: broken\n");
    EXPECT_THROW(service().loadCanonicalSkills(), SkillSyncError);
}

TEST_F(SkillSyncServiceTest, ListingShowsEachSkillsClientStateAndKeepsItsID) {
    writeSkill(library() / "pdf", "pdf", "Reads PDFs.", {{"tools/run.py", "print(1)\n"}});
    std::error_code ignored;
    // fs::copy creates the target folder but not its parents. The error code is ignored here
    // because a failure would show up in the copy on the next line.
    fs::create_directories(codexSkills(), ignored);
    fs::copy(library() / "pdf", codexSkills() / "pdf", fs::copy_options::recursive);
    writeSkill(claudeSkills() / "pdf", "pdf", "An older copy.");

    const auto first = service().loadCanonicalSkills();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, "pdf");
    EXPECT_EQ(first[0].summary, "Reads PDFs.");
    // Codex has an identical copy, Claude has one with other content and Devin has none. Only an
    // equal signature counts as synced, which gives 1 of 3.
    EXPECT_EQ(first[0].scope, "Canonical · 1/3 synced");
    EXPECT_EQ(first[0].clientCount, 1);
    EXPECT_EQ(first[0].source, "~/.corvane/skills/pdf");
    EXPECT_TRUE(first[0].enabled);
    EXPECT_TRUE(fs::exists(root() / "workspace.json")) << "listing initialises the workspace";

    const auto second = service().loadCanonicalSkills();
    EXPECT_EQ(second[0].id(), first[0].id()) << "a selection must survive a refresh";
    // The ID is worked out from the name alone, so separate service objects, and separate runs,
    // agree on it without storing it.
    EXPECT_EQ(second[0].id(), SkillSyncService::stableSkillID("pdf"));
    EXPECT_NE(SkillSyncService::stableSkillID("pdf"), SkillSyncService::stableSkillID("docx"));
}

TEST_F(SkillSyncServiceTest, ListingWithoutClientFoldersCountsNoCopies) {
    writeSkill(library() / "pdf", "pdf");
    EXPECT_EQ(service().loadCanonicalSkills().at(0).scope, "Canonical · 0/3 synced");
}

// The newest installation comes first: gamma lies an hour ahead, delta has about the present time,
// and alpha and beta share a time an hour back, so their names decide. The record for the folder
// Alpha is found under its lower-case name.
TEST_F(SkillSyncServiceTest, ListingIsNewestFirstWithNamesBreakingTies) {
    for (const char* name : {"beta", "Alpha", "gamma", "delta"}) writeSkill(library() / name, name);
    const auto skills = service();
    const auto now = std::chrono::system_clock::now();
    skills.recordInstallation("gamma", std::nullopt, now + std::chrono::hours(1), false);
    skills.recordInstallation("beta", std::nullopt, now - std::chrono::hours(1), false);
    skills.recordInstallation("alpha", std::nullopt, now - std::chrono::hours(1), false);
    // delta has no record: its folder's creation date, about now.
    const auto listed = skills.loadCanonicalSkills();
    EXPECT_EQ(namesOf(listed), (std::vector<std::string>{"gamma", "delta", "alpha", "beta"}));
    // The index keeps dates to the millisecond, while the system clock can be finer. The expected
    // value goes through the same rounding, or the comparison could fail on the lost digits.
    EXPECT_EQ(listed[0].installedAt,
              Dates::fromMillisecondsSince1970(Dates::millisecondsSince1970(now + std::chrono::hours(1))));
}

TEST(SkillFolderSignature, CountsRegularFilesByPathAndContentOnly) {
    struct Case {
        const char* description;
        std::function<void(const fs::path&)> change;
        bool equal;
    };
    // What counts is the relative path and the content of regular files, hidden ones included.
    // Dates, permissions, empty folders and links leave the signature as it was. Moving docs/a.md
    // to a.md changes it although no byte of content differs. The permission case keeps the
    // owner's read right, since the file must still be hashed.
    const Case cases[] = {
        {"an identical copy", [](const fs::path&) {}, true},
        {"other file dates",
         [](const fs::path& copy) {
             fs::last_write_time(copy / "SKILL.md", fs::file_time_type::clock::now() - std::chrono::hours(48));
         },
         true},
        {"other permissions", [](const fs::path& copy) { fs::permissions(copy / "SKILL.md", fs::perms::owner_read); },
         true},
        {"an extra empty folder", [](const fs::path& copy) { fs::create_directory(copy / "empty"); }, true},
        {"an extra link", [](const fs::path& copy) { fs::create_symlink("SKILL.md", copy / "link"); }, true},
        {"an extra hidden file", [](const fs::path& copy) { writeFile(copy / ".DS_Store", "x"); }, false},
        {"changed content", [](const fs::path& copy) { writeFile(copy / "docs/a.md", "changed"); }, false},
        {"a moved file",
         [](const fs::path& copy) { fs::rename(copy / "docs/a.md", copy / "a.md"); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Made anew for each case, so one case's change cannot reach the next.
        TemporaryDirectory folder;
        writeFile(folder / "original/SKILL.md", "skill");
        writeFile(folder / "original/docs/a.md", "a");
        fs::copy(folder / "original", folder / "copy", fs::copy_options::recursive);
        c.change(folder / "copy");
        const std::string original = SkillSyncService::directorySignature(folder / "original");
        EXPECT_EQ(original.size(), 64u);
        EXPECT_EQ(original == SkillSyncService::directorySignature(folder / "copy"), c.equal);
    }
}

TEST(SkillFolderSignature, HashesTheSortedLinesOfPathAndDigest) {
    TemporaryDirectory folder;
    writeFile(folder / "b.txt", "B");
    writeFile(folder / "a/z.txt", "Z");
    // Each file gives one line of path, colon and content digest. The lines are sorted by path and
    // joined by line breaks, with none at the end, and the result is hashed again. b.txt is
    // written first but comes second, so the order in which files are made or read has no effect.
    const std::string expected = Digest::sha256Hex("a/z.txt:" + Digest::sha256Hex("Z") + "\nb.txt:" +
                                                   Digest::sha256Hex("B"));
    EXPECT_EQ(SkillSyncService::directorySignature(folder.path()), expected);
    fs::create_directory(folder / "empty");
    EXPECT_EQ(SkillSyncService::directorySignature(folder / "empty"), Digest::sha256Hex(""));
    // An empty folder still has a 64-digit signature, but a missing one gives an empty string, so
    // the two can be told apart and a missing copy never equals an existing one.
    EXPECT_EQ(SkillSyncService::directorySignature(folder / "missing"), "");
}

TEST(SkillFolderSignature, AnUnreadableFileFailsTheSignature) {
    // The permission bits do not stop root, so the file would be read and nothing thrown.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TemporaryDirectory folder;
    writeFile(folder / "secret.txt", "x");
    fs::permissions(folder / "secret.txt", fs::perms::none);
    EXPECT_ANY_THROW(SkillSyncService::directorySignature(folder.path()));
}

// Paths are normalised before they are compared. A file that is not below the base, or is the base
// itself, gives just its last part: /x/y/z.txt against /a/b becomes z.txt.
TEST(SkillPaths, RelativePathsAndDisplayPaths) {
    struct Case { const char* description; fs::path file; fs::path base; std::string expected; };
    const Case cases[] = {
        {"below the base", "/a/b/c/d.txt", "/a/b", "c/d.txt"},
        {"unstandardised parts", "/a/./b/../b/c.txt", "/a/b/", "c.txt"},
        {"outside the base", "/x/y/z.txt", "/a/b", "z.txt"},
        {"the base itself", "/a/b", "/a/b", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(SkillSyncService::relativePath(c.file, c.base), c.expected);
    }
    const SkillSyncService skills("/ws", "/home/ann");
    EXPECT_EQ(skills.displayPath("/home/ann/.claude/skills/pdf"), "~/.claude/skills/pdf");
    // /home/anna begins with the same characters as /home/ann but is another folder, so the home
    // folder must be matched by whole path parts and not as a text prefix.
    EXPECT_EQ(skills.displayPath("/home/anna/skills"), "/home/anna/skills");
    EXPECT_EQ(skills.displayPath("/opt/skills"), "/opt/skills");
}

TEST_F(SkillSyncServiceTest, DetailListsFilesMetadataAndDeployment) {
    std::map<std::string, std::string> files;
    // The leading zero makes sorting by text agree with sorting by number, so the place of the
    // last listed file can be worked out below.
    for (int i = 0; i < 28; ++i) files["docs/file" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".md"] = "x";
    files[".hidden/inside.md"] = "x";
    files[".env"] = "x";
    writeFile(library() / "pdf/SKILL.md",
              "---\nname: pdf\ndescription: \"  Reads PDFs.  \"\nlicense: MIT\nempty: \"\"\n---\n# PDF\nBody\n");
    for (const auto& [relative, bytes] : files) writeFile(library() / "pdf" / relative, bytes);
    fs::create_directories(claudeSkills());
    fs::copy(library() / "pdf", claudeSkills() / "pdf", fs::copy_options::recursive);
    writeSkill(devinSkills() / "pdf", "pdf");

    const auto detail = service().loadSkillDetail("pdf");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->name, "pdf");
    EXPECT_EQ(detail->summary, "Reads PDFs.");
    EXPECT_EQ(detail->body, "# PDF\nBody\n");
    EXPECT_EQ(detail->markdown, readFile(library() / "pdf/SKILL.md"));
    // Values are trimmed, and a field left with no value is dropped: the front matter has four
    // fields and three are shown.
    EXPECT_EQ(detail->metadata, (std::vector<SkillMetadataField>{
                                    {"name", "pdf"}, {"description", "Reads PDFs."}, {"license", "MIT"}}));
    // SKILL.md, docs and its 28 files: 30 visible paths, hidden ones in neither count.
    EXPECT_EQ(detail->totalFileCount, 30);
    // The list stops at 24 names while the total above still counts all 30. SKILL.md and docs take
    // two places, which leaves 22 for the files, file00 to file21.
    ASSERT_EQ(detail->fileNames.size(), 24u);
    EXPECT_EQ(detail->fileNames.front(), "SKILL.md");
    EXPECT_EQ(detail->fileNames[1], "docs");
    EXPECT_EQ(detail->fileNames[2], "docs/file00.md");
    EXPECT_EQ(detail->fileNames.back(), "docs/file21.md");
    // The first flag says that the copy equals the library, the second that a copy exists. Codex
    // has none, the Claude copy is identical, and the Devin copy is there but differs.
    EXPECT_EQ(detail->deployment, (std::vector<SkillClientDeployment>{{"OpenAI Codex", false, false},
                                                                       {"Claude Code", true, true},
                                                                       {"Devin Desktop", false, true}}));
    EXPECT_EQ(detail->directoryPath, "~/.corvane/skills/pdf");
    EXPECT_EQ(detail->directoryURL, library() / "pdf");
}

TEST_F(SkillSyncServiceTest, DetailOfMissingUnreadableAndOutsideFolders) {
    EXPECT_FALSE(service().loadSkillDetail("pdf"));
    fs::create_directories(library() / "pdf");
    // These bytes are not valid UTF-8. Unlike broken front matter in a listing, this does not
    // throw: the detail has empty text and a stock summary.
    writeFile(library() / "pdf/SKILL.md", "\xFF\xFE not text");
    const auto detail = service().loadSkillDetail("pdf");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->markdown, "");
    EXPECT_EQ(detail->summary, "Imported from Velmo. Use when this workflow is relevant.");

    // A name is one folder of the library, never a way out of it.
    writeSkill(root() / "outside", "outside");
    // The folder exists and holds a proper SKILL.md, so the empty result has to come from refusing
    // the name and not from finding nothing there.
    EXPECT_FALSE(service().loadSkillDetail("../outside"));
    EXPECT_FALSE(service().loadSkillDetail(".."));
}

} // namespace
} // namespace velmo
