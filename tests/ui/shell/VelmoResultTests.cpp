/*
 * Checks the command bar's search from query to ranked rows. The normal form and the match score
 * are tested alone first; the build tests then fill a recording store, run a query and compare
 * titles, priorities, tints and commands. A row's priority is its match score plus a bonus for its
 * kind and state, which several expectations spell out as a sum. The last tests cover the quick
 * action names, moving the selection, and the symbols the bar can show. Rows are mostly looked up
 * by identifier, so that unrelated matches do not disturb a test.
 */
#include "ui/shell/VelmoResult.h"

#include "RecordingCommandBarStore.h"
#include "ui/shell/AskVelmoIssuePolicy.h"
#include "ui/shell/CommandSelectionNavigator.h"
#include "ui/shell/BottomCommandBar.h"
#include "ui/shell/VelmoQuickAction.h"
#include "ui/symbols/SymbolGlyph.h"
#include "workspace/ClientCatalogue.h"

#include <gtest/gtest.h>
#include <set>

namespace velmo {
namespace {

using testing::RecordingCommandBarStore;

// "Title 148", in order: what a row list shows and how it ranks.
std::vector<std::string> ranked(const std::vector<VelmoResult>& results) {
    // Title and priority are joined into one string so that a single comparison covers the order
    // and the ranks, and a failure prints both.
    std::vector<std::string> rows;
    for (const VelmoResult& result : results) rows.push_back(result.title + " " + std::to_string(result.priority));
    return rows;
}

std::vector<std::string> titles(const std::vector<VelmoResult>& results) {
    std::vector<std::string> rows;
    for (const VelmoResult& result : results) rows.push_back(result.title);
    return rows;
}

// Returns a copy, because callers pass the temporary list that build() has just returned; a
// pointer into it would dangle after the call.
std::optional<VelmoResult> withID(const std::vector<VelmoResult>& results, const std::string& id) {
    for (const VelmoResult& result : results)
        if (result.id == id) return result;
    return std::nullopt;
}

// Underscore, hyphen and dot become spaces before the ends are trimmed, which is why "_-." ends up
// empty. Inner runs are kept: "two  spaces" still has both. The last row requires lower-casing
// beyond ASCII.
TEST(VelmoResultNormalForm, LowerCasesReadsSeparatorsAsSpacesAndTrims) {
    const struct {
        const char* text;
        const char* normal;
    } rows[] = {
        {"OPENAI_API_KEY", "openai api key"},
        {"  Add-MCP.Server \n", "add mcp server"},
        {"two  spaces", "two  spaces"},
        {"_-.", ""},
        {"\u00C4rger", "\u00E4rger"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(VelmoResult::normalForm(row.text), row.normal);
    }
}

// The score falls by kind of match: 100 for an equal text, 92 for a prefix, 84 for a substring of
// all texts joined, and 70 down to 62 for words found separately. Callers add their bonuses to
// these numbers, so changing one moves priorities throughout the tests below.
TEST(VelmoResultMatchScore, RanksEqualityPrefixSubstringAndScatteredWords) {
    const std::vector<std::string> syncCodex{"Sync OpenAI Codex", "Preview/apply Velmo state to Codex", "Sync", ""};
    const std::vector<std::string> greek{"alpha beta gamma delta epsilon zeta eta"};
    // "codex sync" is in no single text; it is found because "... to Codex" and "Sync" stand next
    // to each other once joined. "codex openai" is in neither a text nor the joined form, so its
    // two words are looked up one by one and give 70. Six words give 62, and a seventh lowers the
    // score no further.
    const struct {
        const char* description;
        std::string query;
        std::vector<std::string> haystack;
        std::optional<int> emptyScore;
        std::optional<int> score;
    } rows[] = {
        {"empty query takes the empty score", "", syncCodex, 54, 54},
        {"empty query without one", "", syncCodex, std::nullopt, std::nullopt},
        {"one text is the query", "sync", syncCodex, std::nullopt, 100},
        {"texts are compared in normal form", "openai api key", {"OPENAI_API_KEY"}, std::nullopt, 100},
        {"equality is tried on every text before any prefix", "add", {"Add API Key", "Add"}, std::nullopt, 100},
        {"one text starts with the query", "sync open", syncCodex, std::nullopt, 92},
        {"the joined texts contain it", "codex sync", syncCodex, std::nullopt, 84},
        {"two scattered words", "codex openai", syncCodex, std::nullopt, 70},
        {"six words", "zeta epsilon delta gamma beta alpha", greek, std::nullopt, 62},
        {"the fallback floor holds for seven", "eta zeta epsilon delta gamma beta alpha", greek, std::nullopt, 62},
        {"a missing word removes the candidate", "codex banana", syncCodex, std::nullopt, std::nullopt},
        {"inner double spaces make two words", "codex  sync", syncCodex, std::nullopt, 70},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // An empty query never reaches the texts: it returns the given empty score, or nothing,
        // which leaves the candidate out.
        EXPECT_EQ(VelmoResult::matchScore(row.query, row.haystack, row.emptyScore), row.score);
    }
}

// The page shown lifts its own actions. Add API Key is 134 elsewhere and 150 on the keys page;
// Refresh Local Configs is 134 elsewhere and 148 on the overview. Support, sync and issue actions
// join the list only on their page or while there are issues.
TEST(VelmoResultBuild, TheEmptyQueryOffersThePagesQuickActions) {
    const struct {
        const char* description;
        AppSection page;
        bool issues;
        std::vector<std::string> rows;
    } cases[] = {
        {"overview",
         AppSection::overview,
         false,
         {"Refresh Local Configs 148", "Add API Key 134", "Add Prompt 134", "Add MCP Server 132",
          "Run Security Audit 130"}},
        {"settings adds support, titles break ties",
         AppSection::settings,
         false,
         {"Add API Key 134", "Add Prompt 134", "Refresh Local Configs 134", "Add MCP Server 132",
          "Run Security Audit 130", "Report a Problem 126", "Request a Feature 126", "Send Feedback 126"}},
        {"clients offers the two client syncs",
         AppSection::clients,
         false,
         {"Sync Claude Desktop 150", "Sync OpenAI Codex 150", "Add API Key 134", "Add Prompt 134",
          "Refresh Local Configs 134", "Add MCP Server 132", "Run Security Audit 130"}},
        {"servers, skills and issues",
         AppSection::skills,
         true,
         {"Sync Skills 148", "Add API Key 134", "Add Prompt 134", "Refresh Local Configs 134", "Add MCP Server 132",
          "Run Security Audit 130", "Show Workspace Issues 128"}},
        {"the add actions of their own pages",
         AppSection::secrets,
         false,
         {"Add API Key 150", "Add Prompt 134", "Refresh Local Configs 134", "Add MCP Server 132",
          "Run Security Audit 130"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A fresh store for each case, so that the page and the issues flag of one case cannot
        // carry over to the next.
        RecordingCommandBarStore store;
        store.page = row.page;
        store.issues = row.issues;
        EXPECT_EQ(ranked(VelmoResult::build(store, "")), row.rows);
    }
}

// These queries are not empty as typed but are in normal form, so emptiness has to be decided
// after normalising.
TEST(VelmoResultBuild, BlanksAndSeparatorsAloneAreTheEmptyQuery) {
    RecordingCommandBarStore store;
    const auto empty = titles(VelmoResult::build(store, ""));
    for (const char* query : {"   ", "_", "-_.", " \n"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(titles(VelmoResult::build(store, query)), empty);
    }
}

TEST(VelmoResultBuild, QuickActionRowsUseThisPlatformsWordsAndTheirCommand) {
    RecordingCommandBarStore store;
    const auto results = VelmoResult::build(store, "add");
    // Three equal priorities are ordered by title, which puts the API key action in front for the
    // checks that follow.
    EXPECT_EQ(ranked(results), (std::vector<std::string>{"Add API Key 180", "Add MCP Server 180", "Add Prompt 180"}));
    const VelmoResult& key = results.front();
    EXPECT_EQ(key.id, "action-addAPIKey");
    EXPECT_EQ(key.group, "Action");
    EXPECT_EQ(key.subtitle, "Store a provider credential in system keyring");
    EXPECT_EQ(key.symbol, "key.fill");
    EXPECT_EQ(key.actionTitle, "Add");
    EXPECT_EQ(key.tint, VelmoResult::Tint::primaryText);
    EXPECT_EQ(key.command, VelmoCommand::quick(VelmoQuickAction::addAPIKey));

    // Exactly one action mentions the keyring. The query for another platform's wording finds
    // nothing, so the searched text must be the same as the displayed text.
    EXPECT_TRUE(VelmoResult::build(store, "keyring").size() == 1) << "the shown words are the searched ones";
    EXPECT_TRUE(VelmoResult::build(store, "macos keychain").empty());
}

TEST(VelmoResultBuild, SyncListsTheThreeSyncActionsFirst) {
    RecordingCommandBarStore store;
    const auto results = VelmoResult::build(store, "sync");
    // Fatal when there are fewer rows, because begin() + 3 would then lie beyond the end.
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(ranked({results.begin(), results.begin() + 3}),
              (std::vector<std::string>{"Sync Claude Desktop 180", "Sync OpenAI Codex 180", "Sync Skills 180"}));
}

TEST(VelmoResultBuild, SupportActionsAreFoundByTheirExtraWords) {
    RecordingCommandBarStore store;
    // None of the three titles contains "help", so the match has to come from search words that
    // belong to the actions but are not in their titles.
    EXPECT_EQ(titles(VelmoResult::build(store, "help")),
              (std::vector<std::string>{"Report a Problem", "Request a Feature", "Send Feedback"}));
    EXPECT_EQ(titles(VelmoResult::build(store, "idea")), (std::vector<std::string>{"Request a Feature"}));
}

TEST(VelmoResultBuild, TheIssuesActionWarnsWhileTheWorkspaceHasIssues) {
    RecordingCommandBarStore store;
    store.issues = true;
    auto issues = withID(VelmoResult::build(store, "workspace issues"), "action-openIssues");
    ASSERT_TRUE(issues);
    EXPECT_EQ(issues->tint, VelmoResult::Tint::warning);
    // The same store is reused with the flag turned off. The action is still found by its words,
    // and only the tint drops back to the normal text colour.
    store.issues = false;
    issues = withID(VelmoResult::build(store, "workspace issues"), "action-openIssues");
    ASSERT_TRUE(issues) << "found by a query even without issues";
    EXPECT_EQ(issues->tint, VelmoResult::Tint::primaryText);
}

// The page bonus is 45: an equal text gives 100 + 45 = 145, and "open act", a prefix of "open
// activity", gives 92 + 45 = 137.
TEST(VelmoResultBuild, PageRowsOpenEverySection) {
    RecordingCommandBarStore store;
    const struct {
        const char* query;
        const char* id;
        const char* title;
        int priority;
        AppSection section;
    } rows[] = {
        {"prompts", "section-Prompts", "Open Prompts", 145, AppSection::prompts},
        {"go to settings", "section-Settings", "Open Settings", 145, AppSection::settings},
        {"api keys", "section-API Keys", "Open API Keys", 145, AppSection::secrets},
        {"open act", "section-Activity", "Open Activity", 137, AppSection::activity},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        const auto results = VelmoResult::build(store, row.query);
        const auto page = withID(results, row.id);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title, row.title);
        // Skips the five characters of "Open ", so "Open Prompts" gives "Jump to Prompts". The
        // titles in the table must therefore keep that beginning.
        EXPECT_EQ(page->subtitle, std::string("Jump to ") + (row.title + 5));
        EXPECT_EQ(page->group, "Page");
        EXPECT_EQ(page->symbol, AppSections::symbol(row.section));
        EXPECT_EQ(page->priority, row.priority);
        EXPECT_EQ(page->command, VelmoCommand::openSection(row.section));
    }
    // No section is kept out of the search, which the test's claim about every section relies on.
    EXPECT_TRUE(VelmoResult::hiddenSections().empty());
}

class MissingKeyRows : public ::testing::Test {
protected:
    // OPENAI_API_KEY is referenced by a server and a project and must still give one row.
    // GITHUB_TOKEN is held under a lower-case name and must give none, since the keyring ignores
    // case.
    void SetUp() override {
        store.serverSecrets = {"OPENAI_API_KEY", "GITHUB_TOKEN"};
        store.projectSecrets = {"OPENAI_API_KEY", "anthropic_api_key"};
        store.keyring = {"github_token"};
    }
    RecordingCommandBarStore store;
};

TEST_F(MissingKeyRows, AKeyGetsItsRowForAFixWordOrThreeCharactersOfItsName) {
    // The bonus for a missing key is 90: a prefix such as "ope" gives 92 + 90 = 182, and the two
    // separate words of "openai resolve" give 70 + 90 = 160. "op" is too short to name a key. For
    // "fix" the two rows tie and go by title ignoring case, so anthropic comes before OPENAI.
    const struct {
        const char* query;
        std::vector<std::string> rows; // the missing-key rows, in order
    } cases[] = {
        {"fix", {"anthropic_api_key is missing 182", "OPENAI_API_KEY is missing 182"}},
        {"ope", {"OPENAI_API_KEY is missing 182"}},
        {"op", {}},
        {"openai resolve", {"OPENAI_API_KEY is missing 160"}},
        {"github", {}},
        {"", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.query);
        std::vector<VelmoResult> missing;
        // Other rows can match the same query, so the missing-key rows are picked out by the start
        // of their identifier while keeping their order.
        for (const VelmoResult& result : VelmoResult::build(store, row.query))
            if (result.id.starts_with("issue-missing-key-")) missing.push_back(result);
        EXPECT_EQ(ranked(missing), row.rows);
    }
}

TEST_F(MissingKeyRows, TheRowResolvesTheNameAsWritten) {
    const auto results = VelmoResult::build(store, "fix");
    ASSERT_FALSE(results.empty());
    // At 182 the missing keys rank above the other rows for "fix", so the first result can be
    // checked directly.
    const VelmoResult& first = results.front();
    EXPECT_EQ(first.id, "issue-missing-key-anthropic_api_key");
    EXPECT_EQ(first.group, "Setup");
    EXPECT_EQ(first.subtitle, "Add, choose existing, or detach this API key reference");
    EXPECT_EQ(first.symbol, "key.slash.fill");
    EXPECT_EQ(first.actionTitle, "Resolve");
    EXPECT_EQ(first.tint, VelmoResult::Tint::warning);
    // The command carries the name in its original lower case. Comparing without case must not
    // rewrite the name that is then resolved.
    EXPECT_EQ(first.command, VelmoCommand::resolveMissingSecret("anthropic_api_key"));
}

TEST(AskVelmoIssuePolicy, MissingNamesAreTheUnheldReferencesOnceInLocaleOrder) {
    // Only B_KEY counts as held. A_KEY appears in both lists and is expected once, and the result
    // is sorted although c_key was given first.
    const auto held = [](std::string_view name) { return name == "B_KEY"; };
    EXPECT_EQ(AskVelmoIssuePolicy::referencedMissingNames({"c_key", "B_KEY", "A_KEY"}, {"A_KEY", "b_other"}, held),
              (std::vector<std::string>{"A_KEY", "b_other", "c_key"}));
    EXPECT_TRUE(AskVelmoIssuePolicy::referencedMissingNames({}, {}, held).empty());
}

// A fix word must stand as a whole word, so "FIX it" shows the issue and "fixes" does not.
// Otherwise the query needs three characters and must occur in the name after normalising:
// "openai-api" becomes "openai api", which is part of "openai api key". "op" occurs there too but
// is too short.
TEST(AskVelmoIssuePolicy, AnIndividualIssueNeedsAFixWordOrThreeCharactersOfTheName) {
    const struct {
        const char* query;
        bool shown;
    } rows[] = {
        {"", false},   {"  ", false},         {"fix", true},     {"FIX it", true},         {"resolve", true},
        {"missing", true}, {"fixes", false},  {"ope", true},     {"op", false},            {"api key", true},
        {"api_key", true}, {"openai-api", true}, {"xyz", false}, {"OPENAI_API_KEY", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(AskVelmoIssuePolicy::showsIndividualIssue(row.query, "OPENAI_API_KEY"), row.shown);
    }
}

TEST(VelmoResultBuild, ClientsThatNeedSyncGetASetupRowUnlessNotFound) {
    RecordingCommandBarStore store;
    // One client for each outcome: Cursor is present and out of step, Claude Code is out of step
    // but not installed, and OpenAI Codex is up to date.
    store.clientRows = {
        testing::client(0xC1, "Cursor", ClientConnectionState::wired, ClientSyncState::drifted, "cursorarrow.rays"),
        testing::client(0xC2, "Claude Code", ClientConnectionState::notInstalled, ClientSyncState::pending),
        testing::client(0xC3, "OpenAI Codex", ClientConnectionState::wired, ClientSyncState::current),
    };
    const auto results = VelmoResult::build(store, "");
    const auto cursorRow = withID(results, "client-00000000-0000-0000-0000-0000000000C1");
    ASSERT_TRUE(cursorRow) << "a client needing sync shows on the empty query";
    EXPECT_EQ(cursorRow->priority, 108);
    EXPECT_FALSE(withID(results, "issue-client-00000000-0000-0000-0000-0000000000C1")) << "setup rows need a query";
    EXPECT_FALSE(withID(results, "client-00000000-0000-0000-0000-0000000000C3")) << "up to date needs a query";

    // A client can have two rows with different identifiers: its ordinary one and, when a query
    // asks for it, the setup row. Only the setup row has the "issue-" prefix.
    const auto cursor = VelmoResult::build(store, "sync cursor");
    const auto setup = withID(cursor, "issue-client-00000000-0000-0000-0000-0000000000C1");
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->title, "Cursor needs sync");
    EXPECT_EQ(setup->subtitle, "Apply Velmo's latest state to this client");
    EXPECT_EQ(setup->symbol, "cursorarrow.rays");
    EXPECT_EQ(setup->actionTitle, "Sync");
    EXPECT_EQ(setup->priority, 172);
    EXPECT_EQ(setup->command, VelmoCommand::clientPrimary(testing::id(0xC1)));
    // The query names the client in full, so the missing setup row is due to the client's state
    // and not to a poor match.
    EXPECT_FALSE(withID(VelmoResult::build(store, "sync claude code"), "issue-client-00000000-0000-0000-0000-0000000000C2"))
        << "a client that is not found gets no setup row";
}

// Syncing directly takes both a client with a sync of its own and one that was found. The
// uninstalled Claude Code therefore opens its page, and so does Cursor even though it is wired.
TEST(VelmoResultBuild, OnlyAFoundCodexOrClaudeClientSyncsFromItsRow) {
    const struct {
        const char* name;
        ClientConnectionState state;
        ClientSyncState syncState;
        const char* actionTitle;
        bool dedicated;
        VelmoResult::Tint tint;
        // A client that is up to date gets 24, so its row ranks at 124; one that is pending or
        // unavailable gets 52 and ranks at 152. The warning tint follows the same split.
        int bonus; // the query "user" is the scope: 100 and the bonus
    } rows[] = {
        {"OpenAI Codex", ClientConnectionState::wired, ClientSyncState::current, "Sync", true,
         VelmoResult::Tint::primaryText, 24},
        {"Claude Desktop", ClientConnectionState::notWired, ClientSyncState::pending, "Sync", true,
         VelmoResult::Tint::warning, 52},
        {"Claude Code", ClientConnectionState::notInstalled, ClientSyncState::unavailable, "Open", false,
         VelmoResult::Tint::warning, 52},
        {"Cursor", ClientConnectionState::wired, ClientSyncState::current, "Open", false,
         VelmoResult::Tint::primaryText, 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCommandBarStore store;
        store.clientRows = {testing::client(0xC1, row.name, row.state, row.syncState)};
        const auto results = VelmoResult::build(store, "user");
        const auto found = withID(results, "client-00000000-0000-0000-0000-0000000000C1");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->group, "MCP Client");
        EXPECT_EQ(found->subtitle,
                  std::string(rawValue(row.state)) + " \u00B7 " + std::string(rawValue(row.syncState)));
        EXPECT_EQ(found->actionTitle, row.actionTitle);
        EXPECT_EQ(found->tint, row.tint);
        EXPECT_EQ(found->priority, 100 + row.bonus);
        // The button text and the command have to agree: "Sync" goes with clientPrimary and "Open"
        // with openClient.
        EXPECT_EQ(found->command, row.dedicated ? VelmoCommand::clientPrimary(testing::id(0xC1))
                                                : VelmoCommand::openClient(testing::id(0xC1)));
    }
}

// On the empty query a prompt needs a reason to show, being a favourite or having been used. The
// disabled prompt is a favourite as well, which proves that being disabled wins over the reasons
// to show it.
TEST(VelmoResultBuild, PromptRowsRankFavouritesAndUsedPromptsOnTheEmptyQuery) {
    ManagedPromptFields favourite;
    favourite.favorite = true;
    favourite.usageCount = 20;
    ManagedPromptFields usedOnce;
    usedOnce.usageCount = 1;
    usedOnce.summary = "Reviews a diff";
    ManagedPromptFields disabled;
    disabled.enabled = false;
    disabled.favorite = true;
    RecordingCommandBarStore store;
    store.promptRows = {testing::prompt(0xA1, "Ship it", favourite), testing::prompt(0xA2, "Review", usedOnce),
                        testing::prompt(0xA3, "Never used"), testing::prompt(0xA4, "Hidden", disabled)};

    const auto results = VelmoResult::build(store, "");
    const auto shipIt = withID(results, "prompt-00000000-0000-0000-0000-0000000000A1");
    ASSERT_TRUE(shipIt);
    // The used favourite ranks at 152 and the prompt used once at 125, which places them above and
    // below the 134 that the add actions have on the empty query.
    EXPECT_EQ(shipIt->priority, 152);
    EXPECT_EQ(shipIt->symbol, "star.fill");
    EXPECT_EQ(shipIt->tint, VelmoResult::Tint::warning);
    EXPECT_EQ(shipIt->actionTitle, "Use");
    EXPECT_EQ(shipIt->command, VelmoCommand::usePrompt(testing::id(0xA1)));
    const auto review = withID(results, "prompt-00000000-0000-0000-0000-0000000000A2");
    ASSERT_TRUE(review);
    EXPECT_EQ(review->priority, 125);
    EXPECT_EQ(review->symbol, "doc.on.doc");
    EXPECT_EQ(review->subtitle, "Reviews a diff");
    // The prompt itself is searchable: the next line finds it by a word of its name.
    EXPECT_FALSE(withID(results, "prompt-00000000-0000-0000-0000-0000000000A3")) << "never used: needs a query";
    EXPECT_TRUE(withID(VelmoResult::build(store, "never"), "prompt-00000000-0000-0000-0000-0000000000A3"));
    EXPECT_FALSE(withID(VelmoResult::build(store, "hidden"), "prompt-00000000-0000-0000-0000-0000000000A4"))
        << "a disabled prompt never shows";
}

TEST(VelmoResultBuild, APromptWithoutSummaryCountsItsVariablesAndNamesItsClients) {
    // Variable names are counted once ignoring case, so {goal} and {Goal} are one. The word stays
    // "variables" even for 1. An empty client list reads "All clients", and listed clients are
    // sorted: Cursor and Claude Code come out as "Claude Code, Cursor".
    const struct {
        const char* body;
        std::vector<std::string> clients;
        const char* subtitle;
    } rows[] = {
        {"No variables here.", {}, "0 variables \u00B7 All clients"},
        {"Write {goal} for {Goal}.", {}, "1 variables \u00B7 All clients"},
        {"{goal} in {tone}", {"Cursor", "Claude Code"}, "2 variables \u00B7 Claude Code, Cursor"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        ManagedPromptFields fields;
        fields.body = row.body;
        fields.availableClients = row.clients;
        RecordingCommandBarStore store;
        store.promptRows = {testing::prompt(0xA1, "Template", fields)};
        const auto found = withID(VelmoResult::build(store, "template"), "prompt-00000000-0000-0000-0000-0000000000A1");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->subtitle, row.subtitle);
    }
}

// The query has a space where the tool name has an underscore. Both normalise to "create issue",
// an equal text worth 100, and a server row adds 35.
TEST(VelmoResultBuild, ServerRowsAreFoundByToolNamesAndWarnWhenUnwell) {
    const struct {
        HealthState health;
        VelmoResult::Tint tint;
    } rows[] = {
        {HealthState::healthy, VelmoResult::Tint::primaryText},
        {HealthState::unchecked, VelmoResult::Tint::primaryText},
        {HealthState::warning, VelmoResult::Tint::warning},
        {HealthState::offline, VelmoResult::Tint::warning},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.health)));
        MCPServer github = testing::server(0x51, "GitHub", row.health);
        MCPTool tool;
        tool.name = "create_issue";
        github.tools = {tool};
        RecordingCommandBarStore store;
        store.serverRows = {github};
        const auto results = VelmoResult::build(store, "create issue");
        // No other kind of row matches both words, so the checks can use the first result.
        ASSERT_EQ(results.size(), 1u);
        const VelmoResult& found = results.front();
        EXPECT_EQ(found.id, "server-00000000-0000-0000-0000-000000000051");
        EXPECT_EQ(found.title, "GitHub");
        EXPECT_EQ(found.subtitle, "Developer \u00B7 stdio");
        EXPECT_EQ(found.group, "Server");
        EXPECT_EQ(found.symbol, "server.rack");
        EXPECT_EQ(found.priority, 100 + 35);
        // Health changes only the tint: the priority above is the same for all four states, and an
        // unchecked server does not warn.
        EXPECT_EQ(found.tint, row.tint);
        EXPECT_EQ(found.command, VelmoCommand::openServer(testing::id(0x51)));
    }
}

// Both keys match through their provider, "Google Gemini", with 100. The missing one adds 58 and
// the held one 32, so 158 comes before 132 although the missing key is second in the store. The
// held name differs in case from the keyring's entry.
TEST(VelmoResultBuild, AKeyMissingFromTheKeyringIsResolvedFromItsRow) {
    RecordingCommandBarStore store;
    store.secretRows = {testing::secret(0x61, "Gemini", "GEMINI_API_KEY", SecretProvider::google),
                        testing::secret(0x62, "Gemini backup", "GEMINI_BACKUP_KEY", SecretProvider::google)};
    store.keyring = {"gemini_api_key"};
    const auto results = VelmoResult::build(store, "google gemini");
    ASSERT_EQ(results.size(), 2u);
    const VelmoResult& missing = results[0];
    EXPECT_EQ(missing.title, "Gemini backup");
    EXPECT_EQ(missing.subtitle, "Google Gemini \u00B7 GEMINI_BACKUP_KEY");
    EXPECT_EQ(missing.group, "API Key");
    EXPECT_EQ(missing.symbol, "key.slash.fill");
    EXPECT_EQ(missing.actionTitle, "Resolve");
    EXPECT_EQ(missing.tint, VelmoResult::Tint::warning);
    EXPECT_EQ(missing.priority, 100 + 58);
    // A missing key opens in the editor, where its value can be supplied; a held one is only
    // opened.
    EXPECT_EQ(missing.command, VelmoCommand::editSecret(testing::id(0x62)));
    const VelmoResult& present = results[1];
    EXPECT_EQ(present.symbol, "key.fill");
    EXPECT_EQ(present.actionTitle, "Open");
    EXPECT_EQ(present.tint, VelmoResult::Tint::primaryText);
    EXPECT_EQ(present.priority, 100 + 32);
    EXPECT_EQ(present.command, VelmoCommand::openSecret(testing::id(0x61)));
}

TEST(VelmoResultBuild, DiscoveryWarningsOpenTheIssuesFeed) {
    RecordingCommandBarStore store;
    // With a count of zero there is no row at all, even for a query that names it.
    EXPECT_FALSE(withID(VelmoResult::build(store, "warnings"), "issue-discovery-warnings")) << "none without warnings";
    store.warnings = 2;
    const auto warnings = withID(VelmoResult::build(store, "warn"), "issue-discovery-warnings");
    ASSERT_TRUE(warnings);
    EXPECT_EQ(warnings->title, "2 discovery warnings");
    EXPECT_EQ(warnings->group, "Setup");
    EXPECT_EQ(warnings->subtitle, "Open activity to inspect local config warnings");
    EXPECT_EQ(warnings->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(warnings->actionTitle, "Review");
    EXPECT_EQ(warnings->tint, VelmoResult::Tint::warning);
    // "warn" is only the beginning of a searched text, hence 92 and not 100, plus 60 for this kind
    // of row.
    EXPECT_EQ(warnings->priority, 92 + 60);
    EXPECT_EQ(warnings->command, VelmoCommand::quick(VelmoQuickAction::openIssues));
}

TEST(VelmoResultBuild, EqualPrioritiesGoByTitleIgnoringCaseThenKeepTheirOrder) {
    RecordingCommandBarStore store;
    store.serverRows = {testing::server(0x51, "beta"), testing::server(0x52, "Alpha"), testing::server(0x53, "alpha")};
    // The query equals the summary of all three servers, so their scores are the same and only the
    // titles can order them. "Alpha" and "alpha" are equal without case and keep the store's
    // order, which takes a stable sort.
    for (MCPServer& row : store.serverRows) row.summary = "database";
    EXPECT_EQ(titles(VelmoResult::build(store, "database")), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
}

// Both servers share one identifier. "git" is an equal text with 100 + 35 = 135, and "github
// tools" a prefix with 92 + 35 = 127. The better one stands second in the store, so duplicates
// must be dropped after ranking, not while collecting.
TEST(VelmoResultBuild, OfTwoRowsWithOneIDTheBetterRankedStays) {
    RecordingCommandBarStore store;
    store.serverRows = {testing::server(0x51, "github tools"), testing::server(0x51, "git")};
    const auto results = VelmoResult::build(store, "git");
    EXPECT_EQ(ranked(results), (std::vector<std::string>{"git 135"}));
}

// Raw values are turned into text and back for the actions in the table. The lookup is exact:
// other case, an added underscore or empty text finds nothing.
TEST(VelmoQuickAction, ARawValueIsExactlyACaseName) {
    for (const VelmoQuickActions::Row& row : VelmoQuickActions::table()) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(fromRawValue<VelmoQuickAction>(rawValue(row.action)), row.action);
    }
    // A fixed count, so adding or removing an action has to be acknowledged here.
    EXPECT_EQ(allCases<VelmoQuickAction>().size(), 12u);
    for (const char* text : {"AddServer", "addserver", "add_server", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fromRawValue<VelmoQuickAction>(text));
    }
}

// A missing or unknown current id counts as the first position, so moving down from none lands on
// the second id and not on the first. From "a", +4 over three ids is position 4 % 3 = 1, which is
// "b". Moving up needs care, since -1 % 3 is -1 in C++ and not 2.
TEST(CommandSelectionNavigator, MovesWrappingAroundAndStartsFromTheFirst) {
    const std::vector<std::string> ids{"a", "b", "c"};
    const struct {
        const char* description;
        std::vector<std::string> ids;
        std::optional<std::string> current;
        int delta;
        std::optional<std::string> next;
    } rows[] = {
        {"down from the last", ids, "c", +1, "a"},
        {"up from the first", ids, "a", -1, "c"},
        {"down from none", ids, std::nullopt, +1, "b"},
        {"down from an id no longer listed", ids, "gone", +1, "b"},
        {"up from none", ids, std::nullopt, -1, "c"},
        {"more than the length", ids, "a", +4, "b"},
        {"no ids", {}, "a", +1, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(CommandSelectionNavigator::nextID(row.ids, row.current, row.delta), row.next);
    }
}

// The bar's symbols come from its tables and from data, not from the QML
// the symbol table's own test reads.
TEST(CommandBarSymbols, EverySymbolTheBarShowsIsInTheSymbolTable) {
    // A set, because many rows share a symbol and each one needs checking only once.
    std::set<std::string> shown;
    for (const VelmoQuickActions::Row& row : VelmoQuickActions::table()) shown.emplace(row.symbol);
    for (const auto& descriptor : ClientCatalogue::clientDescriptors("/nonexistent-home")) shown.insert(descriptor.symbol);

    RecordingCommandBarStore store;
    store.serverSecrets = {"OPENAI_API_KEY"};
    store.warnings = 1;
    // One plain and one starred prompt, and one held and one lost key below, so that both variants
    // of each symbol turn up.
    ManagedPromptFields favourite;
    favourite.favorite = true;
    store.promptRows = {testing::prompt(0xA1, "Plain prompt"), testing::prompt(0xA2, "Starred prompt", favourite)};
    store.serverRows = {testing::server(0x51, "Some server")};
    store.secretRows = {testing::secret(0x61, "Held key", "HELD_KEY"), testing::secret(0x62, "Lost key", "LOST_KEY")};
    store.keyring = {"HELD_KEY"};
    // The store serves as both values and actions. The bar reads the search text from it at each
    // evaluation, so setting store.search is enough to change the query.
    BottomCommandBar bar{store, store};
    for (const char* query : {"", "fix", "warnings", "prompt", "server", "key", "open"}) {
        store.search = query;
        const auto presentation = bar.evaluate();
        // The header and the run button have symbols of their own, which depend on the evaluation
        // and not on a single row.
        shown.insert(presentation.headerSymbol);
        shown.insert(presentation.runSymbol);
        for (const VelmoResult& result : presentation.results) {
            shown.insert(result.symbol);
            shown.emplace(result.command.primarySymbol());
        }
    }
    // Guards the test itself: if a query stopped producing some kind of row, its symbol would
    // silently go unchecked. These symbols must have been collected before the comparison with the
    // table means anything.
    for (const char* symbol : {"key.slash.fill", "exclamationmark.triangle.fill", "star.fill", "doc.on.doc",
                               "server.rack", "key.fill", "bolt.fill", "line.3.horizontal.decrease.circle"})
        EXPECT_TRUE(shown.contains(symbol)) << symbol << ": the store above shows every kind of row";
    // Added directly, so that these commands are covered whatever rows the queries give. The store
    // above has no clients, for example, so no client row leads to clientPrimary.
    for (const VelmoCommand& command :
         {VelmoCommand::editSecret(testing::id(1)), VelmoCommand::resolveMissingSecret("KEY"),
          VelmoCommand::clientPrimary(testing::id(1))})
        shown.emplace(command.primarySymbol());

    std::set<std::string> table;
    for (const SymbolGlyph& glyph : symbolGlyphs()) table.emplace(glyph.name);
    // Checks one way only: the table may hold more symbols than the bar shows. The loop reports
    // each absent symbol by name instead of stopping at the first.
    for (const std::string& symbol : shown) {
        SCOPED_TRACE(symbol);
        EXPECT_TRUE(table.contains(symbol)) << "add it to src/ui/symbols/SymbolTable.json";
    }
}

} // namespace
} // namespace velmo
