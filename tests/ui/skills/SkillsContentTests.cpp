/*
 * Pins the pure functions behind the skills page: filtering the installed library, ranking and
 * counting catalog skills, choosing the visible rows and the selected one, and picking the action
 * offered. Small builders make skills with just the fields a test needs, and idsOf reduces a
 * result to its ids so that order can be compared directly. A blank query, meaning empty or
 * whitespace only, is a case of its own in the filter, ranking, count, visible rows and selection,
 * so a change to how blankness is judged touches several tests.
 */
#include "ui/skills/SkillsContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace SkillsContent;

ManagedSkill librarySkill(const std::string& name, const std::string& summary) {
    ManagedSkill skill;
    skill.name = name;
    skill.summary = summary;
    return skill;
}

// Stars and summary default to 0 and empty, so a test that leaves them out gives the ranking
// nothing but the name and the catalog position to work with.
MarketplaceSkill catalogSkill(const std::string& id, const std::string& name, std::int64_t stars = 0,
                              const std::string& summary = "") {
    return MarketplaceSkill{.id = id, .name = name, .summary = summary, .starsCount = stars};
}

// Keeps the order of the input, which is what the ranking tests check.
std::vector<std::string> idsOf(const std::vector<MarketplaceSkill>& skills) {
    std::vector<std::string> ids;
    for (const auto& skill : skills) ids.push_back(skill.id);
    return ids;
}

// The result is a list of positions in the library, not copies of the skills, so the indices hold
// only while the library stays unchanged. A query is trimmed first: "  pdf  " finds index 0.
TEST(SkillsInstalledFilter, MatchesNameOrSummaryIgnoringCaseAndKeepsLibraryOrder) {
    const std::vector<ManagedSkill> library = {librarySkill("pdf", "Reads PDF files."),
                                               librarySkill("Release Notes", "Writes the changelog."),
                                               librarySkill("review", "Reviews pull requests.")};
    const struct {
        const char* query;
        std::vector<std::size_t> indices;
    } rows[] = {
        {"", {0, 1, 2}},
        {"   \n", {0, 1, 2}},
        {"review", {2}},
        {"RELEASE", {1}},
        {"  pdf  ", {0}},
        {"pull", {2}},       // the summary alone
        {"changelog", {1}},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(filteredSkillIndices(library, row.query), row.indices);
    }
}

// Zero takes the plural; only exactly 1 reads "skill".
TEST(SkillsInstalledFilter, TheCountReadsSkillsButForOne) {
    EXPECT_EQ(installedCountLabel(0), "0 skills");
    EXPECT_EQ(installedCountLabel(1), "1 skill");
    EXPECT_EQ(installedCountLabel(2), "2 skills");
}

// Beta stands first with 1 star and Alpha second with 9, so sorting by stars or by name would swap
// them and fail.
TEST(SkillsRanking, ABlankQueryKeepsTheCatalogAsItIs) {
    const std::vector<MarketplaceSkill> catalog = {catalogSkill("b", "Beta", 1), catalogSkill("a", "Alpha", 9)};
    EXPECT_EQ(idsOf(rankedMarketplaceSkills(catalog, "")), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(idsOf(rankedMarketplaceSkills(catalog, " \t\n")), (std::vector<std::string>{"b", "a"}));
}

// Every skill below matches "deploy" equally, by its name holding the word
// the same way, so only stars and names order them.
TEST(SkillsRanking, TiesGoToMoreStarsThenTheNameThenCatalogOrder) {
    // Stars put 50 first and 1 last. The two with 10 stars fall to their names, Alpha before beta,
    // and the twins agree in both stars and name, so only a sort that keeps catalog order for
    // equals passes.
    const std::vector<MarketplaceSkill> catalog = {
        catalogSkill("few-stars", "deploy zeta", 1),   catalogSkill("many-stars", "deploy omega", 50),
        catalogSkill("name-b", "deploy beta", 10),     catalogSkill("name-a", "Deploy Alpha", 10),
        catalogSkill("twin-first", "deploy gamma", 5), catalogSkill("twin-second", "deploy gamma", 5),
        catalogSkill("unrelated", "pdf reader", 99),
    };
    // The skill with 99 stars is absent: stars order the matches but never make one.
    EXPECT_EQ(idsOf(rankedMarketplaceSkills(catalog, "deploy")),
              (std::vector<std::string>{"many-stars", "name-a", "name-b", "twin-first", "twin-second", "few-stars"}));
}

// Stars run against the expected order on purpose: the exact name has 0, the summary match 500 and
// the skill that matches nothing 1000.
TEST(SkillsRanking, AHigherScoreBeatsMoreStarsAndNoScoreNeverShows) {
    const std::vector<MarketplaceSkill> catalog = {
        catalogSkill("summary-only", "helper", 500, "Helps you release faster."),
        catalogSkill("exact-name", "release", 0),
        catalogSkill("no-match", "pdf", 1000),
    };
    const auto ranked = rankedMarketplaceSkills(catalog, "release");
    // Has to stop the test on a wrong size, since front and back are undefined on an empty list.
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked.front().id, "exact-name") << "the name's match outranks 500 stars";
    EXPECT_EQ(ranked.back().id, "summary-only");
}

// A blank query reports the catalog's size and ignores the number of matches, so 0 matches of 12
// still reads "12 skills". With a query the matches are reported, even when there are none.
TEST(SkillsMarketplaceCount, ReadsSkillsForABlankQueryAndMatchesOtherwise) {
    const struct {
        std::size_t matches;
        std::size_t catalog;
        const char* query;
        const char* label;
    } rows[] = {
        {0, 12, "", "12 skills"},     // nothing ranked yet: the catalog's size
        {12, 12, "  ", "12 skills"},
        {0, 12, "zzz", "0 matches"},
        {1, 12, "pdf", "1 matches"},  // no singular
        {3, 12, "re", "3 matches"},
        {0, 0, "", "0 skills"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(marketplaceCountLabel(row.matches, row.catalog, row.query), row.label);
    }
}

TEST(SkillsMarketplaceVisible, MatchesElseTheCatalogForABlankQueryElseNothing) {
    const std::vector<MarketplaceSkill> catalog = {catalogSkill("a", "Alpha"), catalogSkill("b", "Beta")};
    const std::vector<MarketplaceSkill> matches = {catalogSkill("b", "Beta")};
    // Matches are shown as they are; the catalog is only the fallback.
    EXPECT_EQ(idsOf(visibleMarketplaceSkills(matches, catalog, "beta")), (std::vector<std::string>{"b"}));
    EXPECT_EQ(idsOf(visibleMarketplaceSkills({}, catalog, "")), (std::vector<std::string>{"a", "b"}));
    // With a query typed, an empty result stays empty. Falling back to the catalog here would show
    // skills that do not match.
    EXPECT_TRUE(visibleMarketplaceSkills({}, catalog, "zzz").empty());
}

// The three branches: a query, a blank query with a chosen id, a blank
// query without one.
TEST(SkillsMarketplaceSelection, FallsBackThroughTheVisibleRowsAndTheCatalog) {
    const std::vector<MarketplaceSkill> catalog = {catalogSkill("a", "Alpha"), catalogSkill("b", "Beta"),
                                                   catalogSkill("c", "Gamma")};
    // Stands for a list narrowed to one row, so that the chosen "b" is in the catalog but not
    // visible.
    const std::vector<MarketplaceSkill> onlyC = {catalogSkill("c", "Gamma")};
    const std::vector<MarketplaceSkill> none;
    const struct {
        const char* name;
        // The two lists are held by reference, so the vectors declared above have to outlive this
        // table.
        const std::vector<MarketplaceSkill>& visible;
        const std::vector<MarketplaceSkill>& catalog;
        std::optional<std::string> chosen;
        const char* query;
        // With a query, only visible rows qualify: the chosen one, else the first, else none. With
        // a blank query a choice found in the catalog is kept even when hidden, then the first
        // visible row is taken, then the catalog's first. So "b" hidden behind onlyC gives "c" for
        // "gamma" but "b" for a blank query.
        std::optional<std::string> selected;
    } rows[] = {
        {"query, chosen shown", catalog, catalog, "b", "x", "b"},
        {"query, chosen hidden: the first shown", onlyC, catalog, "b", "gamma", "c"},
        {"query, nothing shown", none, catalog, "b", "zzz", std::nullopt},
        {"query, nothing chosen", onlyC, catalog, std::nullopt, "gamma", "c"},
        {"blank, chosen shown", catalog, catalog, "b", "", "b"},
        {"blank, chosen only in the catalog", onlyC, catalog, "b", "", "b"},
        {"blank, chosen gone from the catalog", onlyC, catalog, "gone", "", "c"},
        {"blank, chosen gone, nothing shown", none, catalog, "gone", "", "a"},
        {"blank, nothing chosen", onlyC, catalog, std::nullopt, "", "c"},
        {"blank, nothing chosen, nothing shown", none, catalog, std::nullopt, "", "a"},
        {"blank, empty catalog", none, none, "b", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto selected = selectedMarketplaceSkill(row.visible, row.catalog, row.chosen, row.query);
        // The id is wrapped in an optional so that both branches of the conditional have a common
        // type, and a missing selection compares equal to nullopt.
        EXPECT_EQ(selected ? std::optional<std::string>(selected->id) : std::nullopt, row.selected);
    }
}

// The first argument says an update is known, the second that the skill is installed. A known
// update decides alone, whatever the second one says.
TEST(SkillsMarketplaceAction, AKnownUpdateWinsOverInstalled) {
    EXPECT_EQ(marketplaceAction(true, true), MarketplaceAction::update);
    EXPECT_EQ(marketplaceAction(true, false), MarketplaceAction::update);
    EXPECT_EQ(marketplaceAction(false, true), MarketplaceAction::installed);
    EXPECT_EQ(marketplaceAction(false, false), MarketplaceAction::download);
}

} // namespace
} // namespace velmo
