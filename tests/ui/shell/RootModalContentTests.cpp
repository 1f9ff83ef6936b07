/*
 * Checks which modal the root window shows and what the removal dialogs say. Modals are known by
 * their index in a list of requests: one function picks the modal to show, another picks a guest
 * to lay over a host that is already showing. The content functions express "no modal" as an empty
 * optional, while the view model's versions use -1, and both forms are tested. The text tests
 * compare whole sentences, so a change of wording has to be made here as well.
 */
#include "ui/shell/RootModalsViewModel.h"
#include "ui/shell/RootModalContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The shown modal keeps its place as long as it is still requested; otherwise the lowest requested
// index is taken. With 2 showing and {true, false, true} requested the answer stays 2, and once 2
// is withdrawn it becomes 0. This keeps a new request from replacing a modal the user is working
// in.
TEST(RootModalContent, OneModalAtATimeTheShownOneFirst) {
    using Choice = std::optional<std::size_t>;
    // The stale row passes index 7 with only two requests. The index has to be checked against the
    // list before it is used, and then counts as nothing shown.
    const struct {
        const char* description;
        Choice shown;
        std::vector<bool> requested;
        Choice expected;
    } rows[] = {
        {"nothing asked", std::nullopt, {false, false, false}, std::nullopt},
        {"the one asked", std::nullopt, {false, true, false}, 1},
        {"two asked: the first in order", std::nullopt, {false, true, true}, 1},
        {"an earlier one waits while a later one shows", 2, {true, false, true}, 2},
        {"the shown one closed: the next waiting", 2, {true, false, false}, 0},
        {"the shown one closed, nothing waiting", 1, {false, false, false}, std::nullopt},
        {"a stale index", 7, {false, true}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(RootModalContent::modalToShow(row.shown, row.requested), row.expected);
    }
    // The view model's form takes and returns -1 for none: the first call passes it in, the second
    // gets it back.
    EXPECT_EQ(RootModalsViewModel::modalToShow(-1, {false, true}), 1);
    EXPECT_EQ(RootModalsViewModel::modalToShow(1, {false, false}), -1);
}

TEST(RootModalContent, AGuestShowsOverItsHostAtOnce) {
    using Choice = std::optional<std::size_t>;
    // Both lists hold indexes into requested. The guests are listed as 3 before 2 on purpose, so
    // that their own order can be told from index order: when both are requested over host 0, the
    // answer is 3.
    const std::vector<std::size_t> hosts{0, 1};
    const std::vector<std::size_t> guests{3, 2};
    // A guest needs a showing host. Modal 2 is not among the hosts, so a request for 3 over it
    // gives nothing, and neither does a request while no modal shows.
    const struct {
        const char* description;
        Choice shown;
        std::vector<bool> requested;
        Choice expected;
    } rows[] = {
        {"a host shows, a guest asked", 1, {false, true, true, false}, 2},
        {"two guests asked: the first in the guests' order", 0, {true, false, true, true}, 3},
        {"a host shows, no guest asked", 0, {true, false, false, false}, std::nullopt},
        {"a guest asked over a modal that hosts none", 2, {false, false, true, true}, std::nullopt},
        {"nothing shows", std::nullopt, {false, false, true, false}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(RootModalContent::modalOver(row.shown, row.requested, hosts, guests), row.expected);
    }
    EXPECT_EQ(RootModalsViewModel::modalOver(0, {true, false, true}, {0}, {2}), 2);
    EXPECT_EQ(RootModalsViewModel::modalOver(-1, {true, false, true}, {0}, {2}), -1);
}

TEST(RootModalContent, TheServerRemovalNamesTheServerAndItsClients) {
    // The name is set in curly quotation marks, written as escapes so the file's encoding does not
    // matter.
    EXPECT_EQ(RootModalContent::serverRemovalTitle("Fetch"), "Remove \u201CFetch\u201D?");
    // Without clients the sentence about their configurations is dropped along with the list, as
    // there is no entry left to sync.
    EXPECT_EQ(RootModalContent::serverRemovalMessage({}),
              "This deletes the canonical definition from the local workspace.");
    EXPECT_EQ(RootModalContent::serverRemovalMessage({"Claude Desktop", "Cursor"}),
              "Used by Claude Desktop, Cursor. This deletes the canonical definition; client configurations keep "
              "their current entry until you sync them again.");
    EXPECT_EQ(RootModalsViewModel::serverRemovalMessage({"Codex"}),
              "Used by Codex. This deletes the canonical definition; client configurations keep their current "
              "entry until you sync them again.");
}

// The two counts take their plurals independently, and zero takes the plural: 0 and 1 give "0
// servers and 1 project".
TEST(RootModalContent, TheKeyRemovalCountsServersAndProjects) {
    const struct {
        std::size_t servers;
        std::size_t projects;
        const char* usage;
    } rows[] = {
        {1, 0, "1 server and 0 projects"},
        {0, 1, "0 servers and 1 project"},
        {2, 3, "2 servers and 3 projects"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.usage);
        EXPECT_EQ(RootModalContent::secretRemovalMessage(row.servers, row.projects),
                  std::string("This key is used by ") + row.usage +
                      ". Removing it may prevent those workflows from launching.");
    }
    // When both counts are zero the message becomes a question of its own instead of "0 servers
    // and 0 projects".
    EXPECT_EQ(RootModalContent::secretRemovalMessage(0, 0),
              "No server or project uses this key. Remove it and its stored value from Velmo?");
}

} // namespace
} // namespace velmo
