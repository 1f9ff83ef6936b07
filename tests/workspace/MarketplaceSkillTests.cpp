/*
 * Checks how marketplace skills are searched, named on disk, and read and written as JSON, and how
 * install statuses compare. The search tests build small skills in code, so that most expected
 * scores can be added up by hand from points for the phrase, the single words and the share of
 * words found. The JSON tests start from storedSkill, a complete record, and remove or damage
 * parts of it.
 */
#include "workspace/MarketplaceSkill.h"
#include "workspace/SkillURLInstallStatus.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;

// The fields not set here add no points in these tests, so a score comes from the name and summary
// alone.
MarketplaceSkill skill(std::string name, std::string summary = "")
{
    return MarketplaceSkill{.id = "skill", .name = std::move(name), .summary = std::move(summary)};
}

// Builds a new value on each call, so a test can alter its own copy. All 12 keys are present,
// which the key count in a later test relies on.
json storedSkill()
{
    return json{
        {"id", "anthropics/skills/pdf"},
        {"name", "PDF"},
        {"summary", "Read and fill PDF forms."},
        {"category", "Documents"},
        {"sourceName", "anthropics/skills"},
        {"sourceURL", "https://github.com/anthropics/skills/tree/main/pdf"},
        {"installURL", "https://raw.githubusercontent.com/anthropics/skills/main/pdf/SKILL.md"},
        {"tags", json::array({"pdf", "forms"})},
        {"compatibility", json::array({{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                                        {"clientName", "Claude Code"},
                                        {"mode", "Native"},
                                        {"detail", "Uses SKILL.md directly."}}})},
        {"skillMarkdown", "---\nname: pdf\n---\nBody"},
        {"starsLabel", "12k"},
        {"starsCount", 12000},
    };
}

// With no words to look for, a skill scores 1 and not 0, so an empty search box still counts it as
// a match.
TEST(MarketplaceSkillTests, blankOrPunctuationQueriesMatchEverySkill)
{
    EXPECT_EQ(skill("PDF").searchScore(""), 1);
    EXPECT_EQ(skill("PDF").searchScore("?!- ..."), 1);
}

// A query whose words are all dropped scores 0, unlike one that has no words at all. The name
// contains "the" and "workflow", so the points for containing the phrase must be withheld here
// too.
TEST(MarketplaceSkillTests, stopWordsAndSingleLettersAloneMatchNothing)
{
    const auto named = skill("The workflow helper", "a skill for the workflow");
    for (const char* query : {"the", "workflow", "a", "the a of"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(named.searchScore(query), 0);
    }
}

TEST(MarketplaceSkillTests, scoreAddsUpPhraseTokenAndCompletenessPoints)
{
    // 150 name contains the query, 90 summary contains it, 36 name word,
    // 18 summary word, 45 every token matched.
    EXPECT_EQ(skill("Code Review", "Review pull requests").searchScore("Review"), 339);
    // An exact name earns 240 in place of the 150 for containing the query, not on top of it, so
    // the total is 321.
    EXPECT_EQ(skill("Review").searchScore("review"), 240 + 36 + 45) << "exact name";
}

TEST(MarketplaceSkillTests, queryWordsMapToTheCatalogsTokens)
{
    // "fixing failed PRs" reads as fix, failure and pr: each a word of the
    // name (36 each), all matched (45).
    EXPECT_EQ(skill("fix failure pr").searchScore("fixing failed PRs"), 3 * 36 + 45);
    // The skill's own words are not mapped: "fixes" contains fix (150 for
    // the query, 24 for the token) but has no word fix.
    EXPECT_EQ(skill("fixes").searchScore("fix"), 150 + 24 + 45);
}

// The fields hold different words, so each query that matches draws on one field only. A whole
// word and a part of one are alternatives: "delta" earns 24 from the tag, "delt" 14. The 45 for
// finding every word is given once per query, so "beta text" makes 90 + 18 + 18 + 45 = 171.
TEST(MarketplaceSkillTests, everyFieldContributesItsPoints)
{
    MarketplaceSkill full = skill("alpha", "beta text");
    full.category = "gamma";
    full.tags = {"delta"};
    full.compatibility = {{.clientName = "Cursor", .mode = SkillCompatibilityMode::promptOnly, .detail = "epsilon"}};
    full.skillMarkdown = "zeta";
    struct Row {
        const char* query;
        std::int64_t expected;
    };
    const Row rows[] = {
        {"alph", 150 + 24 + 45},  // name contains, token in name
        {"delta", 24 + 45},       // tag word
        {"delt", 14 + 45},        // tag contains
        {"gamma", 12 + 45},       // category
        {"text", 90 + 18 + 45},   // summary contains the query, and as a word
        {"beta text", 90 + 18 + 18 + 45},
        {"only", 6 + 45},         // "Prompt-only" in the compatibility text
        {"zeta", 3 + 45},         // document
        {"missing", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(full.searchScore(row.query), row.expected);
    }
}

// One word of two is too few and brings the score down to 0, although "alpha" is in the name. Two
// of three is enough and adds 18 for a good share, giving 90. Two of six still counts, but with no
// bonus it stays at 72.
TEST(MarketplaceSkillTests, partialMatchesNeedEnoughTokens)
{
    const auto named = skill("alpha beta gamma");
    EXPECT_EQ(named.searchScore("alpha zzz"), 0) << "two tokens, one found";
    EXPECT_EQ(named.searchScore("alpha beta zzz"), 36 + 36 + 18) << "three tokens, two found";
    EXPECT_EQ(named.searchScore("alpha beta uu vv ww xx"), 36 + 36) << "six tokens, two found";
}

TEST(MarketplaceSkillTests, searchFoldsCaseDiacriticsAndSynonyms)
{
    EXPECT_EQ(skill("Écrire").searchScore("ecrire"), 240 + 36 + 45);
    // One word found out of two would score 0, so a positive result needs "gh" to match as well as
    // "ci".
    EXPECT_GT(skill("GitHub Actions", "Fix CI/CD").searchScore("gh ci"), 0);
    EXPECT_GT(skill("PR helper", "Summarise pull requests").searchScore("pull requests"), 0);
}

TEST(MarketplaceSkillTests, installDirectoryNames)
{
    struct Row {
        std::string name;
        std::string expected;
    };
    // Runs of blanks and punctuation become one hyphen, and hyphens at the ends go. The limit is
    // 64: 63 letters, a hyphen and "b" make 65, the cut leaves the hyphen last, and removing it
    // gives 63. The ends must therefore be trimmed after the cut.
    const Row rows[] = {
        {"GH Issues Auto-Fixer", "gh-issues-auto-fixer"},
        {"  --PDF (forms)!  ", "pdf-forms"},
        {"日本語", "marketplace-skill"},
        {"", "marketplace-skill"},
        {"Ünïcode skill", "ünïcode-skill"},
        {std::string(63, 'a') + " b", std::string(63, 'a')},
        {std::string(70, 'x'), std::string(64, 'x')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(skill(row.name).installDirectoryName(), row.expected);
    }
}

TEST(MarketplaceSkillTests, storedSkillSurvivesWritingAndReading)
{
    const auto read = MarketplaceSkill::fromJSON(storedSkill(), JSONDecoder{});
    EXPECT_EQ(read.compatibility.at(0).mode, SkillCompatibilityMode::native);
    EXPECT_EQ(read.installURL, "https://raw.githubusercontent.com/anthropics/skills/main/pdf/SKILL.md");
    // Comparing the whole JSON value catches a key that is lost, added or changed; the order of
    // keys does not matter.
    EXPECT_EQ(read.toJSON(JSONEncoder{}), storedSkill());
}

TEST(MarketplaceSkillTests, absentOptionalsAreLeftOut)
{
    auto stored = storedSkill();
    stored.erase("sourceURL");
    stored["installURL"] = nullptr;
    stored.erase("starsLabel");
    const auto read = MarketplaceSkill::fromJSON(stored, JSONDecoder{});
    EXPECT_FALSE(read.sourceURL);
    EXPECT_FALSE(read.installURL);
    EXPECT_FALSE(read.starsLabel);
    const auto written = read.toJSON(JSONEncoder{});
    // A null reads like an absent key and is not written back as null, so 12 keys less these three
    // leaves 9.
    EXPECT_EQ(written.size(), 9u);
}

TEST(MarketplaceSkillTests, readingIsStrict)
{
    struct Row {
        const char* description;
        std::function<void(json&)> damage;
        const char* message;
    };
    // Errors inside the list gain the outer key on their way out, which puts "compatibility"
    // before "mode". Web addresses are checked while reading: a raw blank is refused, and so is
    // "%2", since a percent sign needs two hexadecimal digits after it.
    const Row rows[] = {
        {"missing tags", [](json& s) { s.erase("tags"); }, "The value \"tags\" is missing."},
        {"stars as text", [](json& s) { s["starsCount"] = "12"; }, "\"starsCount\": The value is not an integer."},
        {"address with a blank", [](json& s) { s["sourceURL"] = "https://example.com/a b"; },
         "\"sourceURL\": The value is not a valid web address."},
        {"broken escape", [](json& s) { s["installURL"] = "https://example.com/%2"; },
         "\"installURL\": The value is not a valid web address."},
        {"unknown mode", [](json& s) { s["compatibility"][0]["mode"] = "native"; },
         "\"compatibility\": \"mode\": The value \"native\" is not one of the known values."},
        {"compatibility without id", [](json& s) { s["compatibility"][0].erase("id"); },
         "\"compatibility\": The value \"id\" is missing."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // A fresh copy for each row, so that no row sees the damage done by another.
        auto stored = storedSkill();
        row.damage(stored);
        try {
            MarketplaceSkill::fromJSON(stored, JSONDecoder{});
            ADD_FAILURE() << "read succeeded";
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(SkillURLInstallStatusTests, equalWhenSameCaseAndMessage)
{
    EXPECT_EQ(SkillURLInstallStatus::idle(), SkillURLInstallStatus::idle());
    EXPECT_NE(SkillURLInstallStatus::idle(), SkillURLInstallStatus::installing());
    EXPECT_EQ(SkillURLInstallStatus::success("Installed pdf."), SkillURLInstallStatus::success("Installed pdf."));
    // The same text with a different outcome, so comparing the messages alone would not be enough.
    EXPECT_NE(SkillURLInstallStatus::success("Installed pdf."), SkillURLInstallStatus::failure("Installed pdf."));
    EXPECT_NE(SkillURLInstallStatus::failure("a"), SkillURLInstallStatus::failure("b"));
}

} // namespace
} // namespace velmo
