/*
 * Checks how the loose texts scraped from a catalog card become a marketplace entry. A card holds
 * an address, headings, plain text, paragraphs and badges; name, summary, category and stars are
 * each searched for in these, and marketplaceSkill() combines them or returns nothing when the
 * card does not qualify. The star parser and the category test also decide which texts a name or
 * summary has to pass over. The last test covers the page payload that delivers the cards.
 */
#include "libraries/MCPMarketPagePayload.h"
#include "libraries/MCPMarketSkillCard.h"
#include "libraries/MCPMarketStarParser.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

constexpr const char* skillPage = "https://catalog.example/tools/skills/release-notes-writer";

// Takes the headings before the text because most rows need just those two or fewer, whereas the
// struct itself has the text first. Mind the swap when adding a field.
MCPMarketSkillCard card(std::string href, std::vector<std::string> headings, std::string text = {},
                        std::vector<std::string> paragraphs = {}, std::vector<std::string> badges = {}) {
    return MCPMarketSkillCard{std::move(href), std::move(text), std::move(headings), std::move(paragraphs),
                              std::move(badges)};
}

TEST(MCPMarketSkillCard, TellsSkillCardsFromListingLinks) {
    // A card needs an absolute address with a slug below /tools/skills/ and a name of 3 to 90
    // characters. The last row fails because its one heading is a star figure, which cannot serve
    // as a name.
    const struct {
        const char* description;
        MCPMarketSkillCard card;
        bool isCard;
    } rows[] = {
        {"a skill page", card(skillPage, {"Release Notes Writer"}), true},
        {"a later list page", card("https://catalog.example/tools/skills/all/page/2", {"Next page"}), false},
        {"the listing itself", card("https://catalog.example/tools/skills/", {"Skills home"}), false},
        {"the listing without slash", card("https://catalog.example/tools/skills", {"Skills home"}), false},
        {"a slug beginning with all", card("https://catalog.example/tools/skills/allergy-helper", {"Allergy Helper"}),
         false},
        {"another section", card("https://catalog.example/tools/servers/x", {"Server X"}), false},
        {"a relative address", card("/tools/skills/x", {"Skill X"}), false},
        {"an empty address", card("", {"Skill X"}), false},
        {"a View all link", card(skillPage, {"View all"}), false},
        {"a leaderboard link", card(skillPage, {"View leaderboard now"}), false},
        {"a two-character name", card(skillPage, {"Ab"}), false},
        {"a three-character name", card(skillPage, {"Abc"}), true},
        {"a 90-character name", card(skillPage, {std::string(89, 'a') + "b"}), true},
        {"a 91-character name", card(skillPage, {std::string(91, 'a')}), false},
        {"no name at all", card(skillPage, {"★ 1.2k"}), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.card.looksLikeSkillCard(), row.isCard);
        // Both calls must agree: an entry is produced exactly when the card passes the test.
        EXPECT_EQ(row.card.marketplaceSkill().has_value(), row.isCard);
    }
}

TEST(MCPMarketSkillCard, NamePassesOverStarCountsCategoriesAndCatalogHeadings) {
    // The star figure is passed over first, then the capitals, which read as a category, so the
    // third heading is taken.
    EXPECT_EQ(card(skillPage, {"★ 1.2k", "PRODUCTIVITY", "Release Notes Writer"}).name(), "Release Notes Writer");
    // The only heading is a catalog title, so the search moves on to the text lines. The same
    // title is passed over there despite its different case, and runs of white space, including
    // the no-break space, shrink to one space.
    EXPECT_EQ(card(skillPage, {"Top Agent Skills"}, "Top agent skills\n  Release\u00A0Notes   Writer ").name(),
              "Release Notes Writer");
    EXPECT_EQ(card(skillPage, {"42", "DATA"}).name(), std::nullopt);
}

TEST(MCPMarketSkillCard, SummaryComesFromParagraphsElseFromLaterTextLines) {
    // The first paragraph repeats the name, the second is blank and the third is a star figure, so
    // the fourth becomes the summary.
    const auto fromParagraphs = card(skillPage, {"Writer"}, "", {"Writer", "  ", "★ 300", "Writes notes."});
    EXPECT_EQ(fromParagraphs.summary(), "Writes notes.");

    // Without headings the first text line is the name. Of the lines after it, the link label, the
    // category in capitals and the star figure are dropped, which leaves one line.
    const auto fromLines =
        card(skillPage, {}, "Release Notes Writer\nSummarises merged changes\nView details\nDEVELOPER TOOLS\n★ 1.2k");
    EXPECT_EQ(fromLines.name(), "Release Notes Writer");
    EXPECT_EQ(fromLines.summary(), "Summarises merged changes");

    // Carriage returns and empty lines do not survive the split, and the lines left after the name
    // are joined with single spaces.
    const auto joined = card(skillPage, {}, "Name Here\r\nFirst part\n\nsecond part");
    EXPECT_EQ(joined.textLines(), (std::vector<std::string>{"Name Here", "First part", "second part"}));
    EXPECT_EQ(joined.summary(), "First part second part");

    // The only line repeats the name, so no summary is left and the result is empty.
    EXPECT_EQ(card(skillPage, {"Lonely"}, "Lonely").summary(), std::nullopt);
}

TEST(MCPMarketSkillCard, CategoryIsTheFirstMostlyUpperCaseText) {
    EXPECT_EQ(card(skillPage, {"X"}, "", {}, {"DATA TOOLS", "Analytics"}).category(), "DATA TOOLS");
    // The share of capitals among the letters has to be above 0.75: "ABCd" has 3 of 4 and fails,
    // "ABCDe" has 4 of 5 and passes. Length is counted in characters with 42 as the upper limit,
    // and a text without letters is refused.
    const struct {
        const char* text;
        bool isCategory;
    } rows[] = {
        {"DATA TOOLS", true},
        {"AI", false},                         // too short
        {"ABCD", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP", true},   // 42 characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ", false}, // 43
        {"ABCd", false},                        // exactly 0.75
        {"ABCDe", true},                        // 0.8
        {"1234", false},                        // no letters
        {"ÉCOLE", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MCPMarketSkillCard::isLikelyCategory(row.text), row.isCategory);
    }
}

TEST(MCPMarketStarParser, ReadsStarFigures) {
    // A figure needs a sign that it counts stars, such as a star, the word or a k or M suffix, so
    // a bare "420" is refused. 99 is refused and 100 accepted. Fractions are cut, not rounded:
    // "1.2345k" is 1234.5 and gives 1,234. Figures that do not fit a signed 64-bit count give no
    // result, including those that overflow only after the suffix is applied.
    const struct {
        const char* text;
        std::optional<MCPMarketStarMetric> metric;
    } rows[] = {
        {"★ 1.2k", MCPMarketStarMetric{"1,200", 1200}},
        {"1.2K", MCPMarketStarMetric{"1,200", 1200}},
        {"1,234 stars", MCPMarketStarMetric{"1,234", 1234}},
        {"2.5M", MCPMarketStarMetric{"2,500,000", 2'500'000}},
        {"1.2345k", MCPMarketStarMetric{"1,234", 1234}},
        {"4.35k", MCPMarketStarMetric{"4,350", 4350}},
        {"☆ 100", MCPMarketStarMetric{"100", 100}},
        {"* 512", MCPMarketStarMetric{"512", 512}},
        {"★ 99", std::nullopt},
        {"4.8 stars", std::nullopt},
        {"420", std::nullopt},
        {"1.2k downloads", std::nullopt},
        {"", std::nullopt},
        {"★ 1.2.3k", std::nullopt},
        {"★ 99999999999999999999", std::nullopt},  // beyond a 64-bit count
        {"★ 9223372036854775807", MCPMarketStarMetric{"9,223,372,036,854,775,807", 9'223'372'036'854'775'807}},
        {"★ 10000000000000000000k", std::nullopt},
        {"★ 1234567890123456789012345678901234", std::nullopt},  // longer than 32 characters
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MCPMarketStarParser::metric(row.text), row.metric);
    }
    // The separator starts with the fourth digit, so 999 stays as it is.
    EXPECT_EQ(MCPMarketStarParser::format(999), "999");
    EXPECT_EQ(MCPMarketStarParser::format(1'000), "1,000");
}

TEST(MCPMarketSkillCard, StarsAreTheHighestFigureEarliestOnATie) {
    // The badges give 300, 2000 and 2000 and the text gives 1500. The text is searched along with
    // the badges, but 2000 is the highest.
    EXPECT_EQ(card(skillPage, {"X"}, "1.5k stars", {}, {"★ 300", "★ 2k", "2,000 stars"}).stars(),
              (MCPMarketStarMetric{"2,000", 2000}));
    EXPECT_EQ(card(skillPage, {"X"}).stars(), std::nullopt);
}

TEST(MCPMarketSkillCard, TagsAreKnownKeywordsInOrder) {
    // Tags follow the order of the keyword list, not of the text: "mcp" comes before "release"
    // although the text has them the other way round. Keywords match inside words, so "Rapid"
    // gives "api". The third row shows a limit of five, and a text without a keyword falls back to
    // "marketplace".
    const struct {
        const char* text;
        std::vector<std::string> tags;
    } rows[] = {
        {"Release Notes Writer MCP Market Skill", {"mcp", "release"}},
        {"Rapid builder", {"api"}},
        {"GitHub Discord React Google Workspace MCP API", {"github", "discord", "react", "google", "workspace"}},
        {"Plain words only", {"marketplace"}},
        {"DÉBUGGING tools", {"debugging"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MCPMarketSkillCard::tags(row.text), row.tags);
    }
}

TEST(MCPMarketSkillCard, SlugJoinsLowerCaseLettersAndDigits) {
    // A run of other characters becomes one hyphen, so the colon and the space between "Skill" and
    // "v2" give a single one.
    EXPECT_EQ(MCPMarketSkillCard::slug("My Skill: v2!"), "my-skill-v2");
    // Hyphens at the ends are dropped, while letters outside ASCII are kept and put in lower case.
    EXPECT_EQ(MCPMarketSkillCard::slug("  --Über 3D--  "), "über-3d");
    EXPECT_EQ(MCPMarketSkillCard::slug("!!!"), "");
}

TEST(MCPMarketSkillCard, MapsACardToALiveCatalogEntry) {
    // Fills every part of a card at once. The slug in the identifier ignores the final slash of
    // the address, but both addresses of the entry keep it.
    const auto skill =
        card("https://catalog.example/tools/skills/release-notes-writer/", {"Release Notes Writer"},
             "Release Notes Writer\nGroups changes\n★ 1.2k", {"Turns a diff into release notes for review."},
             {"WRITING TOOLS", "★ 1.2k"})
            .marketplaceSkill();
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->id, "mcpmarket-live-release-notes-writer");
    EXPECT_EQ(skill->name, "Release Notes Writer");
    EXPECT_EQ(skill->summary, "Turns a diff into release notes for review.");
    EXPECT_EQ(skill->category, "WRITING TOOLS");
    EXPECT_EQ(skill->sourceName, "MCP Market");
    EXPECT_EQ(skill->sourceURL, "https://catalog.example/tools/skills/release-notes-writer/");
    EXPECT_EQ(skill->installURL, skill->sourceURL);
    // "review" occurs only in the paragraph and "release" also in the name, so the tags are drawn
    // from more than the name.
    EXPECT_EQ(skill->tags, (std::vector<std::string>{"review", "release"}));  // keyword order
    EXPECT_EQ(skill->starsLabel, "1,200");
    EXPECT_EQ(skill->starsCount, 1200);
    // Compares the generated document word for word, so a change to the template has to be
    // repeated here.
    EXPECT_EQ(skill->skillMarkdown,
              "# Release Notes Writer\n\nSource: https://catalog.example/tools/skills/release-notes-writer/\n\n"
              "Turns a diff into release notes for review.\n\nUse this skill when a user request matches the "
              "workflow described above.\n\nFocus on:\n- the user's exact goal\n- required context, files, services, "
              "or credentials\n- safe read/write boundaries\n- a concise plan before risky actions\n- clear next "
              "steps and verification\n\nIf the task needs external access, confirm the connected tool or MCP server "
              "is available before proceeding.");
    // Stops before the indexed checks below if an entry is missing; the order of the three clients
    // is fixed as well.
    ASSERT_EQ(skill->compatibility.size(), 3u);
    EXPECT_EQ(skill->compatibility[0].clientName, "Claude Code");
    EXPECT_EQ(skill->compatibility[0].mode, SkillCompatibilityMode::native);
    EXPECT_EQ(skill->compatibility[0].detail, "Uses SKILL.md directly after download.");
    EXPECT_EQ(skill->compatibility[1].clientName, "OpenAI Codex");
    EXPECT_EQ(skill->compatibility[1].mode, SkillCompatibilityMode::converted);
    EXPECT_EQ(skill->compatibility[2].clientName, "ChatGPT");
    EXPECT_EQ(skill->compatibility[2].mode, SkillCompatibilityMode::promptOnly);
    EXPECT_EQ(skill->compatibility[2].detail, "Available through Ask Velmo render/copy.");
}

TEST(MCPMarketSkillCard, FillsDefaultsForMissingSummaryCategoryAndStars) {
    // The identifier uses the decoded slug, "x y", while the default summary quotes the address in
    // its encoded form.
    const auto skill = card("https://catalog.example/tools/skills/x%20y", {"Lonely Skill"}).marketplaceSkill();
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->id, "mcpmarket-live-x y");
    EXPECT_EQ(skill->summary, "MCP Market skill from https://catalog.example/tools/skills/x%20y.");
    EXPECT_EQ(skill->category, "MCP Market Skill");
    // Neither the name nor the address contains this keyword, so the tags also take in text that
    // was filled in by default.
    EXPECT_EQ(skill->tags, (std::vector<std::string>{"mcp"}));
    // A missing figure shows as an absent label together with a count of zero.
    EXPECT_EQ(skill->starsLabel, std::nullopt);
    EXPECT_EQ(skill->starsCount, 0);
}

TEST(MCPMarketSkillCard, EveryLiveEntryCarriesTheSameCompatibilityIdentifiers) {
    const auto first = card("https://catalog.example/tools/skills/one", {"First Skill"}).marketplaceSkill();
    const auto second = card("https://catalog.example/tools/skills/two", {"Second Skill"}).marketplaceSkill();
    ASSERT_TRUE(first && second);
    // The lists are compared whole, identifiers included, so the identifiers must not be generated
    // anew for each entry. Within one entry they still have to differ.
    EXPECT_EQ(first->compatibility, second->compatibility);
    EXPECT_NE(first->compatibility[0].id, first->compatibility[1].id);
}

TEST(MCPMarketPagePayload, DecodesStrictlyAndSpotsTheCheckpoint) {
    const JSONDecoder decoder;
    const auto payload = MCPMarketPagePayload::fromJSON(
        nlohmann::json::parse(R"({"title":"T","body":"B","cards":[{"href":"h","text":"t","headings":["a"],
            "paragraphs":[],"badges":["b"]}]})"),
        decoder);
    EXPECT_EQ(payload.cards.at(0).headings, std::vector<std::string>{"a"});
    // A missing list of cards is an error and is not read as an empty page. The next check holds
    // each card to the same rule for its own lists.
    EXPECT_THROW(MCPMarketPagePayload::fromJSON(nlohmann::json::parse(R"({"title":"T","body":"B"})"), decoder),
                 DecodingError);
    EXPECT_THROW(MCPMarketPagePayload::fromJSON(
                     nlohmann::json::parse(R"({"title":"T","body":"B","cards":[{"href":"h","text":"t"}]})"), decoder),
                 DecodingError);

    // One known phrase in the title or the body is enough, and case does not matter. Either field
    // may be empty.
    const struct {
        const char* title;
        const char* body;
        bool isCheckpoint;
    } rows[] = {
        {"Vercel security checkpoint", "", true},
        {"", "We are VERIFYING YOUR BROWSER", true},
        {"", "vercel security checkpoint", true},
        {"", "Please enable javascript to continue.", true},
        {"Browse All Agent Skills", "Skills", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.title) + "|" + row.body);
        EXPECT_EQ((MCPMarketPagePayload{row.title, row.body, {}}.isSecurityCheckpoint()), row.isCheckpoint);
    }
}

} // namespace
} // namespace velmo
