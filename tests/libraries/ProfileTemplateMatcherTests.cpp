/*
 * Tests how ProfileTemplateMatcher proposes installed servers for a profile template. Each
 * template has a list of needs, and a server is assigned to the first need whose keywords occur in
 * its name, summary or category. The result holds those candidates, each with the first profile
 * that already lists the server, and hints for important needs that no server covers. The tests
 * use the real template table, so a change of keywords or of the order of needs can change the
 * results expected here.
 */
#include "libraries/ProfileTemplateMatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using Candidate = ProfileTemplateMatch::Candidate;

// Finds a template by id, not by position, and reports an id that is not in the table by name.
const ProfileTemplate& templateNamed(const std::string& id) {
    const auto& all = ProfileTemplate::all();
    const auto found = std::find_if(all.begin(), all.end(), [&](const ProfileTemplate& each) { return each.id == id; });
    EXPECT_NE(found, all.end()) << id;
    return *found;
}

MCPServer server(std::string name, std::string summary = "", std::string category = "", bool discovered = false) {
    MCPServer made;
    made.name = std::move(name);
    made.summary = std::move(summary);
    made.category = std::move(category);
    made.isDiscovered = discovered;
    return made;
}

CanonicalProfile profile(std::string name, std::vector<std::string> serverNames) {
    CanonicalProfile made;
    made.name = std::move(name);
    made.serverNames = std::move(serverNames);
    return made;
}

// The order is checked along with the content, since ElementsAre compares position by position.
TEST(ProfileTemplateTest, TableHoldsTheFourTemplatesInOrder) {
    std::vector<std::string> ids, names;
    for (const auto& each : ProfileTemplate::all()) {
        ids.push_back(each.id);
        names.push_back(each.name);
    }
    EXPECT_THAT(ids, ElementsAre("dev", "research", "design", "writing"));
    EXPECT_THAT(names, ElementsAre("Dev", "Research", "Design", "Writing"));
    EXPECT_EQ(templateNamed("design").symbol, "paintbrush.pointed");
    EXPECT_EQ(templateNamed("writing").summary, "Docs, notes, and memory for drafting and knowledge work.");
    EXPECT_EQ(templateNamed("dev").needs.size(), 4u);
}

TEST(ProfileTemplateMatcherTest, MatchesTheFirstNeedOfEachServer) {
    struct Row {
        std::string label;
        std::string templateID;
        MCPServer server;
        std::string needLabel;
    };
    // Keywords match anywhere in the text, not just as whole words, so short ones hit inside
    // longer words: "ui" is found in "build" and "guide", "exa" in "example". These rows pin down
    // such matches as intended behaviour, so a move to whole words would break them.
    const std::vector<Row> rows{
        {"git inside GitHub", "dev", server("GitHub"), "source control"},
        {"first need wins over a later one", "dev", server("GitHub", "runs in a terminal"), "source control"},
        {"browse is not browser", "research", server("surfer", "browse the web"), "search"},
        {"the category counts", "research", server("pages", "", "Fetch"), "retrieval"},
        {"ui inside build", "design", server("builder", "build things"), "components"},
        {"ui inside guide", "design", server("guide"), "components"},
        {"exa inside example", "research", server("example"), "search"},
        {"sql inside mysql", "dev", server("mysql"), "database"},
        {"upper case text is lowered first", "writing", server("NOTION"), "notes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Only one server is passed per row, so a second candidate could come only from a server
        // being listed under more than one need.
        const auto match = ProfileTemplateMatcher::match(templateNamed(row.templateID), {row.server}, {});
        EXPECT_THAT(match.candidates, ElementsAre(Candidate{row.server.name, row.needLabel, std::nullopt}));
    }
}

TEST(ProfileTemplateMatcherTest, ResearchWithOnlyASearchServerHintsAtRetrieval) {
    // "browse the web" counts for search but does not cover retrieval, so the hint about a browser
    // server still appears although a candidate was found.
    const auto match =
        ProfileTemplateMatcher::match(templateNamed("research"), {server("surfer", "browse the web")}, {});

    EXPECT_THAT(match.gapHints,
                ElementsAre("No browser/scraping server installed. Research profiles usually include one for reading "
                            "pages."));
    EXPECT_EQ(match.profileTemplate.id, "research");
}

TEST(ProfileTemplateMatcherTest, WithNoServersEveryTemplateGivesItsOneHint) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"dev",
         "No source-control server installed. Dev profiles usually include one for repositories and pull requests."},
        {"research", "No browser/scraping server installed. Research profiles usually include one for reading pages."},
        {"design", "No design-tool server installed. Design profiles usually include one for mockups and assets."},
        {"writing", "No notes/docs server installed. Writing profiles usually include one for drafts and references."},
    };
    for (const auto& [id, hint] : rows) {
        SCOPED_TRACE(id);
        const auto match = ProfileTemplateMatcher::match(templateNamed(id), {}, {});
        EXPECT_TRUE(match.candidates.empty());
        // One hint per template, even for "dev" with its four needs: an uncovered need does not
        // always produce a hint.
        EXPECT_THAT(match.gapHints, ElementsAre(hint));
    }
}

TEST(ProfileTemplateMatcherTest, IgnoresDiscoveredServersAndUnmatchedOnes) {
    // The discovered "gitlab" is neither offered nor counted as covering source control, and
    // "weather" fits no need of this template.
    const auto match = ProfileTemplateMatcher::match(
        templateNamed("dev"), {server("gitlab", "", "", true), server("weather"), server("postgres")}, {});

    EXPECT_THAT(match.candidates, ElementsAre(Candidate{"postgres", "database", std::nullopt}));
    EXPECT_EQ(match.gapHints.size(), 1u) << "source control is still uncovered";
}

TEST(ProfileTemplateMatcherTest, NamesTheFirstProfileListingTheServerExactly) {
    // Unlike activation in ProfileService, this lookup respects case: "Everyday" lists "github"
    // and is passed over for the server "GitHub". "Coding" and "Later" both list it exactly, and
    // the earlier one wins.
    const std::vector<CanonicalProfile> profiles{
        profile("Everyday", {"github"}),
        profile("Coding", {"GitHub", "filesystem"}),
        profile("Later", {"GitHub"}),
    };

    const auto match =
        ProfileTemplateMatcher::match(templateNamed("dev"), {server("GitHub"), server("filesystem"), server("shell")},
                                      profiles);

    EXPECT_THAT(match.candidates, ElementsAre(Candidate{"GitHub", "source control", "Coding"},
                                              Candidate{"filesystem", "files", "Coding"},
                                              Candidate{"shell", "dev tools", std::nullopt}));
    // No server covers the database need here, yet there is no hint, because that need has none.
    EXPECT_TRUE(match.gapHints.empty());
}

} // namespace
} // namespace velmo
