// What running a command bar row does to the store, call by call: the page
// first, then the selection, then the operation, then the query cleared;
// a command whose prompt or key is gone does nothing at all.
#include "ui/shell/BottomCommandBar.h"

#include "RecordingCommandBarStore.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::RecordingCommandBarStore;

// The text form of the ids the tests build from small numbers: the number fills the last digits,
// in upper case, so 0xC1 ends in 00C1. The recorded calls are compared as text, so these must
// match exactly.
const std::string codexID = "00000000-0000-0000-0000-0000000000C1";
const std::string cursorID = "00000000-0000-0000-0000-0000000000C2";
const std::string itemID = "00000000-0000-0000-0000-0000000000B1";

// A bar opened over a store that writes down each call as text, so a test can compare both the
// calls and their order. Every test starts with a query typed and a row selected, which makes
// clearing or keeping them visible.
class CommandDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Neither client is named Claude Desktop, which the quick action table relies on: its
        // Claude sync expects no client to be selected.
        store.clientRows = {
            testing::client(0xC1, "OpenAI Codex", ClientConnectionState::wired, ClientSyncState::pending),
            testing::client(0xC2, "Cursor", ClientConnectionState::wired, ClientSyncState::drifted),
        };
        // The key and the prompt share the number 0xB1, so a single item id serves the server, key
        // and prompt commands of the table below.
        store.secretRows = {testing::secret(0xB1, "OpenAI", "OPENAI_API_KEY")};
        store.promptRows = {testing::prompt(0xB1, "Review")};
        store.search = "the query";
        bar.openCommandCenter();
        // Moves off the row that opening selects, so that a selection wrongly reset to the first
        // row would show as a change.
        bar.moveSelection(+1);
    }

    RecordingCommandBarStore store;
    // The one store fills both constructor parameters, so all calls land in a single list. It is
    // declared before the bar because members are built in order and the bar needs it.
    BottomCommandBar bar{store, store};
};

// Runs one command per row and compares the whole list of calls, so an extra, missing or misplaced
// call fails. Editing a key or a prompt expects no selected id from the bar, and resolving a
// missing key expects not even a page.
TEST_F(CommandDispatchTest, EachCommandSetsThePageThenTheSelectionThenRunsItsOperation) {
    const UUID item = testing::id(0xB1);
    const struct {
        const char* description;
        VelmoCommand command;
        // Without the final clearing of the query, which is the same for every row and is appended
        // in the loop.
        std::vector<std::string> calls;
    } rows[] = {
        {"open a page", VelmoCommand::openSection(AppSection::prompts), {"selection=Prompts"}},
        {"open a server", VelmoCommand::openServer(item), {"selection=MCP Servers", "selectedServerID=" + itemID}},
        {"open a key", VelmoCommand::openSecret(item), {"selection=API Keys", "selectedSecretID=" + itemID}},
        {"edit a key, unselected",
         VelmoCommand::editSecret(item),
         {"selection=API Keys", "beginEditingSecret(OPENAI_API_KEY)"}},
        {"resolve a missing key: the store opens its page",
         VelmoCommand::resolveMissingSecret("openai_api_key"),
         {"beginResolvingMissingSecret(openai_api_key)"}},
        {"open a client", VelmoCommand::openClient(testing::id(0xC2)),
         {"selection=MCP Clients", "selectedClientID=" + cursorID}},
        {"a dedicated client syncs",
         VelmoCommand::clientPrimary(testing::id(0xC1)),
         {"selection=MCP Clients", "selectedClientID=" + codexID, "syncClient(OpenAI Codex)"}},
        {"so does a client needing sync, wired or not",
         VelmoCommand::clientPrimary(testing::id(0xC2)),
         {"selection=MCP Clients", "selectedClientID=" + cursorID, "syncClient(Cursor)"}},
        {"a client gone since: page and selection only",
         VelmoCommand::clientPrimary(testing::id(0xC9)),
         {"selection=MCP Clients", "selectedClientID=00000000-0000-0000-0000-0000000000C9"}},
        {"use a prompt",
         VelmoCommand::usePrompt(item),
         {"selection=Prompts", "selectedPromptID=" + itemID, "beginUsingPrompt(Review)"}},
        {"edit a prompt: the store selects it", VelmoCommand::editPrompt(item),
         {"selection=Prompts", "beginEditingPrompt(Review)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        store.calls.clear();
        // The previous row's run emptied the query and closed the bar, so both are put back before
        // the next command. The calls are emptied earlier because only those of this row count.
        store.search = "the query";
        bar.openCommandCenter();
        bar.run(row.command);
        std::vector<std::string> expected = row.calls;
        expected.push_back("searchText=");
        EXPECT_EQ(store.calls, expected);
        // After the store has been called the bar also resets itself: closed, without focus and
        // with no row selected.
        EXPECT_FALSE(bar.expanded());
        EXPECT_FALSE(bar.searchFocused());
        EXPECT_FALSE(bar.selectedResultID());
        EXPECT_FALSE(bar.shouldExpand());
    }
}

// Each action runs twice: directly, where only its own calls are expected and the bar stays open,
// and wrapped in a command, where the query is cleared and the bar closes as well. The clearing
// and closing thus belong to run, not to runQuickAction.
TEST_F(CommandDispatchTest, EachQuickActionCallsTheStoreInItsOrder) {
    const struct {
        VelmoQuickAction action;
        std::vector<std::string> calls;
    } rows[] = {
        {VelmoQuickAction::addServer, {"showAddServer=true"}},
        {VelmoQuickAction::addAPIKey, {"selection=API Keys", "beginAddingSecret(none)"}},
        {VelmoQuickAction::addPrompt, {"beginNewPrompt()"}},
        {VelmoQuickAction::refreshConfigs, {"refreshDiscovery()"}},
        {VelmoQuickAction::runSecurityAudit,
         {"selection=Security Audit", "runSecurityAudit(announce=true, force=false)"}},
        {VelmoQuickAction::syncCodex, {"selection=MCP Clients", "selectedClientID=" + codexID, "syncCodexClient()"}},
        {VelmoQuickAction::syncClaude, {"selection=MCP Clients", "syncClaudeClient()"}},
        {VelmoQuickAction::syncSkills, {"selection=Skills", "syncSkillsToClients()"}},
        {VelmoQuickAction::openIssues, {"openIssuesFeed()"}},
        {VelmoQuickAction::reportProblem, {"pendingSupportRequest=problem"}},
        {VelmoQuickAction::requestFeature, {"pendingSupportRequest=feature"}},
        {VelmoQuickAction::sendFeedback, {"pendingSupportRequest=feedback"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.action)));
        store.calls.clear();
        bar.runQuickAction(row.action);
        EXPECT_EQ(store.calls, row.calls) << "the quick action alone neither clears nor closes";
        // Holds for the first row because SetUp opened the bar, and for later rows because each
        // turn of the loop ends by opening it again.
        EXPECT_TRUE(bar.expanded());

        store.calls.clear();
        bar.run(VelmoCommand::quick(row.action));
        std::vector<std::string> expected = row.calls;
        expected.push_back("searchText=");
        EXPECT_EQ(store.calls, expected);
        EXPECT_FALSE(bar.expanded());
        bar.openCommandCenter();
    }
}

// The name must match in full and in case, and of two equal names the first wins. The four clients
// try a different name, the right name in lower case, and then the exact name twice, so C5 is the
// one expected to be selected.
TEST_F(CommandDispatchTest, ClaudesSyncFindsOnlyTheClientOfThatExactName) {
    store.clientRows = {testing::client(0xC3, "Claude Code", ClientConnectionState::wired, ClientSyncState::current),
                        testing::client(0xC4, "claude desktop", ClientConnectionState::wired, ClientSyncState::current),
                        testing::client(0xC5, "Claude Desktop", ClientConnectionState::wired, ClientSyncState::current),
                        testing::client(0xC6, "Claude Desktop", ClientConnectionState::wired, ClientSyncState::current)};
    // Empties the record so that only the calls of the sync itself are compared.
    store.calls.clear();
    bar.runQuickAction(VelmoQuickAction::syncClaude);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"selection=MCP Clients",
                                                     "selectedClientID=00000000-0000-0000-0000-0000000000C5",
                                                     "syncClaudeClient()"}));
}

// Differs from the primary command of a client that is gone, which still sets the page and the
// selection. Here the item is looked up before anything is changed, so the query, the open bar and
// the selected row all survive.
TEST_F(CommandDispatchTest, ACommandWhoseItemIsGoneLeavesEverythingAsItWas) {
    // Matches neither the key nor the prompt of the fixture, which both have the id 0xB1.
    const UUID gone = testing::id(0xDEAD);
    // The bar is not opened again between commands: each one starts from what the last left, which
    // works because none of them may change anything.
    for (const VelmoCommand& command : {VelmoCommand::editSecret(gone), VelmoCommand::usePrompt(gone),
                                        VelmoCommand::editPrompt(gone)}) {
        SCOPED_TRACE(static_cast<int>(command.kind()));
        const auto selected = bar.selectedResultID();
        store.calls.clear();
        bar.run(command);
        EXPECT_TRUE(store.calls.empty());
        EXPECT_EQ(store.search, "the query");
        EXPECT_TRUE(bar.expanded());
        EXPECT_EQ(bar.selectedResultID(), selected);
    }
}

// Goes through the selected row instead of a command handed in, and expects the same ending: the
// operation, then the query cleared and the bar no longer wanting to expand.
TEST_F(CommandDispatchTest, ReturnRunsTheSelectedRow) {
    store.search = "add";
    // SetUp had already moved the selection, so opening again is what puts it back on the first
    // row for the new query. One step down from there is the second of the three matches, Add MCP
    // Server.
    bar.openCommandCenter();
    bar.moveSelection(+1);
    store.calls.clear();
    bar.runSelectedResult();
    EXPECT_EQ(store.calls, (std::vector<std::string>{"showAddServer=true", "searchText="}))
        << "Add API Key, Add MCP Server, Add Prompt: the second";
    EXPECT_FALSE(bar.shouldExpand());
}

} // namespace
} // namespace velmo
