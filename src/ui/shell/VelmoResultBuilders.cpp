// The seven builders of the command bar's rows, each a pure function of
// the store's values and the query in normal form. Each row's priority is
// its match score plus the builder's bonus, so that a setup problem
// outranks an action, an action a page, and so on down to a client that
// is up to date.
#include "ui/shell/VelmoResult.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "ui/shell/AskVelmoIssuePolicy.h"
#include "ui/shell/CommandBarStoreValues.h"
#include "ui/bridge/SectionTitles.h"
#include "ui/shell/VelmoQuickAction.h"

#include <algorithm>
#include <array>

namespace velmo {
namespace {

using Tint = VelmoResult::Tint;

// Shared by the setup rows and by the client rows' score for an empty query, so a state added here
// shows up in both places.
bool needsSync(const AgentClient& client) {
    return client.syncState == ClientSyncState::drifted || client.syncState == ClientSyncState::pending;
}

// Codex and the Claude clients sync from their own row.
bool isDedicatedClient(const AgentClient& client) {
    // Compared with the client's exact name, case included. A client whose name differs from these
    // three gets a row that opens it instead of syncing it.
    static constexpr std::array<std::string_view, 3> dedicated{"OpenAI Codex", "Claude Desktop", "Claude Code"};
    return client.state != ClientConnectionState::notInstalled &&
           std::find(dedicated.begin(), dedicated.end(), client.name) != dedicated.end();
}

// A string_view does not convert to std::string by itself, and both the rows and the searchable
// texts hold strings.
std::string text(std::string_view raw) { return std::string(raw); }

// The score of an action while nothing is typed, where none leaves the action out. It depends on
// the open page: with the bonus of 80 from actionResults, addAPIKey reaches 70 + 80 = 150 on the
// secrets page and 54 + 80 = 134 elsewhere. A typed query does not use these numbers.
std::optional<int> emptyQueryScore(VelmoQuickAction action, AppSection page, bool hasIssues) {
    // Passing no score for `elsewhere` ties an action to its page, so that an empty query offers
    // syncSkills on the skills page alone.
    const auto on = [page](AppSection section, int there, std::optional<int> elsewhere) {
        return page == section ? std::optional<int>(there) : elsewhere;
    };
    switch (action) {
    case VelmoQuickAction::addServer:
        return on(AppSection::servers, 68, 52);
    case VelmoQuickAction::addAPIKey:
        return on(AppSection::secrets, 70, 54);
    case VelmoQuickAction::addPrompt:
        return on(AppSection::prompts, 70, 54);
    case VelmoQuickAction::refreshConfigs:
        return on(AppSection::overview, 68, 54);
    case VelmoQuickAction::runSecurityAudit:
        return 50;
    case VelmoQuickAction::syncCodex:
    case VelmoQuickAction::syncClaude:
        return on(AppSection::clients, 70, std::nullopt);
    case VelmoQuickAction::syncSkills:
        return on(AppSection::skills, 68, std::nullopt);
    case VelmoQuickAction::openIssues:
        return hasIssues ? std::optional<int>(48) : std::nullopt;
    case VelmoQuickAction::reportProblem:
    case VelmoQuickAction::requestFeature:
    case VelmoQuickAction::sendFeedback:
        return on(AppSection::settings, 46, std::nullopt);
    }
    return std::nullopt;
}

// "0 variables · All clients": the count of the body's variables, then the
// clients it is offered to.
std::string promptSubtitle(const ManagedPrompt& prompt) {
    // A written summary wins; the variables are extracted from the body just for prompts without
    // one.
    if (!prompt.summary.empty()) return prompt.summary;
    const std::size_t variables = ManagedPrompt::extractVariableNames(prompt.body).size();
    // An empty client list stands for no restriction. A body with two variables offered to clients
    // A and B reads "2 variables · A, B".
    const std::string clients =
        prompt.availableClients.empty() ? "All clients" : Text::joined(prompt.availableClients, ", ");
    return std::to_string(variables) + " variables \u00B7 " + clients;
}

std::vector<std::string> toolNames(const MCPServer& server) {
    std::vector<std::string> names;
    for (const MCPTool& tool : server.tools) names.push_back(tool.name);
    return names;
}

// One row for each missing name the policy returns. The policy gets the names used by servers and
// projects and asks the keychain through the callback.
std::vector<VelmoResult> missingKeyResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    const auto missing = AskVelmoIssuePolicy::referencedMissingNames(
        store.serverSecretNames(), store.projectSecretNames(),
        [&store](std::string_view name) { return store.keychainContains(name); });
    for (const std::string& name : missing) {
        // The policy can hold back a name for this query before any scoring happens.
        if (!AskVelmoIssuePolicy::showsIndividualIssue(query, name)) continue;
        // The phrases let a query start with a verb: "fix openai" begins "fix OPENAI_API_KEY" in
        // normal form, scores 92 and ends at 92 + 90 = 182. An empty query has no score here, so
        // it lists none of these rows.
        const auto score =
            VelmoResult::matchScore(query, {name, "missing " + name, "fix " + name, "resolve " + name}, std::nullopt);
        if (!score) continue;
        results.push_back({.id = "issue-missing-key-" + name,
                           .group = "Setup",
                           .title = name + " is missing",
                           .subtitle = "Add, choose existing, or detach this API key reference",
                           .symbol = "key.slash.fill",
                           .actionTitle = "Resolve",
                           .tint = Tint::warning,
                           .priority = *score + 90,
                           .command = VelmoCommand::resolveMissingSecret(name)});
    }
    return results;
}

std::vector<VelmoResult> clientSyncResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    for (const AgentClient& client : store.clients()) {
        // A client that is not installed gets no setup row, whatever its sync state says.
        if (!needsSync(client) || client.state == ClientConnectionState::notInstalled) continue;
        // The raw sync state is searchable too, so typing it finds the clients in that state.
        const auto score = VelmoResult::matchScore(
            query, {"sync " + client.name, client.name + " needs sync", text(rawValue(client.syncState))},
            std::nullopt);
        if (!score) continue;
        // The prefix differs from the "client-" of clientResults, so the same client can appear
        // once as a setup problem and once as a client; with equal ids, build would drop the lower
        // row. The command is clientPrimary for any client here, including those whose own row
        // merely opens them.
        results.push_back({.id = "issue-client-" + client.id().text(),
                           .group = "Setup",
                           .title = client.name + " needs sync",
                           .subtitle = "Apply Velmo's latest state to this client",
                           .symbol = client.symbol,
                           .actionTitle = "Sync",
                           .tint = Tint::warning,
                           .priority = *score + 72,
                           .command = VelmoCommand::clientPrimary(client.id())});
    }
    return results;
}

// Folds the warnings into a single row that carries their number, and yields no row when there are
// none.
std::vector<VelmoResult> discoveryWarningResults(const CommandBarStoreValues& store, std::string_view query) {
    const std::size_t warnings = store.discoveryWarningCount();
    if (warnings == 0) return {};
    // The count is not among the searchable texts, so typing the number does not find the row.
    // Typing "warnings" equals the first text and gives 100 + 60 = 160.
    const auto score =
        VelmoResult::matchScore(query, {"warnings", "issues", "discovery warnings", "what is broken"}, std::nullopt);
    if (!score) return {};
    // Runs the same command as the openIssues quick action but under another id, so both rows can
    // be listed together.
    return {{.id = "issue-discovery-warnings",
             .group = "Setup",
             .title = std::to_string(warnings) + " discovery warnings",
             .subtitle = "Open activity to inspect local config warnings",
             .symbol = "exclamationmark.triangle.fill",
             .actionTitle = "Review",
             .tint = Tint::warning,
             .priority = *score + 60,
             .command = VelmoCommand::quick(VelmoQuickAction::openIssues)}};
}

} // namespace

// Joins the three kinds of setup problem. Their order here matters only for rows that tie on
// priority and title, since build sorts afterwards and the sort is stable.
std::vector<VelmoResult> VelmoResult::issueResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results = missingKeyResults(store, query);
    for (VelmoResult& result : clientSyncResults(store, query)) results.push_back(std::move(result));
    for (VelmoResult& result : discoveryWarningResults(store, query)) results.push_back(std::move(result));
    return results;
}

std::vector<VelmoResult> VelmoResult::actionResults(const CommandBarStoreValues& store, std::string_view query) {
    // Page and issue state are read once, before the loop, so that the actions are scored against
    // the same values.
    const AppSection page = store.selection();
    const bool hasIssues = store.hasWorkspaceIssues();
    std::vector<VelmoResult> results;
    for (const VelmoQuickActions::Row& row : VelmoQuickActions::table()) {
        // Localised before scoring, so that the query is compared with the words the row shows.
        const std::string title = PlatformTerms::localize(row.title);
        const std::string subtitle = PlatformTerms::localize(row.subtitle);
        // The search words are matched but not copied into the row. They may be empty: a typed
        // query neither equals an empty text nor begins it.
        const auto score = matchScore(query, {title, subtitle, text(row.actionTitle), text(row.searchWords)},
                                      emptyQueryScore(row.action, page, hasIssues));
        if (!score) continue;
        // A typed query can bring up openIssues while there are no issues; the row then keeps the
        // normal tint.
        const bool warns = row.action == VelmoQuickAction::openIssues && hasIssues;
        results.push_back({.id = "action-" + text(rawValue(row.action)),
                           .group = "Action",
                           .title = title,
                           .subtitle = subtitle,
                           .symbol = text(row.symbol),
                           .actionTitle = text(row.actionTitle),
                           .tint = warns ? Tint::warning : Tint::primaryText,
                           .priority = *score + 80,
                           .command = VelmoCommand::quick(row.action)});
    }
    return results;
}

// Pages answer typed queries only, as an empty one gets no score.
std::vector<VelmoResult> VelmoResult::sectionResults(std::string_view query) {
    std::vector<VelmoResult> results;
    for (const AppSection section : allCases<AppSection>()) {
        if (hiddenSections().contains(section)) continue;
        const std::string title = SectionTitles::title(section);
        // With the added phrases, "go to" begins a text of each page and lists them all at 92 + 45
        // = 137, ordered by title.
        const auto score = matchScore(query, {title, "open " + title, "go to " + title}, std::nullopt);
        if (!score) continue;
        // The id is built from the title, not from the enum case, so two sections with the same
        // title would be reduced to one row by build.
        results.push_back({.id = "section-" + title,
                           .group = "Page",
                           .title = "Open " + title,
                           .subtitle = "Jump to " + title,
                           .symbol = text(AppSections::symbol(section)),
                           .actionTitle = "Open",
                           .tint = Tint::primaryText,
                           .priority = *score + 45,
                           .command = VelmoCommand::openSection(section)});
    }
    return results;
}

std::vector<VelmoResult> VelmoResult::promptResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    for (const ManagedPrompt& prompt : store.prompts()) {
        // A disabled prompt stays out even when its exact name is typed.
        if (!prompt.enabled) continue;
        // The cap is applied in 64 bits and the cast follows, so a huge count becomes 8 rather
        // than overflowing the int.
        const int uses = static_cast<int>(std::min<std::int64_t>(prompt.usageCount, 8));
        // For an empty query, favourites come first: unused, one scores 84, and from eight uses on
        // 92. Other prompts need at least one use and score 65 to 72, which keeps them below any
        // favourite. The bonus of 60 then puts a new favourite at 144 and a prompt used once at
        // 125.
        const std::optional<int> emptyScore = prompt.favorite          ? std::optional<int>(uses + 84)
                                              : prompt.usageCount < 1 ? std::nullopt
                                                                      : std::optional<int>(uses + 64);
        // The body is searched as well, so a word that appears nowhere in the visible row can
        // still find the prompt.
        const auto score = matchScore(
            query, {prompt.name, prompt.summary, prompt.scope, Text::joined(prompt.tags, " "), prompt.body}, emptyScore);
        if (!score) continue;
        // The warning tint marks a favourite here, not a problem.
        results.push_back({.id = "prompt-" + prompt.id.text(),
                           .group = "Prompt",
                           .title = prompt.name,
                           .subtitle = promptSubtitle(prompt),
                           .symbol = prompt.favorite ? "star.fill" : "doc.on.doc",
                           .actionTitle = "Use",
                           .tint = prompt.favorite ? Tint::warning : Tint::primaryText,
                           .priority = *score + 60,
                           .command = VelmoCommand::usePrompt(prompt.id)});
    }
    return results;
}

std::vector<VelmoResult> VelmoResult::serverResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    for (const MCPServer& server : store.servers()) {
        // The tool names form one joined text, which affects their scores. With tools read_file
        // and write_file, "read file" begins that text and scores 92, while "write file" is merely
        // contained and scores 84; a tool name alone scores 100 if it is the server's single tool.
        const auto score = matchScore(
            query, {server.name, server.category, server.summary, server.command, Text::joined(toolNames(server), " ")},
            std::nullopt);
        if (!score) continue;
        const bool unwell = server.health == HealthState::warning || server.health == HealthState::offline;
        // The transport appears in the subtitle but is not among the searched texts. The tint does
        // not change the priority: an offline server ranks like a healthy one with the same score.
        results.push_back({.id = "server-" + server.id().text(),
                           .group = "Server",
                           .title = server.name,
                           .subtitle = server.category + " \u00B7 " + server.transport,
                           .symbol = "server.rack",
                           .actionTitle = "Open",
                           .tint = unwell ? Tint::warning : Tint::primaryText,
                           .priority = *score + 35,
                           .command = VelmoCommand::openServer(server.id())});
    }
    return results;
}

std::vector<VelmoResult> VelmoResult::secretResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    for (const ManagedSecret& secret : store.managedSecrets()) {
        const std::string provider = text(rawValue(secret.provider));
        const auto score = matchScore(query,
                                      {secret.displayName, secret.environmentName, provider, secret.owner,
                                       secret.purpose, secret.billingLabel},
                                      std::nullopt);
        if (!score) continue;
        // The keychain is asked by variable name, and only for secrets that matched the query.
        const bool present = store.keychainContains(secret.environmentName);
        // One flag decides symbol, action, tint, bonus and command together, so that they agree.
        // An exact match gives 100 + 32 = 132 and opens a stored key, but gives 100 + 58 = 158 and
        // goes to editing when the value is absent.
        results.push_back({.id = "secret-" + secret.id.text(),
                           .group = "API Key",
                           .title = secret.displayName,
                           .subtitle = provider + " \u00B7 " + secret.environmentName,
                           .symbol = present ? "key.fill" : "key.slash.fill",
                           .actionTitle = present ? "Open" : "Resolve",
                           .tint = present ? Tint::primaryText : Tint::warning,
                           .priority = *score + (present ? 32 : 58),
                           .command = present ? VelmoCommand::openSecret(secret.id)
                                              : VelmoCommand::editSecret(secret.id)});
    }
    return results;
}

std::vector<VelmoResult> VelmoResult::clientResults(const CommandBarStoreValues& store, std::string_view query) {
    std::vector<VelmoResult> results;
    for (const AgentClient& client : store.clients()) {
        const std::string state = text(rawValue(client.state));
        const std::string syncState = text(rawValue(client.syncState));
        // An empty query lists just the clients waiting for a sync. Those are not current, so they
        // take the higher bonus below: 56 + 52 = 108.
        const auto score = matchScore(query, {client.name, client.scope, state, syncState},
                                      needsSync(client) ? std::optional<int>(56) : std::nullopt);
        if (!score) continue;
        // Tests for the one good state, so any other sync state gets the warning tint and the
        // bonus of 52.
        const bool current = client.syncState == ClientSyncState::current;
        // Action title and command both follow this flag. A dedicated client that is not installed
        // counts as an ordinary one and is opened.
        const bool dedicated = isDedicatedClient(client);
        results.push_back({.id = "client-" + client.id().text(),
                           .group = "MCP Client",
                           .title = client.name,
                           .subtitle = state + " \u00B7 " + syncState,
                           .symbol = client.symbol,
                           .actionTitle = dedicated ? "Sync" : "Open",
                           .tint = current ? Tint::primaryText : Tint::warning,
                           .priority = *score + (current ? 24 : 52),
                           .command = dedicated ? VelmoCommand::clientPrimary(client.id())
                                                : VelmoCommand::openClient(client.id())});
    }
    return results;
}

} // namespace velmo
