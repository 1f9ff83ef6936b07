/*
 * Turns a client's facts into the words, tone and flags shown for it, and into the row's next
 * step, without touching the store. Both of() functions are ladders of early returns: the first
 * rule that matches wins, so later rules rely on the earlier ones having failed, and moving one
 * changes what the others mean. The two ladders ask in different orders, so a change to one should
 * be checked against the other.
 */
#include "ui/clients/ClientPresentedState.h"

namespace velmo {
namespace {

std::string notWrittenYet(const ClientFacts& facts) {
    return "The new setup is written but not loaded yet. " + facts.reloadInstruction;
}

std::string syncWrites(const ClientFacts& facts) { return "Sync writes the latest setup here; " + facts.reloadInstruction; }

std::string noConfigurationSentence(const ClientFacts& facts) {
    return facts.name + " is installed but has no MCP configuration. Add a server to Velmo, then Sync to create one.";
}

ClientPresentedState attention(std::string label, std::string detail, bool needsRestart) {
    // The values are matched by position: needsAttention, needsRestart, then inSync. Swapped flags
    // would still compile.
    return {std::move(label), std::move(detail), ClientTone::warning, true, needsRestart, false};
}

ClientPresentedState quiet(std::string label, std::string detail, ClientTone tone) {
    return {std::move(label), std::move(detail), tone, false, false, false};
}

// The restart label for what the file now holds.
std::string restartLabel(const ClientFacts& facts) {
    // A client without a record (none) also reads "Synced" here, since only the two put-back cases
    // have their own words.
    const std::string lead = facts.recordedFile == ClientFacts::RecordedFile::original       ? "Original restored"
                             : facts.recordedFile == ClientFacts::RecordedFile::restorePoint ? "Restored"
                                                                                             : "Synced";
    if (facts.holdsOtherThanSetup())
        return lead + (facts.canRestart ? " · restart to load it" : " · a new session loads it");
    return lead + (facts.canRestart ? " · restart to load changes" : " · a new session loads the changes");
}

std::string restartDetail(const ClientFacts& facts) {
    if (facts.holdsOtherThanSetup()) return "The restored configuration is not loaded yet. " + facts.reloadInstruction;
    return notWrittenYet(facts);
}

// A file Velmo put back: the user's original after an eject, or a restore point.
ClientPresentedState putBack(const ClientFacts& facts) {
    // The caller has already checked holdsOtherThanSetup(), so whatever is not the original is a
    // restore point.
    if (facts.recordedFile == ClientFacts::RecordedFile::original)
        return quiet("Original config restored",
                     "Velmo's entries were removed and the original configuration is back. Sync writes the Velmo "
                     "setup again.",
                     ClientTone::offline);
    return quiet("Restored from a restore point", syncWrites(facts), ClientTone::offline);
}

} // namespace

ClientPresentedState ClientPresentedState::of(const ClientFacts& facts) {
    if (!facts.installed) return quiet("Not found", "Install this client to manage it from Velmo.", ClientTone::offline);
    // Drift outranks a waiting restart in the label, but the restart is still passed on in the
    // needsRestart flag.
    if (facts.changedOutside)
        return attention(facts.driftSummary.value_or("Changed outside Velmo"),
                         "The config file changed outside Velmo. Review the new diff before syncing.",
                         facts.needsRestart());
    if (facts.needsRestart()) return attention(restartLabel(facts), restartDetail(facts), true);
    // An unmanaged client can still show drift or a restart, as those are tested first. Below this
    // rule the client is installed and managed.
    if (!facts.managed)
        return quiet("Detected",
                     facts.hasConfig ? "Detected only. Sync support for this client is coming soon."
                                     : "Detected client, but no config file was found yet.",
                     ClientTone::offline);
    if (facts.hasConfig && !facts.imported)
        return quiet("Not connected", "Connect imports this config into Velmo. Nothing is written yet.",
                     ClientTone::offline);
    if (facts.hasConfig && facts.holdsOtherThanSetup()) return putBack(facts);
    // A client in the restart set lands here too when newer changes wait: with pending true and
    // recordedFile synced, needsRestart() is false, so the label is "Changes ready to sync" and
    // not a restart.
    if (facts.hasConfig && facts.pending)
        return quiet("Changes ready to sync", syncWrites(facts), ClientTone::healthy);
    if (facts.hasConfig) {
        // With pending false, needsRestart() can only have failed because the client is not in the
        // restart set, so nothing waits to be loaded. quiet() leaves inSync false, so it is set
        // here, the one place that does.
        ClientPresentedState upToDate = quiet("Up to date", syncWrites(facts), ClientTone::healthy);
        upToDate.inSync = true;
        return upToDate;
    }
    // From here on there is no config file. An imported client or a workspace with servers gives
    // Sync something to set up.
    if (facts.imported || facts.hasServers)
        return quiet("Ready to set up",
                     facts.name + " has no MCP configuration yet. Sync writes a new one; " + facts.reloadInstruction,
                     ClientTone::offline);
    return quiet("No configuration yet", noConfigurationSentence(facts), ClientTone::offline);
}

ClientRowAction ClientRowAction::of(const ClientFacts& facts) {
    if (!facts.installed || !facts.managed) return {};
    // Connect comes before restart here, while the presented state tests restart first: a client
    // that is not imported but in the restart set can show a restart label and still offer
    // Connect.
    if (facts.hasConfig && !facts.imported) return {Kind::connect, true, {}};
    if (!facts.hasConfig && !facts.imported && !facts.hasServers)
        return {Kind::noServersYet, false, noConfigurationSentence(facts)};
    // A client that needs a restart but cannot be restarted from here falls through to a Sync that
    // is not prominent.
    if (facts.needsRestart() && facts.canRestart)
        return {Kind::restart, true,
                "Quit " + facts.name + " gracefully and reopen it so it loads the new MCP setup"};
    // Sync stands out only when there is something to write and no restart is waiting. A restored
    // original alone does not count, so the user's own file is not pushed toward being
    // overwritten.
    return {Kind::sync, (facts.changedOutside || facts.pending ||
                          facts.recordedFile == ClientFacts::RecordedFile::restorePoint) &&
                             !facts.needsRestart(),
            {}};
}

std::string_view toneName(ClientTone tone) {
    switch (tone) {
    case ClientTone::offline: return "offline";
    case ClientTone::warning: return "warning";
    case ClientTone::healthy: return "healthy";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new tone is not handled.
    return "offline";
}

std::string_view actionName(ClientRowAction::Kind kind) {
    switch (kind) {
    case ClientRowAction::Kind::none: return "none";
    case ClientRowAction::Kind::connect: return "connect";
    case ClientRowAction::Kind::noServersYet: return "noServersYet";
    case ClientRowAction::Kind::restart: return "restart";
    case ClientRowAction::Kind::sync: return "sync";
    }
    return "none";
}

} // namespace velmo
