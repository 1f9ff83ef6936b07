/*
 * Decides what the setup screens say and offer, as plain functions over the data passed in,
 * without Qt and without changing any state. Fixed texts sit in function-local statics that are
 * returned by reference; everything that depends on a preview, a summary or the footer state is
 * built anew for each call. The client functions build on one another: the supported names filter
 * the preview to the detected clients, and those limit both the preselection and the choice that
 * may be imported. Step numbers are plain ints, so the page list, the card choice and the footer
 * switch have to agree on their meaning.
 */
#include "ui/profiles/OnboardingContent.h"

#include "store/AppStore.h"

#include <algorithm>

namespace velmo::OnboardingContent {
namespace {

const std::string separator = " · ";

std::string count(std::size_t number) { return std::to_string(number); }

bool lists(const MCPServer& server, const std::string& clientName) {
    return std::find(server.sourceClients.begin(), server.sourceClients.end(), clientName) !=
           server.sourceClients.end();
}

// The match is exact and case-sensitive, so a client's name must be spelled as in
// AppStore::managedSyncClients().
bool isSupported(const std::string& name) {
    const auto& supported = supportedClients();
    return std::find(supported.begin(), supported.end(), name) != supported.end();
}

// The flags are positional: a button that sets a later one has to spell out those before it, as
// Back does to reach `leading`.
FooterButton button(FooterAction action, std::string title, bool prominent = false, bool enabled = true,
                    bool leading = false) {
    return {action, std::move(title), prominent, enabled, leading};
}

} // namespace

PanelSize panelSize(double width, double height) {
    // The margin comes off first, then the floor of 0, then the cap. An area of 1000 × 600 gives
    // 880 × 568: 960 is cut to 880, while 568 is under 650. A width of 30 would leave -10 and
    // gives 0.
    return {std::min(std::max(width - 40, 0.0), 880.0), std::min(std::max(height - 32, 0.0), 650.0)};
}

const StepPage& stepPage(int step) {
    // The position in this list is the step number, and the list needs exactly lastStep + 1
    // entries, because the lookup below clamps to lastStep and not to the list's size.
    static const std::vector<StepPage> pages{
        {"Welcome", "hand.wave.fill", "Welcome to Velmo", "Configure once, sync everywhere."},
        {"Security", "lock.shield.fill", "Configuration and Keychain access",
         "A quick map of what the app reads and where sensitive values go."},
        {"Discovery", "laptopcomputer.and.arrow.down", "Installed MCP Clients",
         "Discovery is read-only. Unsupported clients remain visible elsewhere but cannot be synchronized."},
        {"Import selection", "checklist", "Choose what to import",
         "Nothing is written back to a client during this step."},
        {"Import progress", "arrow.down.doc.fill", "Importing your workspace",
         "Completed steps are safe to retry; existing canonical entries are preserved."},
        {"Complete", "checkmark.seal.fill", "Workspace ready",
         "Imported locally. Next, choose a client and review the deployment diff. Client files have not been changed."},
        {"What you can do", "map.fill", "What you can do",
         "Six pillars. Everything stays local and is previewed before it is written."},
    };
    // Clamping keeps the index inside the list: -1 reads page 0 and 9 reads page 6. The list is
    // static, so the reference stays valid after the call.
    return pages[static_cast<std::size_t>(std::clamp(step, 0, lastStep))];
}

const std::vector<ExplanationCard>& explanationCards(int step) {
    static const std::vector<ExplanationCard> welcome{
        {"internaldrive.fill", "Local by default", "Configurations, backups, skills, and activity remain on this Mac."},
        {"icloud.slash.fill", "No account required",
         "Setup does not upload prompts, project names, configurations, or secrets."},
        {"arrow.triangle.2.circlepath", "You approve every write",
         "Discovery is read-only. Client configuration changes are previewed and backed up before synchronization."},
    };
    static const std::vector<ExplanationCard> security{
        {"doc.text.magnifyingglass", "Client configurations",
         "Setup reads the user-level MCP files for Codex, Claude Desktop, Claude Code, and Cursor. Unrelated settings "
         "are preserved."},
        {"key.fill", "macOS Keychain",
         "If you choose to import secrets, plaintext values move into Keychain. Canonical files retain references, "
         "never the values."},
        {"externaldrive.badge.timemachine", "Recovery copies",
         "A private, owner-only backup is created before the first import and before each later client "
         "synchronization."},
    };
    // A static empty list, because the function returns a reference and a local one would be gone
    // by the time the caller reads it.
    static const std::vector<ExplanationCard> none;
    return step == 0 ? welcome : step == 1 ? security : none;
}

std::string keychainNote() {
    // The desktop's keyring asks, where macOS would.
    return "Your desktop may ask you to allow Keychain access. Denying it is recoverable: server definitions can still be "
           "imported, and missing keys can be added later.";
}

// The order of the push_back calls is the order on screen, so Back is added before the switch. The
// result depends on `state` alone, which lets the caller compare two results to see whether the
// footer changed.
std::vector<FooterButton> footer(const FooterState& state) {
    std::vector<FooterButton> buttons;
    // Going back ends once the import has begun: the progress, completion and tour steps (4 to 6)
    // have no Back, and neither has the first page.
    if (state.step >= 1 && state.step <= 3) buttons.push_back(button(FooterAction::back, "Back", false, true, true));
    switch (state.step) {
    case 0:
    case 1:
        buttons.push_back(button(FooterAction::next, "Continue", true));
        break;
    case 2:
        // Scan Again waits for a running discovery only, while Continue also waits for the
        // preview, from which the next page draws its choices. While just the preview is being
        // prepared, Scan Again is enabled and Continue is not.
        buttons.push_back(button(FooterAction::scanAgain, "Scan Again", false, !state.isDiscovering));
        buttons.push_back(button(FooterAction::next, "Continue", true,
                                 !state.isDiscovering && !state.isPreparingOnboarding));
        break;
    case 3:
        // Disabled while the workspace is busy, the same condition on which the view model refuses
        // to start an import.
        buttons.push_back(button(FooterAction::import, "Create Backup and Import", true, !state.isWorkspaceBusy));
        break;
    case 4:
        // Until there is a summary the progress page has no buttons at all, so it can't be left
        // from the footer while the first import runs.
        if (!state.hasSummary) break;
        // Retry is an extra next to Review Summary, not a replacement: an import with errors can
        // still be accepted as it is.
        if (state.summaryHasErrors)
            buttons.push_back(button(FooterAction::retry, "Retry", false, !state.isWorkspaceBusy));
        buttons.push_back(button(FooterAction::reviewSummary, "Review Summary", true));
        break;
    case 5:
        buttons.push_back(button(FooterAction::tour, "Optional Tour"));
        buttons.push_back(button(FooterAction::reviewDeployment, "Review First Deployment", true));
        break;
    // Serves the tour, step 6, and any number outside 0 to 6, so an unexpected step still offers a
    // way to finish.
    default:
        buttons.push_back(button(FooterAction::startUsing, "Start Using Velmo", true));
        break;
    }
    return buttons;
}

// The two actions with a section are the ones that leave setup. The cases name each action and
// there is no default, so a compiler that checks enum switches can point out a new action that was
// not considered here.
std::optional<AppSection> completionSection(FooterAction action) {
    switch (action) {
    case FooterAction::startUsing:
        return AppSection::overview;
    case FooterAction::reviewDeployment:
        return AppSection::clients;
    case FooterAction::back:
    case FooterAction::scanAgain:
    case FooterAction::next:
    case FooterAction::import:
    case FooterAction::retry:
    case FooterAction::reviewSummary:
    case FooterAction::tour:
        return std::nullopt;
    }
    // Reached only by a value that is none of the enumerators, which can happen because press()
    // casts a plain int from its caller.
    return std::nullopt;
}

const std::vector<std::string>& supportedClients() {
    // The lambda runs once, on the first call, and copies the names into a vector in the order
    // AppStore's container yields them. That order becomes the order of the discovery rows.
    static const std::vector<std::string> names = [] {
        const auto& managed = AppStore::managedSyncClients();
        return std::vector<std::string>(managed.begin(), managed.end());
    }();
    return names;
}

// The loop runs over the supported names rather than over `clients`. The rows therefore keep a
// fixed order, unsupported clients get none, and of two entries with the same name the first one
// counts.
std::vector<DiscoveryRow> discoveryRows(const std::vector<AgentClient>& clients) {
    std::vector<DiscoveryRow> rows;
    for (const auto& name : supportedClients()) {
        const auto entry = std::find_if(clients.begin(), clients.end(),
                                        [&name](const AgentClient& client) { return client.name == name; });
        if (entry == clients.end()) {
            rows.push_back({name, "app", "No configuration found yet", "Detected", true});
            continue;
        }
        // The state decides the pill, and a known path takes precedence over the fallback text. An
        // installed client without a path reads "No configuration found yet" with "Detected"; one
        // that is not installed reads "Not installed" with "Not found", or its path with "Not
        // found" if it has one.
        const bool installed = entry->state != ClientConnectionState::notInstalled;
        const std::string missingPath = installed ? "No configuration found yet" : "Not installed";
        rows.push_back({name, entry->symbol.empty() ? "app" : entry->symbol, entry->configPath.value_or(missingPath),
                        installed ? "Detected" : "Not found", installed});
    }
    return rows;
}

std::vector<AgentClient> detectedSupportedClients(const OnboardingPreview& preview) {
    std::vector<AgentClient> detected;
    std::copy_if(preview.installedClients.begin(), preview.installedClients.end(), std::back_inserter(detected),
                 [](const AgentClient& client) { return isSupported(client.name) && client.configPath; });
    return detected;
}

// A server counts for each client in its sourceClients, so these figures can add up to more than
// the number of servers.
int serverCount(const OnboardingPreview& preview, const std::string& clientName) {
    return static_cast<int>(std::count_if(preview.servers.begin(), preview.servers.end(),
                                          [&clientName](const MCPServer& server) { return lists(server, clientName); }));
}

int selectedServerCount(const OnboardingPreview& preview, const std::set<std::string>& clientNames) {
    // Counting servers rather than adding up serverCount() avoids double counting. With server A
    // from Codex and Cursor and server B from Codex, the clients have 2 and 1 servers, but
    // choosing both gives 2. An empty set of names gives 0.
    return static_cast<int>(std::count_if(preview.servers.begin(), preview.servers.end(), [&clientNames](const MCPServer& server) {
        return std::any_of(server.sourceClients.begin(), server.sourceClients.end(),
                           [&clientNames](const std::string& name) { return clientNames.contains(name); });
    }));
}

std::set<std::string> offeredSelection(const OnboardingPreview& preview, const std::set<std::string>& chosen) {
    std::set<std::string> offered;
    // Starting from the detected clients drops chosen names that are unsupported, no longer
    // installed or without a path.
    for (const auto& client : detectedSupportedClients(preview)) {
        if (chosen.contains(client.name)) offered.insert(client.name);
    }
    return offered;
}

std::set<std::string> preselection(const OnboardingPreview& preview, const std::set<std::string>& chosen) {
    // A choice that is not empty is returned untouched, even with names that have left the
    // preview, so callers still need offeredSelection() before they count or import. With nothing
    // chosen and nothing detected the result stays empty, and a later call can fill it.
    if (!chosen.empty()) return chosen;
    std::set<std::string> all;
    for (const auto& client : detectedSupportedClients(preview)) all.insert(client.name);
    return all;
}

// The wording of these counts stays the same for every number: "1 discovered
// servers", "1 skills".
std::string clientDetail(const OnboardingPreview& preview, const AgentClient& client) {
    // Reads like "3 discovered servers · " followed by the path. Clients from
    // detectedSupportedClients() have a path; for others the text ends after the separator.
    return count(serverCount(preview, client.name)) + " discovered servers" + separator +
           client.configPath.value_or("");
}

std::string skillFoldersDetail(const OnboardingPreview& preview) {
    return count(preview.skills.size()) + " skill folders found";
}

std::string secretNamesDetail(const OnboardingPreview& preview) {
    return count(preview.secretNames.size()) + " referenced secret names found; values stay hidden";
}

std::string importPreviewLine(const OnboardingPreview& preview, const std::set<std::string>& offeredChoice,
                              bool importSkills, bool importSecrets) {
    // A part that is switched off still appears, as 0, so the line always has its three figures.
    return count(selectedServerCount(preview, offeredChoice)) + " selected servers" + separator +
           count(importSkills ? preview.skills.size() : 0) + " skills" + separator +
           count(importSecrets ? preview.secretNames.size() : 0) + " secret references";
}

std::string importPreviewSecretNames(const OnboardingPreview& preview, bool importSecrets) {
    if (!importSecrets) return {};
    std::string joined;
    // The comma goes in front of a name once there is text before it: two names A and B give "A,
    // B", and a single name stands alone.
    for (const auto& name : preview.secretNames) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

ProgressLook progressLook(OnboardingImportProgress::State state) {
    using State = OnboardingImportProgress::State;
    // The text is the state's raw value, not a worded label, so changing rawValue() changes what
    // the row shows.
    const std::string text(rawValue(state));
    switch (state) {
    case State::pending:
        return {text, "circle", Tone::secondary};
    case State::running:
        return {text, "", Tone::accentBright};
    case State::completed:
        return {text, "checkmark.circle.fill", Tone::healthy};
    case State::failed:
        return {text, "exclamationmark.triangle.fill", Tone::warning};
    }
    // A value outside the enumerators gets the look of a pending row.
    return {text, "circle", Tone::secondary};
}

// `keyCount` comes from the caller, while the other three figures are taken from the summary
// itself.
std::vector<SummaryMetric> summaryMetrics(const OnboardingImportSummary& summary, std::size_t keyCount) {
    return {
        {"MCP Servers", std::to_string(summary.workspace.serverCount), "server.rack"},
        {"Skills", std::to_string(summary.workspace.skillCount), "lightbulb.max.fill"},
        {"Keys", count(keyCount), "key.fill"},
        {"MCP Clients", count(summary.workspace.importedClients.size()), "laptopcomputer"},
    };
}

std::string backupText(const OnboardingImportSummary& summary) {
    return summary.backupPath.empty() ? "No backup was created." : summary.backupPath;
}

const std::vector<WalkthroughCard>& walkthroughCards() {
    // The position of a card matters: the view model opens a card by its index in this list, so
    // the list must keep the order in which the cards are shown.
    static const std::vector<WalkthroughCard> cards{
        {"Security Audit", "Find plaintext API keys in client configs and move them into Keychain.",
         "checkmark.shield.fill", AppSection::audit},
        {"MCP Servers", "One MCP server definition, synced everywhere, with real health checks.", "server.rack",
         AppSection::servers},
        {"MCP Clients", "Connect Codex, Claude, and Cursor. Review every diff; restore any time.", "macbook.and.iphone",
         AppSection::clients},
        {"API Keys", "Keys live in macOS Keychain and sync into project .env files you attach.", "key.fill",
         AppSection::secrets},
        {"Instructions", "One canonical document written to CLAUDE.md, AGENTS.md, and more.", "doc.text.fill",
         AppSection::instructions},
        {"Ask Velmo · ⌘K", "Search, jump, and run any action without leaving the keyboard.", "sparkles",
         AppSection::overview},
    };
    return cards;
}

} // namespace velmo::OnboardingContent
