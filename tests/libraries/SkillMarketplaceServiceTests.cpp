/*
 * Exercises the marketplace catalogue from cache to installation. Fetched skills are saved to a
 * JSON cache with an age limit and merged with ten built-in ones, and a chosen skill is written to
 * the library as a normalised SKILL.md and recorded in the installation index. Services are built
 * afresh for nearly every call, so what one call leaves for the next has to pass through the disk.
 * The tests control time through an injected clock, and read the index back through the separate
 * sync service.
 */
#include "SkillLibraryFixture.h"
#include "TemporaryDirectory.h"

#include "libraries/MCPMarketSkillCard.h"
#include "libraries/SkillMarketplaceError.h"
#include "libraries/SkillMarketplaceService.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::writeFile;

// Stands in for the catalogue page. Curated skills carry this address as both their source and
// their install link, which is what the merge test relies on.
constexpr const char* listing = "https://catalog.example/tools/skills";

// Gives sourceURL and installURL the same value, so a test that needs them to differ must change
// one afterwards. The summary contains quotes and a line break on purpose: they have to survive
// the JSON cache and be escaped in the front matter.
MarketplaceSkill catalogSkill(std::string name, std::optional<std::string> installURL, std::string markdown = {}) {
    MarketplaceSkill skill;
    // The slug is taken before the name is moved on the next line. After that move only skill.name
    // may be read, which is why the summary is built from it. The same holds for installURL, which
    // is copied to sourceURL before it is moved.
    skill.id = "mcpmarket-live-" + MCPMarketSkillCard::slug(name);
    skill.name = std::move(name);
    skill.summary = "Summary of \"" + skill.name + "\"\nsecond line";
    skill.category = "DEVELOPER TOOLS";
    skill.sourceName = "MCP Market";
    skill.sourceURL = installURL;
    skill.installURL = std::move(installURL);
    skill.tags = {"mcp"};
    skill.compatibility = MCPMarketSkillCard::compatibility();
    skill.skillMarkdown = std::move(markdown);
    skill.starsLabel = "1,200";
    skill.starsCount = 1200;
    return skill;
}

std::vector<std::string> names(const std::vector<MarketplaceSkill>& skills) {
    std::vector<std::string> result;
    for (const auto& skill : skills) result.push_back(skill.name);
    return result;
}

class SkillMarketplaceServiceTest : public testing::SkillLibraryTest {
protected:
    // Returns a new service each time. The clock captures the fixture and not a copy of the time,
    // so a test that changes now affects the services it already has as well as later ones.
    SkillMarketplaceService marketplace() const {
        return SkillMarketplaceService(CanonicalWorkspaceService(root(), home()), std::nullopt, listing,
                                       [this] { return now; });
    }
    std::filesystem::path cacheFile() const { return root() / "marketplace-skills-cache.json"; }

    // Cut to whole seconds so that the cache age, worked out from a written date, falls exactly on
    // the limits tested below and is not shifted by a fraction.
    Dates::TimePoint now = Dates::wholeSeconds(std::chrono::system_clock::now());
};

TEST_F(SkillMarketplaceServiceTest, NoCacheFileGivesAnEmptyList) {
    EXPECT_TRUE(marketplace().loadCachedCatalog(86'400).empty());
    EXPECT_FALSE(std::filesystem::exists(root())) << "reading creates nothing";
}

TEST_F(SkillMarketplaceServiceTest, CacheIsWrittenPrivatelyAsABareSortedDocument) {
    const std::vector<MarketplaceSkill> skills{catalogSkill("Alpha", "https://catalog.example/tools/skills/alpha")};
    marketplace().saveCachedCatalog(skills);

    struct stat info {};
    ASSERT_EQ(::stat(cacheFile().c_str(), &info), 0);
    // st_mode also holds the file type, so it is masked down to the permission bits. 0600 lets the
    // owner read and write and gives others no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = readFile(cacheFile());
    EXPECT_TRUE(text.starts_with("{\n  \"skills\": [")) << text;
    // The expected text has every slash in the address written as \/, which JSON allows and
    // parsers read back as a plain slash. The cache text is compared literally, so a serializer
    // without this escaping would fail here although the data were equal.
    EXPECT_NE(text.find("\"installURL\": \"https:\\/\\/catalog.example\\/tools\\/skills\\/alpha\""), std::string::npos);
    EXPECT_NE(text.find("\"updatedAt\": \"" + Dates::iso8601(now) + "\""), std::string::npos);
    EXPECT_NE(text.find("\"mode\": \"Native\""), std::string::npos);
    EXPECT_EQ(marketplace().loadCachedCatalog(86'400), skills);
}

// The limit itself is already too old: at 86,399 s the skill is returned, at 86,400 s the list is
// empty. A date in the future gives a negative age, which is below the limit, so that cache is
// used.
TEST_F(SkillMarketplaceServiceTest, CacheAgeLimit) {
    const std::vector<MarketplaceSkill> skills{catalogSkill("Alpha", std::nullopt)};
    const struct {
        const char* description;
        std::chrono::seconds age;
        bool returned;
    } rows[] = {
        {"86,399 s old", 86'399s, true},
        {"86,400 s old", 86'400s, false},
        {"a day and more", 90'000s, false},
        {"written in the future", -60s, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const Dates::TimePoint written = now - row.age;
        // Writes with a clock set to the row's date, while the load below uses now. Each row
        // replaces the cache of the row before.
        SkillMarketplaceService(CanonicalWorkspaceService(root(), home()), std::nullopt, listing,
                                [written] { return written; })
            .saveCachedCatalog(skills);
        EXPECT_EQ(marketplace().loadCachedCatalog(86'400).size(), row.returned ? 1u : 0u);
        EXPECT_TRUE(std::filesystem::exists(cacheFile())) << "an old cache stays on disk";
    }
}

TEST_F(SkillMarketplaceServiceTest, ADamagedCacheFailsAsAWhole) {
    marketplace().saveCachedCatalog(
        {catalogSkill("Alpha", std::nullopt), catalogSkill("Beta", "https://catalog.example/tools/skills/beta")});
    auto document = nlohmann::json::parse(readFile(cacheFile()));
    // Takes one key from the second skill only. The first is still complete, but the load has to
    // throw instead of returning a shortened list, and the error must name the missing key.
    document.at("skills").at(1).erase("starsCount");
    writeFile(cacheFile(), document.dump());
    try {
        marketplace().loadCachedCatalog(86'400);
        FAIL() << "no error";
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("starsCount"), std::string::npos) << error.what();
    }

    writeFile(cacheFile(), "[]");
    EXPECT_THROW(marketplace().loadCachedCatalog(86'400), DecodingError);
    // An empty skill list is valid in itself. The document fails because updatedAt is absent, and
    // without it no age can be worked out.
    writeFile(cacheFile(), R"({"skills":[]})");
    EXPECT_THROW(marketplace().loadCachedCatalog(86'400), DecodingError);
}

TEST_F(SkillMarketplaceServiceTest, CuratedCatalogHasTenSkillsLinkingToTheListing) {
    const auto curated = SkillMarketplaceService::curatedCatalog(listing);
    ASSERT_EQ(curated.size(), 10u);
    // Exact byte lengths in catalogue order, which pin the wording of each built-in document.
    // Changing a curated text or moving a skill means changing this table too.
    const std::size_t lengths[] = {535, 521, 608, 549, 523, 537, 484, 459, 496, 387};
    for (std::size_t index = 0; index < curated.size(); ++index) {
        const auto& skill = curated[index];
        SCOPED_TRACE(skill.name);
        EXPECT_EQ(skill.skillMarkdown.size(), lengths[index]);
        // The summary is placed between the quotes as it stands, so a curated summary with a
        // quote, backslash or line break would need escaping and no longer fit this check.
        EXPECT_TRUE(skill.skillMarkdown.starts_with("---\nname: \"" + skill.installDirectoryName() +
                                                    "\"\ndescription: \"" + skill.summary + "\"\n---\n\n# " +
                                                    skill.name + "\n\nUse this skill when"));
        EXPECT_EQ(skill.sourceURL, listing);
        EXPECT_EQ(skill.installURL, listing);
        EXPECT_EQ(skill.sourceName, "MCP Market");
        EXPECT_EQ(skill.starsLabel, std::nullopt);
        EXPECT_EQ(skill.starsCount, 0);
        ASSERT_EQ(skill.compatibility.size(), 3u);
        EXPECT_EQ(skill.compatibility[0].detail, "Uses SKILL.md directly.");
        EXPECT_EQ(skill.compatibility[2].mode, SkillCompatibilityMode::promptOnly);
    }
    EXPECT_EQ(curated[0].id, "mcpmarket-gh-issues-auto-fixer");
    EXPECT_EQ(curated[5].compatibility[2].clientName, "Cursor");
    EXPECT_EQ(curated[8].compatibility[2].detail, "Useful as a copied diagnostic prompt.");
    EXPECT_EQ(curated[9].installDirectoryName(), "release-notes-writer");
    EXPECT_EQ(SkillMarketplaceService::curatedCatalog(listing)[0].compatibility, curated[0].compatibility)
        << "made once per process";
}

// The order ignores case: "ordercli" stands between "MCP Debugger" and "Product Spec Builder",
// whereas a plain byte comparison would put its lower-case letter last.
TEST_F(SkillMarketplaceServiceTest, MergingNothingGivesTheCuratedSkillsByName) {
    EXPECT_EQ(names(marketplace().mergedCatalog({})),
              (std::vector<std::string>{"Discord Integration", "GH Issues Auto-Fixer", "GitHub Integration",
                                        "Google Workspace CLI Assistant", "MCP Debugger",
                                        "ordercli Food Delivery Manager", "Product Spec Builder",
                                        "React Code Fix & Linter", "Release Notes Writer", "Strict Code Review"}));
}

// Two skills count as the same only if name and link both match, with case and accents in the name
// ignored. The same name and link leave 10 skills, with the fetched one in place of the curated
// one. The same name with another link gives 10 + 1 = 11. Two fetched skills that differ only as
// "Café" and "CAFE" become one, again 11, and the first one stays.
TEST_F(SkillMarketplaceServiceTest, AFetchedSkillHidesACuratedOneOnlyWithTheSameNameAndLink) {
    auto sameLink = catalogSkill("strict code review", listing);
    sameLink.summary = "fetched";
    auto merged = marketplace().mergedCatalog({sameLink});
    ASSERT_EQ(merged.size(), 10u);
    EXPECT_EQ(std::count_if(merged.begin(), merged.end(), [](const auto& s) { return s.summary == "fetched"; }), 1);

    merged = marketplace().mergedCatalog({catalogSkill("Strict Code Review", "https://catalog.example/tools/skills/x")});
    EXPECT_EQ(merged.size(), 11u);

    const auto first = catalogSkill("Café Helper", "https://catalog.example/tools/skills/cafe");
    auto second = catalogSkill("CAFE HELPER", "https://catalog.example/tools/skills/cafe");
    second.summary = "second";
    merged = marketplace().mergedCatalog({first, second});
    EXPECT_EQ(merged.size(), 11u);
    EXPECT_EQ(std::count_if(merged.begin(), merged.end(), [](const auto& s) { return s.summary == "second"; }), 0);
}

// The library's own front matter replaces whatever the document had, and the body is trimmed and
// follows directly. An opening --- with no closing line is not treated as front matter, so that
// text is kept whole as the body.
TEST_F(SkillMarketplaceServiceTest, NormalisedDocumentPutsTheLibrarysFrontMatterOnTheBody) {
    const auto skill = catalogSkill("Release Notes Writer", "https://catalog.example/tools/skills/rnw");
    const std::string frontMatter =
        "---\nname: \"release-notes-writer\"\ndescription: \"Summary of \\\"Release Notes Writer\\\"\\nsecond line\"\n"
        "source: \"https://catalog.example/tools/skills/rnw\"\ncategory: \"DEVELOPER TOOLS\"\n---\n";
    const struct {
        const char* description;
        std::string markdown;
        std::string body;
    } rows[] = {
        {"without front matter", "# Notes\n\nBody text", "# Notes\n\nBody text"},
        {"with front matter", "---\nname: other\n---\n\n# Notes\n\n", "# Notes"},
        {"front matter without closing line", "---\nname: other\n# Notes", "---\nname: other\n# Notes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(SkillMarketplaceService::normalizedMarkdown(skill, row.markdown), frontMatter + row.body);
    }
    auto withoutSource = skill;
    // Only sourceURL is cleared and installURL is still set. The source line then falls back to
    // the source name, not to the install link.
    withoutSource.sourceURL.reset();
    withoutSource.summary = "back\\slash";
    EXPECT_NE(SkillMarketplaceService::normalizedMarkdown(withoutSource, "x").find(
                  "description: \"back\\\\slash\"\nsource: \"MCP Market\"\n"),
              std::string::npos);
}

TEST_F(SkillMarketplaceServiceTest, InstallingWritesOnlyTheNormalisedDocumentAndRecordsIt) {
    const auto skill = catalogSkill("Release Notes Writer", "https://catalog.example/tools/skills/rnw",
                                    "\n\n# Notes\n\nGroup changes.\n\n");
    // The blank lines around the text are trimmed before the document is built, so the file equals
    // the normalised form of the trimmed text. The folder, the returned row and the index record
    // all use the slug release-notes-writer.
    const ManagedSkill row = marketplace().write(skill, false);
    EXPECT_EQ(row.name, "release-notes-writer");
    const auto folder = library() / "release-notes-writer";
    EXPECT_EQ(readFile(folder / "SKILL.md"), SkillMarketplaceService::normalizedMarkdown(skill, "# Notes\n\nGroup changes."));
    const auto index = service().loadInstallationIndex();
    ASSERT_TRUE(index.records.contains("release-notes-writer"));
    EXPECT_EQ(index.records.at("release-notes-writer").sourceURL, "https://catalog.example/tools/skills/rnw");
    EXPECT_FALSE(marketplace().isUpdateAvailable(skill));
}

TEST_F(SkillMarketplaceServiceTest, InstallingOverAnExistingFolderNeedsTheReplaceFlag) {
    const auto skill = catalogSkill("Release Notes Writer", "https://catalog.example/tools/skills/rnw", "# New\nText");
    const auto folder = library() / "release-notes-writer";
    writeFile(folder / "SKILL.md", "---\nname: release-notes-writer\n---\n# Old\n");
    writeFile(folder / "notes.txt", "kept in the backup only");

    try {
        marketplace().write(skill, false);
        FAIL() << "no error";
    } catch (const SkillMarketplaceError& error) {
        EXPECT_EQ(error.kind(), SkillMarketplaceError::Kind::alreadyInstalled);
        EXPECT_STREQ(error.what(), "Release Notes Writer is already installed in the Velmo skill library.");
    }
    // The refusal must come before the first write: the old document is unchanged, and the update
    // check still sees a difference.
    EXPECT_EQ(readFile(folder / "SKILL.md"), "---\nname: release-notes-writer\n---\n# Old\n");
    EXPECT_TRUE(marketplace().isUpdateAvailable(skill));

    marketplace().write(skill, true);
    // Replacing swaps the whole folder and does not merge into it, so a file the new skill lacks
    // is gone from the library and can only be found in the backup.
    EXPECT_FALSE(std::filesystem::exists(folder / "notes.txt"));
    EXPECT_EQ(readFile(folder / "SKILL.md"), SkillMarketplaceService::normalizedMarkdown(skill, "# New\nText"));
    const auto backups = root() / "backups" / "skills" / "Velmo";
    ASSERT_TRUE(std::filesystem::exists(backups));
    // Takes the first entry, enough here because only one replacement has run. The path is copied
    // by auto; a reference would point into the temporary iterator and dangle.
    const auto backup = std::filesystem::directory_iterator(backups)->path();
    EXPECT_TRUE(backup.filename().string().starts_with("release-notes-writer-"));
    EXPECT_EQ(readFile(backup / "notes.txt"), "kept in the backup only");
    EXPECT_FALSE(marketplace().isUpdateAvailable(skill));
}

TEST_F(SkillMarketplaceServiceTest, AnUpdateKeepsTheFirstInstallationTime) {
    auto skill = catalogSkill("Release Notes Writer", "https://catalog.example/tools/skills/rnw", "# One");
    marketplace().write(skill, false);
    const auto first = service().loadInstallationIndex().records.at("release-notes-writer").installedAt;
    // An hour passes between the two writes, so an installation time taken anew on update would
    // differ from the first.
    now += 3'600s;
    skill.skillMarkdown = "# Two";
    marketplace().write(skill, true);
    EXPECT_EQ(service().loadInstallationIndex().records.at("release-notes-writer").installedAt, first);
}

// The text is not empty but is only white space, so the check has to run on the trimmed text. It
// must also run before the workspace is set up, as the missing root folder shows.
TEST_F(SkillMarketplaceServiceTest, AnEmptyDocumentIsRefusedBeforeAnythingIsTouched) {
    try {
        marketplace().write(catalogSkill("Empty", std::nullopt, " \n\t\n"), false);
        FAIL() << "no error";
    } catch (const SkillMarketplaceError& error) {
        EXPECT_EQ(error.kind(), SkillMarketplaceError::Kind::emptySkillDocument);
        EXPECT_STREQ(error.what(), "The selected skill does not include a valid SKILL.md document.");
    }
    EXPECT_FALSE(std::filesystem::exists(root()));
}

TEST_F(SkillMarketplaceServiceTest, ASkillWithoutLinksIsRecordedWithoutASource) {
    auto skill = catalogSkill("Offline Skill", std::nullopt, "# Offline");
    marketplace().write(skill, false);
    EXPECT_EQ(service().loadInstallationIndex().records.at("offline-skill").sourceURL, std::nullopt);

    auto installOnly = catalogSkill("Install Only", std::nullopt, "# Install");
    // Set afterwards because catalogSkill fills both links from one argument. With no source link
    // the index records the install link, unlike the source line in SKILL.md, which falls back to
    // the source name.
    installOnly.installURL = "https://catalog.example/tools/skills/install-only";
    marketplace().write(installOnly, false);
    EXPECT_EQ(service().loadInstallationIndex().records.at("install-only").sourceURL, installOnly.installURL);
}

// A skill that is not installed has no update, so the answer is false and not an error. Once it is
// installed, extra blank lines at either end do not count as a change, while a different word in
// the body does.
TEST_F(SkillMarketplaceServiceTest, UpdateCheckTrimsBothTexts) {
    auto skill = catalogSkill("Trim Me", std::nullopt, "# Title\n\nText");
    EXPECT_FALSE(marketplace().isUpdateAvailable(skill)) << "not installed";
    marketplace().write(skill, false);
    skill.skillMarkdown = "\n\n\n# Title\n\nText\n\n  ";
    EXPECT_FALSE(marketplace().isUpdateAvailable(skill));
    skill.skillMarkdown = "# Title\n\nOther text";
    EXPECT_TRUE(marketplace().isUpdateAvailable(skill));
}

} // namespace
} // namespace velmo
