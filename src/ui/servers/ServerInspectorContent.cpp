/*
 * Turns facts about one server into the words, symbol names and choices an inspector shows. The
 * functions keep no state and do not consult the store; the caller hands them the server and its
 * current state. The primary button's title, symbol and action are decided separately over the
 * same ActionState, so a new state has to be weighed in each of the three.
 */
#include "ui/servers/ServerInspectorContent.h"

#include "discovery/MCPDiscoveryService.h"
#include "platform/DateText.h"
#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "ui/servers/ServerRowContent.h"
#include "workspace/LaunchLineMask.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmo::ServerInspectorContent {
namespace {

// The order decides: the first word found wins, so "Development utility" gets hammer.fill, not the
// wrench. The words are lower case because the category is lowered before the search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> summarySymbols{{
    {"deployment", "cloud.fill"},
    {"development", "hammer.fill"},
    {"apple", "hammer.fill"},
    {"orchestration", "point.3.connected.trianglepath.dotted"},
    {"utility", "wrench.and.screwdriver.fill"},
}};

bool beginsWithWebScheme(std::string_view text) {
    const std::string lowered = Text::lowercased(text.substr(0, 8));
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

} // namespace

std::string summaryIcon(std::string_view category) {
    const std::string lowered = Text::lowercased(category);
    for (const auto& [word, symbol] : summarySymbols) {
        if (lowered.find(word) != std::string::npos) return std::string(symbol);
    }
    return "server.rack";
}

std::vector<std::string> tabs(bool isDiscovered) {
    if (isDiscovered) return {"Overview", "Config"};
    return {"Overview", "Tools", "Config"};
}

Tab shownTab(std::string_view chosen, bool isDiscovered) {
    if (chosen == "Config") return Tab::config;
    if (chosen == "Tools" && !isDiscovered) return Tab::tools;
    return Tab::overview;
}

// The npm flag is tested first, so a server with both flags gets connect, not adoption.
ActionForm actionForm(const MCPServer& server) {
    if (server.isGlobalNPMInstallation) return ActionForm::connect;
    if (server.isDiscovered) return ActionForm::adoption;
    return ActionForm::bar;
}

// The order ranks states that overlap: a sign-in during a check still reads "Cancel sign-in". A
// failure chooses the words only once the server is known not to be ready.
std::string primaryActionTitle(const ActionState& state) {
    if (state.signingIn) return "Cancel sign-in";
    if (state.activating) return "Activating";
    if (state.checking) return "Refreshing";
    if (state.readiness == ServerReadinessState::ready) return "Refresh";
    if (!state.failure) return "Activate";
    return ServerRowContent::remedyTitle(state.failure->kind(), false);
}

// Does not look at sign-in or activation. A server that was checked and is neither ready nor
// healthy gets the clockwise circle; an unchecked one keeps the play symbol.
std::string primaryActionSymbol(const MCPServer& server, const ActionState& state) {
    if (state.checking) return "progress.indicator";
    if (state.readiness == ServerReadinessState::ready) return "arrow.clockwise";
    if (!server.lastCheckedAt || server.health == HealthState::healthy) return "play.circle.fill";
    return "arrow.clockwise.circle.fill";
}

PrimaryAction primaryAction(const ActionState& state) {
    if (state.signingIn) return PrimaryAction::cancelSignIn;
    return state.readiness == ServerReadinessState::ready ? PrimaryAction::check : PrimaryAction::checkAndActivate;
}

StatusLook status(ServerReadinessState readiness, bool hasBeenChecked) {
    if (readiness == ServerReadinessState::ready) return {"Ready to use", Tone::healthy};
    return {"Not ready", hasBeenChecked ? Tone::error : Tone::tertiary};
}

// The health detail is used only while the server is not ready, and an empty one counts as
// missing. Two clients give "Connected in 2 MCP Clients."; a single one is named instead.
std::string readinessDetail(ServerReadinessState readiness, const std::vector<std::string>& configuredClientNames,
                            const std::optional<std::string>& healthDetail) {
    if (readiness == ServerReadinessState::ready) {
        if (configuredClientNames.size() == 1) return "Connected in " + configuredClientNames.front() + ".";
        return "Connected in " + std::to_string(configuredClientNames.size()) + " MCP Clients.";
    }
    if (healthDetail && !healthDetail->empty()) return *healthDetail;
    return "Select Activate to connect and verify this server.";
}

PhaseLook phase(ServerHealthCheckPhase phase) {
    switch (phase) {
    case ServerHealthCheckPhase::keychainAccess:
        return {PlatformTerms::localize("Accessing Keychain"), "key.fill"};
    case ServerHealthCheckPhase::connecting:
        return {"Connecting", "point.3.connected.trianglepath.dotted"};
    case ServerHealthCheckPhase::listingTools:
        return {"Listing tools", "wrench.and.screwdriver.fill"};
    }
    // Reached only by a value outside the cases above; without a default label, compilers can warn
    // when a phase is added.
    return {};
}

std::string clientsValue(std::size_t count) { return count == 0 ? "None" : std::to_string(count); }

std::string lastCheckedValue(const std::optional<Dates::TimePoint>& lastCheckedAt, std::string_view localeID,
                             std::string_view timeZoneID) {
    if (!lastCheckedAt) return "Never";
    return DateText::dateAndTime(*lastCheckedAt, localeID, timeZoneID);
}

std::string startupValue(std::int64_t milliseconds) { return std::to_string(milliseconds) + " ms"; }

std::string launchLine(std::string_view command) {
    if (beginsWithWebScheme(command)) return MCPDiscoveryService::sanitizedURL(command);
    return LaunchLineMask::masked(command);
}

} // namespace velmo::ServerInspectorContent
