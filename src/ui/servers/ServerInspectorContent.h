#pragma once

#include "discovery/ServerInventoryFilter.h"
#include "mcp/ServerFailureKind.h"
#include "workspace/InventoryStates.h"
#include "workspace/MCPServer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::ServerInspectorContent {

// The summary card's symbol: a shorter table than the row's.
std::string summaryIcon(std::string_view category);

enum class Tab { overview, tools, config };

// The tab control's segments: a discovered server has no tools tab.
std::vector<std::string> tabs(bool isDiscovered);

// The tab whose content shows for the chosen segment's text: the tools of
// a discovered server give way to its overview (the choice itself stays).
Tab shownTab(std::string_view chosen, bool isDiscovered);

// -- The action area ------------------------------------------------------

enum class ActionForm { connect, adoption, bar };

ActionForm actionForm(const MCPServer& server);

// The store's view of one server, as the action area needs it.
struct ActionState {
    bool signingIn = false;
    bool activating = false;
    bool checking = false;
    ServerReadinessState readiness = ServerReadinessState::notReady;
    std::optional<ServerFailureKind> failure;
};

std::string primaryActionTitle(const ActionState& state);
std::string primaryActionSymbol(const MCPServer& server, const ActionState& state);

// What the primary button does: a running sign-in is cancelled; otherwise
// a check, which activates a server that is not ready yet.
enum class PrimaryAction { cancelSignIn, checkAndActivate, check };

PrimaryAction primaryAction(const ActionState& state);

// -- The overview tab -------------------------------------------------------

enum class Tone { healthy, tertiary, error };

struct StatusLook {
    std::string value;
    Tone tone;
};

StatusLook status(ServerReadinessState readiness, bool hasBeenChecked);

std::string readinessDetail(ServerReadinessState readiness, const std::vector<std::string>& configuredClientNames,
                            const std::optional<std::string>& healthDetail);

struct PhaseLook {
    std::string text;
    std::string symbol;
};

PhaseLook phase(ServerHealthCheckPhase phase);

// "None", or the number of clients.
std::string clientsValue(std::size_t count);

// "Never", or the check's time in the user's locale (abbreviated date,
// short time of day).
std::string lastCheckedValue(const std::optional<Dates::TimePoint>& lastCheckedAt, std::string_view localeID = {},
                             std::string_view timeZoneID = {});

// "<n> ms".
std::string startupValue(std::int64_t milliseconds);

// -- The configuration tab --------------------------------------------------

// The launch line as shown: values of credential-looking arguments and
// query items, and an address's user name and password, never reach the
// screen, whichever way the line was stored.
std::string launchLine(std::string_view command);

} // namespace velmo::ServerInspectorContent
