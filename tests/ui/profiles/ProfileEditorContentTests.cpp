/*
 * Checks the logic behind a profile editor with plain in-memory values: whether a typed name is
 * accepted, what a new draft starts with, how a draft becomes a CanonicalProfile, and which
 * servers can be ticked and counted. Two small builders make the profiles and servers, and each
 * test passes them straight to the Content functions, so nothing is shared between tests. The
 * server flags matter in most cases: isActive picks the servers a blank draft starts with, while
 * discovered servers and the router are left out of the choice altogether.
 */
#include "ui/profiles/ProfileEditorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = ProfileEditorContent;

// The id is not set here but left to CanonicalProfile, so a test that needs the same profile in
// two places copies one object instead of calling this twice.
CanonicalProfile profile(std::string name, std::vector<std::string> servers = {}, bool active = false) {
    CanonicalProfile made;
    made.name = std::move(name);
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

TEST(ProfileEditorContent, TheNameIsRequiredAndMayNotClashWithAnotherProfile) {
    const auto coding = profile("coding");
    // The list holds a copy of coding, so the stored entry and the profile passed as the edited
    // one are the same profile; the rows on keeping or re-casing its own name depend on that.
    const std::vector<CanonicalProfile> profiles{profile("Research"), coding};
    // No editing value stands for a new profile, and no error means the name is accepted. " Coding
    // " is trimmed and then clashes with "coding" because case is ignored; the message quotes the
    // trimmed text as typed, not the stored spelling.
    const struct {
        const char* description;
        std::string name;
        std::optional<CanonicalProfile> editing;
        std::optional<std::string> error;
    } rows[] = {
        {"empty", "", std::nullopt, "Name is required."},
        {"blanks and a line break", "  \n ", std::nullopt, "Name is required."},
        {"a free name", "Writing", std::nullopt, std::nullopt},
        {"a clash in another case, trimmed", " Coding ", std::nullopt,
         "A profile named \u201C" "Coding" "\u201D already exists."},
        {"the edited profile keeps its name", "coding", coding, std::nullopt},
        {"the edited profile re-cased", "CODING", coding, std::nullopt},
        {"the edited profile takes another's name", "research", coding,
         "A profile named \u201C" "research" "\u201D already exists."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(Content::nameError(row.name, profiles, row.editing), row.error);
    }
}

TEST(ProfileEditorContent, StartingValuesComeFromTheEditedProfileElseTheDraftElseTheEnabledServers) {
    const std::vector<MCPServer> servers{server("github", true), server("files", false), server("found", true, true)};
    // "gone" matches no server in the list, yet the draft must still carry it: opening a profile
    // does not filter its names.
    auto edited = profile("Coding", {"files", "gone"});
    edited.summary = "Daily";
    const auto draft = profile("Current setup copy", {"github"});
    EXPECT_EQ(Content::startingValues(edited, draft, servers), (Content::Draft{"Coding", "Daily", {"files", "gone"}}));
    EXPECT_EQ(Content::startingValues(std::nullopt, draft, servers), (Content::Draft{"Current setup copy", "", {"github"}}));
    // With neither a profile nor a draft, only github is ticked: files is switched off, and found
    // is active but discovered.
    EXPECT_EQ(Content::startingValues(std::nullopt, std::nullopt, servers), (Content::Draft{"", "", {"github"}}));
}

TEST(ProfileEditorContent, SavingTrimsAndKeepsTheStoreOrderOfManagedServers) {
    const std::vector<MCPServer> servers{server("postgres", true), server("github", true), server("files", false),
                                         server("found", true, true)};
    // The servers here test the filter and the order: "gone" is not in the store, "found" is
    // discovered and postgres was not ticked, so all three drop out. github precedes files because
    // the store lists it first, and files stays although it is switched off.
    const Content::Draft draft{"  Coding \n", "   ", {"files", "github", "gone", "found"}};

    const auto created = Content::draftProfile(draft, std::nullopt, servers);
    EXPECT_EQ(created.name, "Coding");
    EXPECT_EQ(created.summary, "");
    EXPECT_EQ(created.serverNames, (std::vector<std::string>{"github", "files"}));
    EXPECT_FALSE(created.isActive);

    // Saving over an existing profile must carry over its id and active flag, while the name still
    // comes from the draft.
    const auto active = profile("coding", {}, true);
    const auto edited = Content::draftProfile(draft, active, servers);
    EXPECT_EQ(edited.id, active.id);
    EXPECT_TRUE(edited.isActive);
    EXPECT_NE(Content::draftProfile(draft, std::nullopt, servers).id, created.id) << "a new profile gets a new id";
}

TEST(ProfileEditorContent, TheRouterEntryIsNoServerToChoose) {
    auto router = server("Velmo Router", true);
    // The entry is active and not discovered, so those two flags alone would let it through as a
    // managed server.
    router.command = "/home/me/.corvane/bin/velmo-worker --router";
    const auto managed = Content::managedServers({server("github", true), router, server("found", true, true)});
    // Stops the test here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_EQ(managed.size(), 1u);
    EXPECT_EQ(managed.front().name, "github");
}

TEST(ProfileEditorContent, TheHeaderCountsAndTheSelectAllButton) {
    EXPECT_EQ(Content::serversHeader(3, 5), "Available MCP Servers (3 of 5 selected)");
    EXPECT_EQ(Content::serversHeader(0, 0), "Available MCP Servers (0 of 0 selected)");
    // Nothing selected out of nothing counts as everything selected, so the button's select-none
    // state also holds for an empty list.
    EXPECT_TRUE(Content::selectsNone(0, 0));
    EXPECT_TRUE(Content::selectsNone(2, 2));
    EXPECT_FALSE(Content::selectsNone(3, 2)) << "names no longer managed count too";
    // Switched-off servers belong to "all" as well: a is included, and only the discovered c is
    // left out.
    EXPECT_EQ(Content::allManagedNames({server("a", false), server("b", true), server("c", true, true)}),
              (std::set<std::string>{"a", "b"}));
}

// The header counts the boxes it shows ticked: a profile that names the
// router, a discovered server or one since removed ticks none for them.
TEST(ProfileEditorContent, TheSelectedCountIsTheTickedBoxes) {
    auto router = server("velmo-router", true);
    router.command = "/home/me/.corvane/bin/velmo-worker --router";
    const std::vector<MCPServer> servers{server("a", true), server("b", false), router, server("found", true, true)};
    // Of these five names only a and b have a box, so the count is 2; b counts although the server
    // is switched off, because a tick is about the profile and not the server's state.
    const Content::Draft draft{"Work", "", {"a", "b", "velmo-router", "found", "removed-long-ago"}};
    const auto ticked = Content::selectedCount(draft, servers);
    EXPECT_EQ(ticked, 2u);
    // Both numbers must come from the same filtered list. The store holds four servers, but
    // without the router and the discovered one the total is 2; the draft's raw five names would
    // give "5 of 2".
    EXPECT_EQ(Content::serversHeader(ticked, Content::managedServers(servers).size()),
              "Available MCP Servers (2 of 2 selected)");
    EXPECT_TRUE(Content::selectsNone(ticked, Content::managedServers(servers).size()));
}

} // namespace
} // namespace velmo
