#pragma once

#include <optional>
#include <string>

namespace velmo {

// What the store says about one client, gathered once so that the ranking
// below is a plain function of it.
struct ClientFacts {
    std::string name;
    bool installed = true;
    bool changedOutside = false;
    bool inRestartSet = false;
    bool managed = false; // exact, case-sensitive name match
    bool hasConfig = false;
    bool imported = false;
    bool pending = false;
    bool hasServers = false;
    bool canRestart = false;
    std::optional<std::string> driftSummary;
    std::string reloadInstruction;

    bool needsRestart() const { return installed && inRestartSet; }
};

enum class ClientTone { offline, warning, healthy };

// The one ranking of a client's wiring, sync, drift and restart state,
// shown by both the row and the inspector.
struct ClientPresentedState {
    std::string label;
    std::string detail;
    ClientTone tone = ClientTone::offline;
    bool needsAttention = false;
    bool needsRestart = false;

    static ClientPresentedState of(const ClientFacts& facts);
    bool operator==(const ClientPresentedState&) const = default;
};

// The row's one next step, by its own order of rules.
struct ClientRowAction {
    enum class Kind { none, connect, noServersYet, restart, sync };

    Kind kind = Kind::none;
    bool prominent = false;
    std::string tooltip;

    static ClientRowAction of(const ClientFacts& facts);
    bool operator==(const ClientRowAction&) const = default;
};

std::string_view toneName(ClientTone tone);
std::string_view actionName(ClientRowAction::Kind kind);

} // namespace velmo
