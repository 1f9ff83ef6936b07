#pragma once

#include "discovery/OnboardingImportProgress.h"
#include "discovery/OnboardingImportSummary.h"
#include "discovery/OnboardingPreview.h"
#include "workspace/AgentClient.h"
#include "workspace/AppSection.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo::OnboardingContent {

// The setup panel in a window area of `width` × `height`: 40 narrower and
// 32 shorter than the area, at most 880 × 650, never negative.
struct PanelSize {
    double width = 0;
    double height = 0;
    bool operator==(const PanelSize&) const = default;
};
PanelSize panelSize(double width, double height);

constexpr int stepCount = 7;
constexpr int lastStep = stepCount - 1;

// The header's name of a step and the top of its page.
struct StepPage {
    std::string name;
    std::string symbol;
    std::string title;
    std::string subtitle;
};
// Steps 0 to 6; a step outside them reads as the nearest one.
const StepPage& stepPage(int step);

// The explanation cards of the welcome (0) and security (1) pages; none
// for the other steps.
struct ExplanationCard {
    std::string symbol;
    std::string title;
    std::string detail;
};
const std::vector<ExplanationCard>& explanationCards(int step);
// The note under the security page's cards.
std::string keychainNote();

// The footer's buttons and what pressing one does.
enum class FooterAction {
    back,
    scanAgain,
    next,
    import,
    retry,
    reviewSummary,
    tour,
    reviewDeployment,
    startUsing,
};

struct FooterButton {
    FooterAction action;
    std::string title;
    bool prominent = false;
    bool enabled = true;
    // Before the footer's flexible space; the others follow it.
    bool leading = false;
    bool operator==(const FooterButton&) const = default;
};

struct FooterState {
    int step = 0;
    bool isDiscovering = false;
    bool isPreparingOnboarding = false;
    bool isWorkspaceBusy = false;
    bool hasSummary = false;
    bool summaryHasErrors = false;
};
// Leading to trailing.
std::vector<FooterButton> footer(const FooterState& state);
// The section the button ends setup at; none for buttons that stay in it.
std::optional<AppSection> completionSection(FooterAction action);

// The clients setup can import, in the order it lists them.
const std::vector<std::string>& supportedClients();

// One row of the discovery page, for each supported client.
struct DiscoveryRow {
    std::string name;
    std::string symbol;
    std::string detail;
    std::string pillText;
    // Detected: the healthy pill and an active tile.
    bool found = false;
    bool operator==(const DiscoveryRow&) const = default;
};
std::vector<DiscoveryRow> discoveryRows(const std::vector<AgentClient>& clients);

// The installed supported clients that have a configuration file, in the
// preview's order: the only ones the import choice offers.
std::vector<AgentClient> detectedSupportedClients(const OnboardingPreview& preview);
// The servers of the preview that the client lists.
int serverCount(const OnboardingPreview& preview, const std::string& clientName);
// The servers of the preview that any of the clients lists, each once.
int selectedServerCount(const OnboardingPreview& preview, const std::set<std::string>& clientNames);
// Of the chosen clients, those the page offers: a choice whose client left
// the preview is not imported.
std::set<std::string> offeredSelection(const OnboardingPreview& preview, const std::set<std::string>& chosen);
// Every offered client, when nothing is chosen; else the choice as it is.
std::set<std::string> preselection(const OnboardingPreview& preview, const std::set<std::string>& chosen);

std::string clientDetail(const OnboardingPreview& preview, const AgentClient& client);
std::string skillFoldersDetail(const OnboardingPreview& preview);
std::string secretNamesDetail(const OnboardingPreview& preview);
// "<S> selected servers · <K> skills · <N> secret references"
std::string importPreviewLine(const OnboardingPreview& preview, const std::set<std::string>& offeredChoice,
                              bool importSkills, bool importSecrets);
// The names the import would move, or empty when none is shown.
std::string importPreviewSecretNames(const OnboardingPreview& preview, bool importSecrets);

// How a progress row shows its state.
enum class Tone { secondary, accentBright, healthy, warning };
struct ProgressLook {
    std::string stateText;
    // Empty for the spinner.
    std::string symbol;
    Tone tone;
    bool operator==(const ProgressLook&) const = default;
};
ProgressLook progressLook(OnboardingImportProgress::State state);

// One figure tile of the completion page.
struct SummaryMetric {
    std::string title;
    std::string value;
    std::string symbol;
    bool operator==(const SummaryMetric&) const = default;
};
std::vector<SummaryMetric> summaryMetrics(const OnboardingImportSummary& summary, std::size_t keyCount);
std::string backupText(const OnboardingImportSummary& summary);

// One card of the tour, which ends setup at its section.
struct WalkthroughCard {
    std::string title;
    std::string text;
    std::string symbol;
    AppSection section;
};
const std::vector<WalkthroughCard>& walkthroughCards();

} // namespace velmo::OnboardingContent
