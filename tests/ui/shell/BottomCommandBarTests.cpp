/*
 * Tests the command bar's logic without any interface, over a recording store whose query, page
 * and rows a test sets directly and whose received calls it reads back as strings. The state is
 * split: the bar keeps whether it is open, focused and what is selected, while the query belongs
 * to the store, and either side can make the command center show. evaluate() works out what to
 * draw and also settles the selection against the current rows, so tests call it after changing
 * the store. The free tests at the end check the fixed looks, such as heights, placeholders and
 * symbols.
 */
#include "ui/shell/BottomCommandBar.h"

#include "RecordingCommandBarStore.h"
#include "ui/shell/VelmoQuickAction.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::RecordingCommandBarStore;

// On the overview of an empty store the rows are the five quick actions:
// Refresh Local Configs, Add API Key, Add Prompt, Add MCP Server, Run
// Security Audit.
class BottomCommandBarTest : public ::testing::Test {
protected:
    // Gives the title of the row that counts as selected. For a stored id that is no longer listed
    // this is the first row, so it can differ from what selectedResultID() says.
    std::optional<std::string> selectedTitle() {
        const auto selected = bar.selectedResult();
        return selected ? std::optional(selected->title) : std::nullopt;
    }

    // Declared before the bar, which is built from it. The one object fills both of the bar's
    // constructor arguments, so what the bar changes is also what it reads next.
    RecordingCommandBarStore store;
    BottomCommandBar bar{store, store};
};

TEST_F(BottomCommandBarTest, ANewBarIsCollapsedWithNothingSelected) {
    EXPECT_FALSE(bar.expanded());
    EXPECT_FALSE(bar.searchFocused());
    EXPECT_FALSE(bar.selectedResultID());
    EXPECT_EQ(bar.focusRequestID(), 0);
    const auto shown = bar.evaluate();
    EXPECT_FALSE(shown.shouldExpand);
    EXPECT_FALSE(bar.selectedResultID()) << "the first evaluation only takes note";
}

TEST_F(BottomCommandBarTest, TheBarExpandsWhenOpenFocusedOrSearched) {
    // Two rules differ on blanks: the clear button shows for any text at all, while expanding and
    // the header need a real query. Three spaces therefore show the button on a bar that stays
    // closed.
    const struct {
        const char* description;
        bool open;
        bool focused;
        const char* search;
        bool expands;
        const char* header;
        bool clearButton;
    } rows[] = {
        {"closed", false, false, "", false, "QUICK ACTIONS", false},
        {"open", true, false, "", true, "QUICK ACTIONS", false},
        {"focused", false, true, "", true, "QUICK ACTIONS", false},
        {"searched", false, false, "git", true, "BEST MATCHES", true},
        {"blanks only", false, false, "   ", false, "QUICK ACTIONS", true},
        {"an underscore is a query, if no words", false, false, "_", true, "BEST MATCHES", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // Each row gets its own store and bar, so being open or focused does not carry over into
        // the next row.
        RecordingCommandBarStore rowStore;
        rowStore.search = row.search;
        BottomCommandBar rowBar{rowStore, rowStore};
        if (row.open) rowBar.openCommandCenter();
        // Comes after the opening, because opening takes the focus away and would undo it.
        rowBar.setSearchFocused(row.focused);
        const auto shown = rowBar.evaluate();
        EXPECT_EQ(shown.shouldExpand, row.expands);
        EXPECT_EQ(shown.headerTitle, row.header);
        EXPECT_EQ(shown.headerSymbol,
                  std::string(row.header) == "QUICK ACTIONS" ? "bolt.fill" : "line.3.horizontal.decrease.circle");
        EXPECT_EQ(shown.showsClearButton, row.clearButton);
    }
}

TEST_F(BottomCommandBarTest, OpeningSelectsTheFirstRowAndAsksForFocusEveryTime) {
    // The focus is set first so that the opening has something to take away; otherwise the check
    // on searchFocused() below would pass without it.
    bar.setSearchFocused(true);
    bar.openCommandCenter();
    EXPECT_TRUE(bar.expanded());
    EXPECT_FALSE(bar.searchFocused()) << "the field gives up the keyboard until the focus request";
    EXPECT_EQ(bar.selectedResultID(), "action-refreshConfigs");
    // The request is a counter and not a flag. A second opening raises it from 1 to 2, so it can
    // be told apart from the first even though the bar was open all along.
    EXPECT_EQ(bar.focusRequestID(), 1);

    // Moves off the first row so that the next opening has a selection to reset.
    bar.moveSelection(+1);
    bar.openCommandCenter();
    EXPECT_EQ(bar.selectedResultID(), "action-refreshConfigs") << "opening again selects the first again";
    EXPECT_EQ(bar.focusRequestID(), 2);
}

TEST_F(BottomCommandBarTest, ClosingKeepsTheSearchTextAndClearingEmptiesIt) {
    store.search = "sync";
    bar.openCommandCenter();
    bar.setSearchFocused(true);
    bar.closeCommandCenter();
    // expanded() is only the bar's own open flag, while shouldExpand() also counts the query in
    // the store. That is why the one is false here and the other still true a few lines below.
    EXPECT_FALSE(bar.expanded());
    EXPECT_FALSE(bar.searchFocused());
    EXPECT_FALSE(bar.selectedResultID());
    EXPECT_EQ(store.search, "sync");
    EXPECT_TRUE(bar.shouldExpand()) << "a query keeps the command center shown";

    bar.clearAndClose();
    // The single entry records the search text being set to nothing. Had closing alone written to
    // the store, there would be an entry before it.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"searchText="}));
    EXPECT_FALSE(bar.shouldExpand());
}

TEST_F(BottomCommandBarTest, CommandKOpensTheCollapsedBarAndClearsAndClosesTheOpenOne) {
    bar.toggleWithCommandKey();
    EXPECT_TRUE(bar.expanded());
    EXPECT_EQ(bar.focusRequestID(), 1);
    bar.toggleWithCommandKey();
    EXPECT_FALSE(bar.shouldExpand());
    EXPECT_EQ(store.calls, (std::vector<std::string>{"searchText="}));

    store.calls.clear();
    // The bar's own flag is closed at this point and only the query shows it. The key must go by
    // what is shown: going by the flag, it would open the bar and raise the focus request to 2.
    store.search = "typed elsewhere";
    bar.toggleWithCommandKey();
    EXPECT_EQ(store.calls, (std::vector<std::string>{"searchText="})) << "shown for its query: Ctrl+K closes it";
    EXPECT_FALSE(bar.shouldExpand());
    EXPECT_EQ(bar.focusRequestID(), 1);
}

TEST_F(BottomCommandBarTest, ArrowsWrapAroundAndAStaleSelectionCountsAsTheFirst) {
    bar.openCommandCenter();
    // With five rows, one step up from index 0 lands on index 4, and one step down from there is
    // back at 0.
    bar.moveSelection(-1);
    EXPECT_EQ(selectedTitle(), "Run Security Audit") << "up on the first row selects the last";
    bar.moveSelection(+1);
    EXPECT_EQ(selectedTitle(), "Refresh Local Configs") << "down on the last row selects the first";

    bar.selectResult("gone");
    EXPECT_EQ(selectedTitle(), "Refresh Local Configs") << "drawn as the first";
    EXPECT_EQ(bar.selectedResultID(), "gone") << "the lookup leaves the stored id";
    // The unlisted id counts as index 0, so one step down lands on index 1, the second quick
    // action.
    bar.moveSelection(+1);
    EXPECT_EQ(selectedTitle(), "Add API Key");
}

TEST_F(BottomCommandBarTest, WithoutRowsReturnOnlyFocusesTheField) {
    store.search = "no such thing";
    bar.openCommandCenter();
    EXPECT_FALSE(bar.selectedResultID());
    const auto shown = bar.evaluate();
    // An empty list leaves selectedIndex without a value instead of 0, so nothing can be looked up
    // by an index that has no row.
    EXPECT_TRUE(shown.results.empty());
    EXPECT_FALSE(shown.selectedIndex);
    EXPECT_EQ(shown.panelHeight, 101);
    EXPECT_EQ(shown.runSymbol, "arrow.up");
    bar.moveSelection(+1);
    EXPECT_FALSE(bar.selectedResultID());
    // With nothing to run, Return moves the focus to the field and leaves the rest alone: no call
    // reaches the store and the bar stays open.
    bar.runSelectedResult();
    EXPECT_TRUE(bar.searchFocused());
    EXPECT_TRUE(store.calls.empty());
    EXPECT_TRUE(bar.expanded());
}

TEST_F(BottomCommandBarTest, AChosenSelectionStaysWhileListedAndOtherwiseMovesToTheFirst) {
    bar.openCommandCenter();
    bar.evaluate();
    bar.selectResult("action-addServer");

    // Changing the query does not touch the stored id by itself. The evaluation after it compares
    // the id with the new rows and keeps or replaces it.
    store.search = "add";
    bar.evaluate();
    EXPECT_EQ(bar.selectedResultID(), "action-addServer") << "still listed";

    store.search = "prompt";
    bar.evaluate();
    EXPECT_EQ(bar.selectedResultID(), "action-addPrompt") << "gone: the first of the new rows";

    store.search = "no such thing";
    bar.evaluate();
    EXPECT_FALSE(bar.selectedResultID()) << "no rows: no selection";
}

// Whoever picked it, the opening, the arrows or the pointer: the selected
// row stays while the new rows still list it, wherever it moved among
// them, and only a row gone makes way for the new first row.
TEST_F(BottomCommandBarTest, ASelectedRowStaysWhileListedAndOnlyThenGivesWayToTheFirst) {
    bar.openCommandCenter();
    bar.evaluate();
    ASSERT_EQ(bar.selectedResultID(), "action-refreshConfigs") << "opening selects the first row";
    // The steps run on one bar, each starting from the selection the last one left. With "add p"
    // the prompt row comes first but the API key row is still listed, so it stays selected; "add
    // prom" drops it and the selection moves. In the last step the page puts another row on top,
    // yet the selected one stays.
    const struct {
        const char* description;
        AppSection page;
        const char* search;
        const char* firstRow;
        std::optional<std::string> selected;
    } steps[] = {
        {"the selected row is gone: the first", AppSection::overview, "add", "action-addAPIKey", "action-addAPIKey"},
        {"still listed below the new first row", AppSection::overview, "add p", "action-addPrompt", "action-addAPIKey"},
        {"gone again: the first", AppSection::overview, "add prom", "action-addPrompt", "action-addPrompt"},
        {"no rows: no selection", AppSection::overview, "no such thing", nullptr, std::nullopt},
        {"rows again: the first", AppSection::overview, "", "action-refreshConfigs", "action-refreshConfigs"},
        {"the page reorders the rows", AppSection::secrets, "", "action-addAPIKey", "action-refreshConfigs"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        store.page = step.page;
        store.search = step.search;
        const auto shown = bar.evaluate();
        // A null first row stands for an empty list, where front() must not be called.
        if (step.firstRow) {
            ASSERT_FALSE(shown.results.empty());
            EXPECT_EQ(shown.results.front().id, step.firstRow);
        }
        EXPECT_EQ(bar.selectedResultID(), step.selected);
    }
}

TEST_F(BottomCommandBarTest, TheCommandCenterSelectsItsFirstRowWhenItAppears) {
    // The bar is never opened here. This evaluation sees it collapsed, so the next one sees it
    // appear because of the query alone, and that has to select the first row just as opening
    // does.
    bar.evaluate();
    store.search = "sync";
    const auto shown = bar.evaluate();
    EXPECT_TRUE(shown.shouldExpand);
    EXPECT_EQ(bar.selectedResultID(), "action-syncClaude");
    EXPECT_EQ(shown.selectedIndex, 0u);
}

TEST_F(BottomCommandBarTest, TheRunButtonShowsTheSelectedCommandsSymbol) {
    ManagedPromptFields used;
    used.usageCount = 3;
    store.promptRows = {testing::prompt(0xA1, "Review", used)};
    bar.openCommandCenter();
    EXPECT_EQ(bar.evaluate().runSymbol, "arrow.up") << "Refresh Local Configs";
    // A prompt's row id is "prompt-" and the prompt's UUID; the 0xA1 given above ends up as its
    // last digits.
    bar.selectResult("prompt-00000000-0000-0000-0000-0000000000A1");
    EXPECT_EQ(bar.evaluate().runSymbol, "doc.on.doc");
    // The prompt does not match this query, so the evaluation drops it and selects a sync row,
    // whose symbol is then shown.
    store.search = "sync";
    EXPECT_EQ(bar.evaluate().runSymbol, "arrow.triangle.2.circlepath");
}

TEST_F(BottomCommandBarTest, AtMostSixteenRowsShow) {
    // Makes "db 1" to "db 20", which all match the query, so that there are more matches than the
    // bar may show.
    for (unsigned number = 1; number <= 20; ++number)
        store.serverRows.push_back(testing::server(0x100 + number, "db " + std::to_string(number)));
    store.search = "db";
    const auto shown = bar.evaluate();
    EXPECT_EQ(shown.results.size(), BottomCommandBar::visibleResultLimit);
    // The same height as for seven rows: from there on more rows do not make the panel taller.
    EXPECT_EQ(shown.panelHeight, 366);
}

TEST_F(BottomCommandBarTest, AClickOnAListedRowSelectsAndRunsIt) {
    bar.openCommandCenter();
    bar.runResult("action-addServer");
    // The order is part of the check: the command runs first, and the search text is emptied after
    // it.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"showAddServer=true", "searchText="}));
    EXPECT_FALSE(bar.shouldExpand());

    store.calls.clear();
    store.search = "add";
    // The store holds no prompts, so this id is in no list. Nothing runs, and the query and the
    // open bar are left as they were, unlike after a completed command.
    bar.openCommandCenter();
    bar.runResult("prompt-00000000-0000-0000-0000-0000000000A1");
    EXPECT_TRUE(store.calls.empty()) << "a row gone since it was drawn does nothing";
    EXPECT_TRUE(bar.expanded());
}

TEST(BottomCommandBarLooks, ThePanelFitsItsRowsUpToSeven) {
    // From one row to six the height is 34 plus 51 for each row: 85 for one, 187 for three, 340
    // for six. Seven would need 391 but is held at 366, as is everything above. An empty list has
    // its own height, which is more than that of a single row.
    const struct {
        std::size_t rows;
        int height;
    } rows[] = {{0, 101}, {1, 85}, {3, 187}, {6, 340}, {7, 366}, {16, 366}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rows);
        EXPECT_EQ(BottomCommandBar::panelHeight(row.rows), row.height);
    }
}

TEST(BottomCommandBarLooks, EachPageHasItsPlaceholder) {
    // The loop goes over this table and not over the sections, so a new page is checked only once
    // it has a row here.
    const std::pair<AppSection, const char*> rows[] = {
        {AppSection::overview, "Ask, search, or jump to anything..."},
        {AppSection::servers, "Search servers and tools..."},
        {AppSection::clients, "Search MCP clients or sync targets..."},
        {AppSection::secrets, "Search API keys, providers, or env names..."},
        {AppSection::audit, "Search audit findings..."},
        {AppSection::skills, "Search skills or sync actions..."},
        {AppSection::prompts, "Search prompts and templates..."},
        {AppSection::hotkeys, "Search hotkeys and shortcuts..."},
        {AppSection::instructions, "Search instructions and client files..."},
        {AppSection::activity, "Search activity..."},
        {AppSection::profiles, "Search profiles..."},
        {AppSection::settings, "Search settings..."},
    };
    for (const auto& [page, placeholder] : rows) {
        SCOPED_TRACE(std::string(rawValue(page)));
        EXPECT_EQ(BottomCommandBar::promptPlaceholder(page), placeholder);
    }
}

TEST(BottomCommandBarLooks, EachCommandHasItsRunSymbol) {
    // One id serves all commands that carry an item, since the symbol follows from the kind of
    // command. The same id gives a pencil when editing and an arrow when opening.
    const UUID item = testing::id(1);
    const std::pair<VelmoCommand, const char*> rows[] = {
        {VelmoCommand::quick(VelmoQuickAction::reportProblem), "envelope.fill"},
        {VelmoCommand::quick(VelmoQuickAction::requestFeature), "envelope.fill"},
        {VelmoCommand::quick(VelmoQuickAction::sendFeedback), "envelope.fill"},
        {VelmoCommand::quick(VelmoQuickAction::syncCodex), "arrow.triangle.2.circlepath"},
        {VelmoCommand::quick(VelmoQuickAction::syncClaude), "arrow.triangle.2.circlepath"},
        {VelmoCommand::quick(VelmoQuickAction::syncSkills), "arrow.triangle.2.circlepath"},
        {VelmoCommand::quick(VelmoQuickAction::addServer), "arrow.up"},
        {VelmoCommand::quick(VelmoQuickAction::openIssues), "arrow.up"},
        {VelmoCommand::clientPrimary(item), "arrow.triangle.2.circlepath"},
        {VelmoCommand::editSecret(item), "pencil"},
        {VelmoCommand::editPrompt(item), "pencil"},
        {VelmoCommand::resolveMissingSecret("OPENAI_API_KEY"), "wrench.and.screwdriver.fill"},
        {VelmoCommand::usePrompt(item), "doc.on.doc"},
        {VelmoCommand::openSection(AppSection::skills), "arrow.up"},
        {VelmoCommand::openServer(item), "arrow.up"},
        {VelmoCommand::openSecret(item), "arrow.up"},
        {VelmoCommand::openClient(item), "arrow.up"},
    };
    for (const auto& [command, symbol] : rows) {
        SCOPED_TRACE(symbol);
        EXPECT_EQ(command.primarySymbol(), symbol);
    }
}

TEST(BottomCommandBarLooks, ARowsHintSaysWhatReturnDoes) {
    const VelmoResult row{.id = "client-1",
                          .group = "MCP Client",
                          .title = "Cursor",
                          .subtitle = "Wired \u00B7 Needs sync",
                          .symbol = "cursorarrow.rays",
                          .actionTitle = "Sync",
                          .tint = VelmoResult::Tint::warning,
                          .priority = 152,
                          .command = VelmoCommand::clientPrimary(testing::id(1))};
    // The hint is made from the action title in lower case, so "Sync" becomes "Press Return to
    // sync". The other fields are filled in only to make a complete row.
    EXPECT_EQ(BottomCommandBar::accessibilityHint(row), "Press Return to sync");
}

} // namespace
} // namespace velmo
