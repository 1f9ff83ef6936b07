#pragma once

#include <optional>
#include <string>

namespace velmo {

// What the store says about one client, gathered once so that the ranking
// below is a plain function of it.
struct ClientFacts {
    // What the client's sync record says its last operation left in the
    // file: Velmo's setup, the user's original (an eject), or a restore point.
    enum class RecordedFile { none, synced, original, restorePoint };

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
    RecordedFile recordedFile = RecordedFile::none;
    std::optional<std::string> driftSummary;
    std::string reloadInstruction;

    // A written file waits for the client to load it; a file that no longer
    // holds the latest setup needs a Sync first, unless Velmo put the user's
    // own file back there.
    bool needsRestart() const { return installed && inRestartSet && (!pending || holdsOtherThanSetup()); }
    // The file holds something other than Velmo's setup.
    bool holdsOtherThanSetup() const {
        return recordedFile == RecordedFile::original || recordedFile == RecordedFile::restorePoint;
    }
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
    // The file holds the latest setup and the client has loaded it: what
    // "in sync" counts wherever clients are counted.
    bool inSync = false;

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
