/*
 * Checks what the setup pages show and offer: the panel size, the footer buttons of each step, the
 * list of clients, the import choice with its preview, the progress states and the closing
 * summary. The functions get plain values and return texts, rows or sets, so no window or store is
 * needed. The import tests share one sample preview, in which servers refer to clients by name. A
 * choice is first narrowed to the clients on offer and only then counted.
 */
#include "ui/profiles/OnboardingContent.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = OnboardingContent;
using Action = Content::FooterAction;
using State = OnboardingImportProgress::State;

// An empty path means that no configuration file is known, which is separate from the connection
// state. The default symbol "terminal" shows up again in the expected discovery rows.
AgentClient client(std::string name, std::optional<std::string> path,
                   ClientConnectionState state = ClientConnectionState::notWired, std::string symbol = "terminal") {
    AgentClient made;
    made.name = std::move(name);
    made.configPath = std::move(path);
    made.state = state;
    made.symbol = std::move(symbol);
    return made;
}

// The client names given here are the only link between a server and its clients, and the server
// counts rest on them.
MCPServer server(std::string name, std::vector<std::string> sourceClients) {
    MCPServer made;
    made.name = std::move(name);
    made.sourceClients = std::move(sourceClients);
    return made;
}

// Claude Code and Cursor with files, Codex without one, Antigravity (not
// supported) and a client named in another letter case.
OnboardingPreview demoPreview() {
    OnboardingPreview preview;
    preview.installedClients = {client("Cursor", "~/.cursor/mcp.json"), client("Claude Code", "~/.claude.json"),
                                client("OpenAI Codex", std::nullopt), client("Antigravity", "~/.gemini/mcp.json"),
                                client("claude desktop", "~/claude.json")};
    // "docs" belongs to two clients, so adding up the counts per client would give 4 where only 3
    // different servers are meant. "codex-only" comes from a client without a file, so it must
    // stay out of the preview.
    preview.servers = {server("docs", {"Claude Code", "Cursor"}), server("github", {"Cursor"}),
                       server("fetch", {"Claude Code"}), server("codex-only", {"OpenAI Codex"})};
    // Only the number of skills matters, so default-made ones will do.
    preview.skills.resize(2);
    preview.secretNames = {"GITHUB_TOKEN", "LINEAR_KEY"};
    return preview;
}

std::vector<std::string> names(const std::vector<AgentClient>& clients) {
    std::vector<std::string> found;
    for (const auto& c : clients) found.push_back(c.name);
    return found;
}

// The disabled state is written into the title, so one comparison of string lists covers the
// order, the wording and the enabled flag.
std::vector<std::string> titles(const std::vector<Content::FooterButton>& buttons) {
    std::vector<std::string> found;
    for (const auto& button : buttons) found.push_back(button.title + (button.enabled ? "" : " (disabled)"));
    return found;
}

// The panel is 40 narrower and 32 lower than the window, but at most 880 by 650. For 960 by 640
// the width is capped, since 920 is above 880, while the height becomes 640 - 32 = 608. A window
// smaller than the margins gives 0, not a negative size.
TEST(OnboardingContent, ThePanelLeavesMarginsUpToItsLargestSize) {
    const struct {
        double width, height;
        Content::PanelSize panel;
    } rows[] = {
        {1200, 760, {880, 650}},
        {960, 640, {880, 608}},
        {700, 500, {660, 468}},
        {30, 20, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_EQ(Content::panelSize(row.width, row.height), row.panel);
    }
}

// Fields that a row does not name keep their defaults, so each row shows what its own flags
// change. A running scan disables both Scan Again and Continue, while preparing the preview
// disables only Continue. The import step has no buttons until a summary exists, and errors in it
// add Retry.
TEST(OnboardingContent, TheFooterOfEachStepAndState) {
    const struct {
        const char* description;
        Content::FooterState state;
        std::vector<std::string> buttons;
    } rows[] = {
        {"welcome", {.step = 0}, {"Continue"}},
        {"security", {.step = 1}, {"Back", "Continue"}},
        {"discovery", {.step = 2}, {"Back", "Scan Again", "Continue"}},
        {"discovery while scanning", {.step = 2, .isDiscovering = true},
         {"Back", "Scan Again (disabled)", "Continue (disabled)"}},
        {"discovery while the preview is prepared", {.step = 2, .isPreparingOnboarding = true},
         {"Back", "Scan Again", "Continue (disabled)"}},
        {"import choice", {.step = 3}, {"Back", "Create Backup and Import"}},
        {"import choice while the store is busy", {.step = 3, .isWorkspaceBusy = true},
         {"Back", "Create Backup and Import (disabled)"}},
        {"import running", {.step = 4, .isWorkspaceBusy = true}, {}},
        {"import done", {.step = 4, .hasSummary = true}, {"Review Summary"}},
        {"import done with errors", {.step = 4, .hasSummary = true, .summaryHasErrors = true},
         {"Retry", "Review Summary"}},
        {"summary", {.step = 5, .hasSummary = true}, {"Optional Tour", "Review First Deployment"}},
        {"tour", {.step = 6, .hasSummary = true}, {"Start Using Velmo"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(titles(Content::footer(row.state)), row.buttons);
    }
}

TEST(OnboardingContent, OnlyTheLeavingButtonsLeadAndOnlyTheLastButtonIsProminent) {
    // The summary is set for each step because step 4 has an empty footer without it.
    for (int step = 0; step <= Content::lastStep; ++step) {
        SCOPED_TRACE(step);
        const auto buttons = Content::footer({.step = step, .hasSummary = true});
        for (const auto& button : buttons)
            EXPECT_EQ(button.leading, button.action == Action::back) << button.title;
        // Must come before back(), which is undefined on an empty vector.
        ASSERT_FALSE(buttons.empty());
        EXPECT_TRUE(buttons.back().prominent);
        // Together with the check above, a count of 1 proves that no button but the last is
        // prominent.
        EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [](const auto& b) { return b.prominent; }), 1);
    }
}

// A section is returned only for the two actions that end setup. The others give no value, which
// tells the caller that setup goes on.
TEST(OnboardingContent, LeavingButtonsEndSetupAtTheirSection) {
    EXPECT_EQ(Content::completionSection(Action::startUsing), AppSection::overview);
    EXPECT_EQ(Content::completionSection(Action::reviewDeployment), AppSection::clients);
    for (const Action stays : {Action::back, Action::next, Action::scanAgain, Action::import, Action::retry,
                               Action::reviewSummary, Action::tour})
        EXPECT_EQ(Content::completionSection(stays), std::nullopt);
}

// Pages are numbered from 0 with the same steps as the footer: 0 is the welcome, 3 the import
// choice and 6 the tour.
TEST(OnboardingContent, StepPagesAndTheTourCards) {
    EXPECT_EQ(Content::stepPage(0).title, "Welcome to Velmo");
    EXPECT_EQ(Content::stepPage(3).name, "Import selection");
    EXPECT_EQ(Content::stepPage(6).symbol, "map.fill");
    // Checked first because front() and back() below need a list that is not empty.
    ASSERT_EQ(Content::walkthroughCards().size(), 6u);
    EXPECT_EQ(Content::walkthroughCards().front().section, AppSection::audit);
    EXPECT_EQ(Content::walkthroughCards().back().title, "Ask Velmo \u00B7 \u2318K");
    EXPECT_EQ(Content::walkthroughCards().back().section, AppSection::overview);
    EXPECT_EQ(Content::explanationCards(0).size(), 3u);
    EXPECT_EQ(Content::explanationCards(1).size(), 3u);
    // A step without explanation cards gives an empty list, not an error.
    EXPECT_TRUE(Content::explanationCards(2).empty());
}

// The rows follow the supported clients in alphabetical order, not the order of the input. Claude
// Code and Visual Studio Code are missing from the input but still get a row, with the symbol
// "app" and as detected. Antigravity is in the input but not supported, so it gets none.
TEST(OnboardingContent, TheDiscoveryPageListsEverySupportedClient) {
    const std::vector<AgentClient> clients{
        client("Cursor", "~/.cursor/mcp.json", ClientConnectionState::wired, "cursorarrow.rays"),
        client("Claude Desktop", std::nullopt, ClientConnectionState::notInstalled),
        client("OpenAI Codex", "~/.codex/config.toml", ClientConnectionState::notInstalled),
        client("Devin Desktop", std::nullopt, ClientConnectionState::notWired),
        client("Antigravity", "~/.gemini/mcp.json", ClientConnectionState::notWired),
    };
    // A known path is shown even for a client that is not installed, as for OpenAI Codex. Without
    // a path the state decides between "Not installed" and "No configuration found yet".
    const std::vector<Content::DiscoveryRow> rows{
        {"Claude Code", "app", "No configuration found yet", "Detected", true},
        {"Claude Desktop", "terminal", "Not installed", "Not found", false},
        {"Cursor", "cursorarrow.rays", "~/.cursor/mcp.json", "Detected", true},
        {"Devin Desktop", "terminal", "No configuration found yet", "Detected", true},
        {"OpenAI Codex", "terminal", "~/.codex/config.toml", "Not found", false},
        {"Visual Studio Code", "app", "No configuration found yet", "Detected", true},
    };
    EXPECT_EQ(Content::discoveryRows(clients), rows);
}

TEST(OnboardingContent, TheImportChoiceOffersSupportedClientsWithAFile) {
    const auto preview = demoPreview();
    // OpenAI Codex drops out for want of a file and Antigravity for want of support. "claude
    // desktop" drops out because names are matched by exact case. The others keep the order of the
    // preview.
    EXPECT_EQ(names(Content::detectedSupportedClients(preview)), (std::vector<std::string>{"Cursor", "Claude Code"}));
    // Cursor is named by "docs" and "github", which makes the 2; Claude Code is named by "docs"
    // and "fetch".
    EXPECT_EQ(Content::clientDetail(preview, preview.installedClients[0]), "2 discovered servers \u00B7 ~/.cursor/mcp.json");
    EXPECT_EQ(Content::serverCount(preview, "Claude Code"), 2);
    // With nothing chosen before, all clients on offer are preselected. An earlier choice is kept
    // as it is, so Claude Code is not added to it.
    EXPECT_EQ(Content::preselection(preview, {}), (std::set<std::string>{"Claude Code", "Cursor"}));
    EXPECT_EQ(Content::preselection(preview, {"Cursor"}), (std::set<std::string>{"Cursor"}));
}

// Both clients together give "docs", "github" and "fetch", so 3 servers although each client has
// 2. The switches act separately: turning skills off sets their count to 0, and turning secrets
// off clears both their count and the list of names.
TEST(OnboardingContent, ThePreviewCountsEachSelectedServerOnceAndFollowsTheSwitches) {
    const auto preview = demoPreview();
    const struct {
        const char* description;
        std::set<std::string> chosen;
        bool skills, secrets;
        const char* line;
        const char* secretNames;
    } rows[] = {
        {"both clients", {"Cursor", "Claude Code"}, true, true,
         "3 selected servers \u00B7 2 skills \u00B7 2 secret references", "GITHUB_TOKEN, LINEAR_KEY"},
        {"one client", {"Cursor"}, true, true, "2 selected servers \u00B7 2 skills \u00B7 2 secret references",
         "GITHUB_TOKEN, LINEAR_KEY"},
        {"switches off", {"Claude Code"}, false, false, "2 selected servers \u00B7 0 skills \u00B7 0 secret references", ""},
        // A choice whose client is not offered (no file) is not imported,
        // so the preview does not count it either.
        {"a client the page does not offer", {"OpenAI Codex"}, true, false,
         "0 selected servers \u00B7 2 skills \u00B7 0 secret references", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The choice has to be narrowed before counting. OpenAI Codex is not on offer, so the set
        // becomes empty and "codex-only" does not count.
        const auto offered = Content::offeredSelection(preview, row.chosen);
        EXPECT_EQ(Content::importPreviewLine(preview, offered, row.skills, row.secrets), row.line);
        EXPECT_EQ(Content::importPreviewSecretNames(preview, row.secrets), row.secretNames);
    }
    // Of the three names, one has no file and one is not supported, so only Cursor is left.
    EXPECT_EQ(Content::offeredSelection(preview, {"OpenAI Codex", "Cursor", "Antigravity"}),
              (std::set<std::string>{"Cursor"}));
}

// The wording stays the same for one: "1 discovered servers", "1 skills".
TEST(OnboardingContent, CountsOfOneKeepTheirWording) {
    OnboardingPreview preview;
    preview.installedClients = {client("Cursor", "~/.cursor/mcp.json")};
    preview.servers = {server("github", {"Cursor"})};
    preview.skills.resize(1);
    preview.secretNames = {"GITHUB_TOKEN"};
    EXPECT_EQ(Content::clientDetail(preview, preview.installedClients[0]), "1 discovered servers \u00B7 ~/.cursor/mcp.json");
    EXPECT_EQ(Content::skillFoldersDetail(preview), "1 skill folders found");
    EXPECT_EQ(Content::secretNamesDetail(preview), "1 referenced secret names found; values stay hidden");
    EXPECT_EQ(Content::importPreviewLine(preview, {"Cursor"}, true, true),
              "1 selected servers \u00B7 1 skills \u00B7 1 secret references");
}

// An empty preview still gives complete sentences with 0 in them, and the list of names is empty
// even with the secrets switched on.
TEST(OnboardingContent, AnEmptyPreview) {
    const OnboardingPreview preview;
    EXPECT_TRUE(Content::detectedSupportedClients(preview).empty());
    EXPECT_EQ(Content::skillFoldersDetail(preview), "0 skill folders found");
    EXPECT_EQ(Content::secretNamesDetail(preview), "0 referenced secret names found; values stay hidden");
    EXPECT_EQ(Content::importPreviewLine(preview, {}, true, true),
              "0 selected servers \u00B7 0 skills \u00B7 0 secret references");
    EXPECT_EQ(Content::importPreviewSecretNames(preview, true), "");
}

TEST(OnboardingContent, EachProgressStateHasItsGlyphAndTone) {
    using Tone = Content::Tone;
    // The expected value stands in parentheses because the macro would otherwise take the commas
    // inside the braces for separators between its arguments.
    EXPECT_EQ(Content::progressLook(State::pending), (Content::ProgressLook{"Waiting", "circle", Tone::secondary}));
    EXPECT_EQ(Content::progressLook(State::running), (Content::ProgressLook{"In progress", "", Tone::accentBright}));
    EXPECT_EQ(Content::progressLook(State::completed),
              (Content::ProgressLook{"Complete", "checkmark.circle.fill", Tone::healthy}));
    EXPECT_EQ(Content::progressLook(State::failed),
              (Content::ProgressLook{"Needs attention", "exclamationmark.triangle.fill", Tone::warning}));
}

// The server figure is the workspace total of 9, not the 4 just imported; the two differ here so
// that a mix-up would fail. The client figure is the length of the list of imported clients, and
// the key count comes in as the second argument.
TEST(OnboardingContent, TheSummaryShowsTheWorkspaceTotalsAndTheBackup) {
    OnboardingImportSummary summary;
    summary.workspace.serverCount = 9;
    summary.workspace.skillCount = 2;
    summary.workspace.importedClients = {"Cursor", "Claude Code"};
    summary.importedServerCount = 4;
    const std::vector<Content::SummaryMetric> metrics{{"MCP Servers", "9", "server.rack"},
                                                      {"Skills", "2", "lightbulb.max.fill"},
                                                      {"Keys", "5", "key.fill"},
                                                      {"MCP Clients", "2", "laptopcomputer"}};
    EXPECT_EQ(Content::summaryMetrics(summary, 5), metrics);
    // Checked before the path is set, so this covers a summary without a backup; once set, the
    // path is shown unchanged.
    EXPECT_EQ(Content::backupText(summary), "No backup was created.");
    summary.backupPath = "/home/me/.corvane/backups/onboarding/1";
    EXPECT_EQ(Content::backupText(summary), "/home/me/.corvane/backups/onboarding/1");
}

} // namespace
} // namespace velmo
