/*
 * Works out what one server row says and offers, from the server and the store's view of it,
 * without keeping any state. The trailing end is decided by testing conditions in a fixed order
 * where the first match wins, so a server that fits several gets the earliest. The key that
 * accompanies it is computed separately and is coarser than the choice itself. Symbol and
 * description depend on the server alone.
 */
#include "ui/servers/ServerRowContent.h"

#include "platform/Text.h"

#include <array>
#include <utility>

namespace velmo::ServerRowContent {
namespace {

// Order decides when a category holds several words: "database deployment" gets "cloud.fill",
// because "deployment" comes first. Words must be lower case, since only the category is lowered
// before the search. The array size must equal the number of entries: a spare slot would hold an
// empty word, which is found in every string, and the fallback symbol would no longer be reached.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> categorySymbols{{
    {"deployment", "cloud.fill"},
    {"development", "hammer.fill"},
    {"apple", "hammer.fill"},
    {"orchestration", "point.3.connected.trianglepath.dotted"},
    {"utility", "wrench.and.screwdriver.fill"},
    {"database", "cylinder.split.1x2.fill"},
    {"search", "globe"},
    {"web", "globe"},
    {"message", "bubble.left.and.bubble.right.fill"},
    {"slack", "bubble.left.and.bubble.right.fill"},
    {"source control", "arrow.triangle.branch"},
    {"documentation", "book.closed.fill"},
}};

// Remedy and activate buttons both carry "action", so a change from "Retry" to "Activate" leaves
// the key as it was.
std::string stateKey(const RowState& state, const MCPServer& server) {
    if (state.working) return "working";
    if (state.ready) return "ready";
    if (server.isActive && server.health == HealthState::healthy) return "deploy";
    return "action";
}

// Buttons leave the accessibility label empty; the two marks without a button do the reverse and
// fill only that label besides their key.
TrailingLook button(Trailing kind, std::string key, std::string title, std::string tooltip, bool enabled = true) {
    return {kind, std::move(key), std::move(title), std::move(tooltip), enabled, {}};
}

} // namespace

std::string iconName(std::string_view category) {
    const std::string lowered = Text::lowercased(category);
    for (const auto& [word, symbol] : categorySymbols) {
        // This finds substrings, not whole words, so "webhooks" matches "web".
        if (lowered.find(word) != std::string::npos) return std::string(symbol);
    }
    return "server.rack";
}

std::string description(const MCPServer& server) {
    const std::string purpose = server.purposeDescription();
    // A server with both flags set reads "Installed", just as it gets the connect button in
    // trailing.
    if (server.isGlobalNPMInstallation) return "Installed · " + purpose;
    if (server.isDiscovered) return "Discovered · " + purpose;
    return purpose;
}

std::string remedyTitle(ServerFailureKind::Kind kind, bool signingIn) {
    // A running sign-in overrides the kind of failure, so the same button then cancels it.
    if (signingIn) return "Cancel sign-in";
    switch (kind) {
    case ServerFailureKind::Kind::dependencyNotRunning:
        return "Check";
    case ServerFailureKind::Kind::unresolvablePath:
        return "Edit";
    case ServerFailureKind::Kind::runtimeNotInstalled:
        return "How to install";
    case ServerFailureKind::Kind::missingCredential:
        return "Add key";
    case ServerFailureKind::Kind::needsAuthorization:
        return "Sign in";
    case ServerFailureKind::Kind::keychainNotAuthorised:
    case ServerFailureKind::Kind::crashed:
        return "Retry";
    }
    // The switch has no default, so a compiler can warn about a kind without a case; this return
    // serves values outside the enumerators.
    return "Retry";
}

TrailingLook trailing(const MCPServer& server, const RowState& state) {
    const std::string& name = server.name;
    // Each branch below moves the key out and returns at once, so it is moved just once.
    std::string key = stateKey(state, server);
    if (state.working)
        return {Trailing::working, std::move(key), {}, {}, true, "Checking " + name};
    if (state.ready)
        return {Trailing::ready, std::move(key), {}, {}, true, name + " is ready to use"};
    if (server.isGlobalNPMInstallation)
        return button(Trailing::connect, std::move(key), "Connect",
                      "Add " + name + " to the workspace, then configure and sync it");
    // This is the only button that a busy workspace disables.
    if (server.isDiscovered)
        return button(Trailing::manage, std::move(key), "Manage",
                      "Copy " + name + " into Velmo without changing its source MCP Client", !state.workspaceBusy);
    if (server.isActive && server.health == HealthState::healthy)
        return button(Trailing::syncClients, std::move(key), "Sync clients",
                      name + " is healthy but no client has it yet");
    // A failure counts only once the earlier states are ruled out: an active, healthy server that
    // still has one shows "Sync clients".
    if (state.failure)
        return button(Trailing::remedy, std::move(key), remedyTitle(state.failure->kind(), state.signingIn),
                      state.failure->direction(name));
    return button(Trailing::activate, std::move(key), "Activate",
                  "Connect " + name + " and make it ready in an MCP Client");
}

} // namespace velmo::ServerRowContent
