#pragma once

#include "mcp/ServerFailureKind.h"
#include "workspace/MCPServer.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo::ServerRowContent {

// The row's symbol, by the first word of its table the lower-cased
// category contains; "server.rack" when none does.
std::string iconName(std::string_view category);

// The line under the name: the purpose, led by where an outside server was
// found.
std::string description(const MCPServer& server);

// What the row's trailing end shows, in the order the states are tried.
enum class Trailing { working, ready, connect, manage, syncClients, remedy, activate };

// The store's view of one server, as the row needs it.
struct RowState {
    bool working = false;   // being checked or activated
    bool ready = false;     // active, healthy and carried by a client
    bool signingIn = false; // its browser sign-in runs
    bool workspaceBusy = false;
    std::optional<ServerFailureKind> failure;
};

struct TrailingLook {
    Trailing kind;
    // Tells when the trailing content changes: "working", "ready",
    // "deploy" or "action".
    std::string stateKey;
    std::string title;   // the button's title; empty without a button
    std::string tooltip; // empty without a button
    bool enabled = true;
    // The spoken name of a mark without a button (progress, ready).
    std::string accessibilityLabel;
};

TrailingLook trailing(const MCPServer& server, const RowState& state);

// The title of the button that remedies a known failure.
std::string remedyTitle(ServerFailureKind::Kind kind, bool signingIn);

} // namespace velmo::ServerRowContent
