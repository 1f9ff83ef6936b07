/*
 * Picks the inspector's groups and actions from a client's facts, and words its backup count and
 * routing mode.
 */
#include "ui/clients/ClientInspectorContent.h"

namespace velmo::ClientInspectorContent {

SummaryActions summaryActions(const ClientFacts& facts) {
    if (!facts.installed || !facts.managed) return SummaryActions::none;
    // Connect is for a config not imported yet; a managed client without a config gets the strip,
    // as an imported one does.
    return facts.hasConfig && !facts.imported ? SummaryActions::connect : SummaryActions::strip;
}

bool showsConfigurationGroup(const ClientFacts& facts) { return facts.hasConfig; }

bool showsRoutingGroup(const ClientFacts& facts) { return facts.managed && (!facts.hasConfig || facts.imported); }

std::string backupSummary(std::int64_t count) {
    if (count == 0) return "None yet";
    return std::to_string(count) + (count == 1 ? " backup" : " backups");
}

RoutingState routing(bool routed) {
    // The button text and targetMode name the opposite of the current mode, so the two must be
    // changed together.
    if (routed)
        return {"Routed",
                "Tool calls go through Velmo's router, so this client sees one server and loads tools on demand.", true,
                "Switch to Direct Mode", "direct"};
    return {"Direct", "This client talks to every MCP server directly with full tool schemas.", false,
            "Switch to Routed Mode", "routed"};
}

} // namespace velmo::ClientInspectorContent
