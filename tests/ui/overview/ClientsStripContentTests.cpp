/*
 * Checks the strip of client chips in two parts: what the chips say, and where wrapped items go.
 * The chips are built from the clients, the set of managed names and a predicate on the client,
 * and the help texts and the title are then read from the finished chips. The flow layout works on
 * sizes alone, with measure giving the total size and place the origins; both must break lines at
 * the same child.
 */
#include "ui/overview/ClientsStripContent.h"
#include "ui/overview/FlowLayoutContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = ClientsStripContent;
namespace Flow = FlowLayoutContent;

AgentClient client(std::string name, ClientConnectionState state, ClientSyncState sync = ClientSyncState::current) {
    AgentClient row;
    row.name = std::move(name);
    row.state = state;
    row.syncState = sync;
    return row;
}

TEST(ClientsStripContent, ChipsShowInstalledClientsByTheirState) {
    const std::vector<AgentClient> clients{
        client("Claude Desktop", ClientConnectionState::wired, ClientSyncState::pending),
        client("Cursor", ClientConnectionState::wired, ClientSyncState::drifted),
        client("Claude Code", ClientConnectionState::notWired),
        client("cursor", ClientConnectionState::wired),
        client("Windsurf", ClientConnectionState::notInstalled),
        client("Antigravity", ClientConnectionState::notWired),
    };
    // Names are matched case-sensitively. \"cursor\" is wired but isn't in this set, so its chip
    // says not connected, while \"Cursor\" is managed and shows its drift.
    const std::set<std::string> managed{"Claude Desktop", "Claude Code", "Cursor"};
    const auto chips = Content::chips(
        {clients, managed, [](const AgentClient& row) { return row.name != "Claude Code"; }});
    std::vector<std::string> shown;
    for (const auto& chip : chips) shown.push_back(chip.name + ": " + Content::helpText(chip));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Claude Desktop: Claude Desktop is connected and in sync",
                         "Cursor: Cursor changed outside Velmo",
                         "Claude Code: Claude Code is detected but not connected",
                         "cursor: cursor is detected but not connected",
                         "Antigravity: Antigravity is detected but not connected",
                     }));
    // Windsurf isn't installed and gets no chip, which leaves 5. Only Claude Desktop counts as in
    // sync: a pending sync doesn't exclude it, but Cursor's drift does.
    EXPECT_EQ(Content::title(chips), "Clients \u00B7 1/5 in sync");
    EXPECT_EQ(Content::title({}), "Clients \u00B7 0/0 in sync");
}

// Two or more words give the first letter of the first two; a single word gives its first two
// letters. Only spaces separate words, so the tab row yields TA, not TN. Upper-casing comes after
// the cut, which lets ß and t grow to SST.
TEST(ClientsStripContent, InitialsOfOneOrTwoWords) {
    const struct {
        const char* name;
        const char* initials;
    } rows[] = {
        {"Claude Desktop", "CD"}, {"Visual Studio Code", "VS"}, {"Cursor", "CU"}, {"x", "X"},
        {"", ""},                 {"  codex   cli ", "CC"},     {"tab\tname", "TA"}, {"\u00DFtra\u00DFe", "SST"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Content::initials(row.name), row.initials);
    }
}

// The gap is 8 both ways. Three children need 3 × 100 + 2 × 8 = 316, so at 315 the third starts a
// line at 38 + 8 = 46, and the height is 46 + 38 = 84. A child wider than the line still gets a
// line of its own.
TEST(FlowLayoutContent, BreaksALineOnlyWhenTheNextChildWouldCrossTheEdge) {
    const std::vector<Flow::Size> three(3, {100, 38});
    const struct {
        const char* name;
        std::vector<Flow::Size> children;
        std::optional<double> width;
        Flow::Size size;
        std::vector<Flow::Point> origins;
    } rows[] = {
        {"three fit at 316", three, 316, {316, 38}, {{0, 0}, {108, 0}, {216, 0}}},
        {"the third wraps at 315", three, 315, {315, 84}, {{0, 0}, {108, 0}, {0, 46}}},
        {"an open width is 600", three, std::nullopt, {600, 38}, {{0, 0}, {108, 0}, {216, 0}}},
        {"no children", {}, 200, {200, 0}, {}},
        {"a child wider than the line", {{50, 20}, {400, 30}, {50, 20}}, 300, {300, 86},
         {{0, 0}, {0, 28}, {0, 66}}},
        {"the taller child sets the line", {{50, 20}, {50, 30}, {300, 10}}, 200, {200, 48},
         {{0, 0}, {58, 0}, {0, 38}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Flow::measure(row.children, row.width, 8), row.size);
        // measure takes the missing width itself, but place needs a number, so the test passes the
        // same limit of 600.
        EXPECT_EQ(Flow::place(row.children, row.width.value_or(Flow::openLineLimit), 8), row.origins);
    }
}

} // namespace
} // namespace velmo
