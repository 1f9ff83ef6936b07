/*
 * Checks the logic behind a list of profiles: searching it, choosing which state the list region
 * shows, wording rows and counts, duplicating a profile, and building a new one from a template
 * match. The tests build their profiles and servers in memory and compare returned values, mostly
 * through tables of rows where each row is one case. Copy names are a shared concern, since both a
 * duplicate and a template draft must avoid names already taken, ignoring case.
 */
#include "ui/profiles/ProfilesContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = ProfilesContent;

CanonicalProfile profile(std::string name, std::string summary = "", std::vector<std::string> servers = {},
                         bool active = false) {
    CanonicalProfile made;
    made.name = std::move(name);
    made.summary = std::move(summary);
    made.serverNames = std::move(servers);
    made.isActive = active;
    return made;
}

MCPServer server(std::string name, bool active, bool discovered = false) {
    MCPServer made;
    made.name = std::move(name);
    made.isActive = active;
    made.isDiscovered = discovered;
    return made;
}

// Keeps the order of the input, so comparing its result also checks the order in which profiles
// come back.
std::vector<std::string> names(const std::vector<CanonicalProfile>& profiles) {
    std::vector<std::string> found;
    for (const auto& p : profiles) found.push_back(p.name);
    return found;
}

TEST(ProfilesContent, TheSearchMatchesNameThenSummaryAsTyped) {
    const std::vector<CanonicalProfile> profiles{profile("Devtools"), profile("Notes", "DEV docs"),
                                                 profile("Research", "web and notes"), profile("Writing")};
    // The search text must occur as one phrase, ignoring case, in the name or the summary. "dev"
    // finds Devtools by its name and Notes by its summary "DEV docs"; "web notes" finds nothing,
    // because the summary "web and notes" has a word in between. An empty search keeps the whole
    // list.
    const struct {
        const char* search;
        std::vector<std::string> found;
    } rows[] = {
        {"", {"Devtools", "Notes", "Research", "Writing"}},
        {"dev", {"Devtools", "Notes"}},
        {"DEV", {"Devtools", "Notes"}},
        // Blanks are part of the phrase: only texts with a blank match.
        {" ", {"Notes", "Research"}},
        {"web notes", {}},
        {"and notes", {"Research"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.search + "\"");
        EXPECT_EQ(names(Content::filteredProfiles(profiles, row.search)), row.found);
    }
}

TEST(ProfilesContent, TheListRegionShowsTheListTheEmptyStateOrNoResults) {
    // The first number is the whole list and the second what the search leaves of it. The first
    // tells an empty store (0, 0) from a search without hits (2, 0), which would look alike by the
    // second number alone.
    EXPECT_EQ(Content::listState(2, 1), Content::ListState::list);
    EXPECT_EQ(Content::listState(0, 0), Content::ListState::empty);
    EXPECT_EQ(Content::listState(2, 0), Content::ListState::noResults);
}

TEST(ProfilesContent, OnlyEnabledManagedServersCountForTheCurrentSetup) {
    // Only a counts: b is switched off, and c is active but discovered.
    EXPECT_EQ(Content::enabledManagedServerCount({server("a", true), server("b", false), server("c", true, true)}), 1);
    EXPECT_EQ(Content::enabledManagedServerCount({server("discovered", true, true)}), 0);
}

TEST(ProfilesContent, TheFirstActiveProfileInStoreOrderIsTheActiveOne) {
    EXPECT_EQ(Content::activeProfile({profile("A"), profile("B")}), std::nullopt);
    // Two profiles are marked active on purpose: the earlier one, B, must win over C.
    const auto active = Content::activeProfile({profile("A"), profile("B", "", {}, true), profile("C", "", {}, true)});
    // Ends the test when there is no value, as dereferencing an empty optional below would be
    // undefined.
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, "B");
}

TEST(ProfilesContent, RowSubtitlesAndTheNudgeCountTheListedServers) {
    // The summary follows the count only when it is not empty, and it is not trimmed: two blanks
    // still bring the dot and the blanks. The nudge leaves the summary out, and its "enabled"
    // number is simply how many names the profile lists. Exactly one server takes the singular.
    const struct {
        CanonicalProfile profile;
        const char* subtitle;
        const char* nudge;
    } rows[] = {
        {profile("Coding", "", {}), "0 servers", "Coding is active \u00B7 0 servers enabled"},
        {profile("Coding", "", {"github"}), "1 server", "Coding is active \u00B7 1 server enabled"},
        {profile("Coding", "Daily work", {"a", "b", "c"}), "3 servers \u00B7 Daily work",
         "Coding is active \u00B7 3 servers enabled"},
        {profile("Coding", "  ", {"a", "b", "c"}), "3 servers \u00B7   ", "Coding is active \u00B7 3 servers enabled"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subtitle);
        EXPECT_EQ(Content::rowSubtitle(row.profile), row.subtitle);
        EXPECT_EQ(Content::nudgeText(row.profile), row.nudge);
    }
}

TEST(ProfilesContent, ADuplicateTakesTheFirstFreeCopyNameAndStaysInactive) {
    const auto dev = profile("Dev", "Code", {"github", "files"}, true);
    // The first choice is the name plus " copy"; if that is taken, a number from 2 upwards is
    // added. "dev COPY" already blocks "Dev copy" because case is ignored, which gives "Dev copy
    // 2"; with both of those taken the result is "Dev copy 3".
    const struct {
        std::vector<CanonicalProfile> others;
        const char* name;
    } rows[] = {
        {{}, "Dev copy"},
        {{profile("dev COPY")}, "Dev copy 2"},
        {{profile("Dev copy"), profile("Dev copy 2")}, "Dev copy 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto profiles = row.others;
        // The source itself is in the list too, as it would be in a real store.
        profiles.push_back(dev);
        const auto copy = Content::duplicate(dev, profiles);
        EXPECT_EQ(copy.name, row.name);
        // The source is active, so this shows that the flag is reset and not copied along with the
        // summary and servers.
        EXPECT_FALSE(copy.isActive);
        EXPECT_NE(copy.id, dev.id);
        EXPECT_EQ(copy.summary, "Code");
        EXPECT_EQ(copy.serverNames, dev.serverNames);
    }
    // An existing " copy" ending is treated as part of the name: it is neither removed nor turned
    // into a number.
    EXPECT_EQ(Content::duplicate(profile("Dev copy"), {profile("Dev copy")}).name, "Dev copy copy");
}

TEST(ProfilesContent, TheMatchLabelOfEachCount) {
    using Tone = Content::MatchTone;
    const struct {
        std::size_t candidates, gaps;
        Content::MatchLabel label;
    } rows[] = {
        {0, 0, {"no matches yet", Tone::offline}},
        {0, 2, {"no matches yet", Tone::offline}},
        {1, 0, {"1 server matches", Tone::healthy}},
        {3, 0, {"3 servers match", Tone::healthy}},
        {1, 1, {"1 match \u00B7 1 gap", Tone::warning}},
        {3, 2, {"3 match \u00B7 2 gaps", Tone::warning}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label.text);
        EXPECT_EQ(Content::matchLabel(row.candidates, row.gaps), row.label);
    }
}

TEST(ProfilesContent, FourCardsARowFrom930Wide) {
    // The limit is inclusive: 930 still gives four columns, while 929.5 already gives two, so the
    // width must not be rounded before it is compared.
    const struct {
        double width;
        int columns;
    } rows[] = {{1200, 4}, {930, 4}, {929.5, 2}, {600, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(Content::templateColumns(row.width), row.columns);
    }
}

TEST(ProfilesContent, TheMatcherStartsWithCandidatesNoProfileListsAndSavesInCandidateOrder) {
    ProfileTemplateMatch match;
    match.profileTemplate = ProfileTemplate::all().front();
    // The last value of a candidate names a profile that already lists the server. It leaves files
    // out of the initial selection and turns its note into "also in Everyday"; candidates without
    // it start ticked and show their own reason, such as "database".
    match.candidates = {{"github", "source control", std::nullopt},
                        {"files", "files", "Everyday"},
                        {"postgres", "database", std::nullopt}};
    EXPECT_EQ(Content::initialMatcherSelection(match), (std::set<std::string>{"github", "postgres"}));
    EXPECT_EQ(Content::candidateNote(match.candidates[1]), "also in Everyday");
    EXPECT_EQ(Content::candidateNote(match.candidates[2]), "database");

    // "unknown" is no candidate and is dropped, and the servers follow the order of the
    // candidates, not the order given here. "DEV COPY" takes the first copy name despite its case,
    // hence the 2.
    const auto draft = Content::matcherDraft(match, {"postgres", "github", "unknown"}, {profile("DEV COPY")});
    EXPECT_EQ(draft.name, "Dev copy 2");
    EXPECT_EQ(draft.summary, match.profileTemplate.summary);
    EXPECT_EQ(draft.serverNames, (std::vector<std::string>{"github", "postgres"}));
    EXPECT_FALSE(draft.isActive);
}

TEST(ProfilesContent, TheSelectionCountAgreesWithItsNumber) {
    EXPECT_EQ(Content::selectionCountText(0), "0 servers selected");
    EXPECT_EQ(Content::selectionCountText(1), "1 server selected");
    EXPECT_EQ(Content::selectionCountText(3), "3 servers selected");
}

} // namespace
} // namespace velmo
