/*
 * Supplies the wording and counts for a server's tool list, computed from the arguments alone. The
 * row limit caps the rows and triggers the note under them, while the title and the enabled and
 * disabled counts cover the full list. For a list without tools, emptyState picks the explanation
 * by whether the server was ever checked and then by its health.
 */
#include "ui/servers/ServerToolsContent.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmo::ServerToolsContent {
namespace {

constexpr const char* unavailableDetail =
    "Activation did not return a tool list. Review Connection in Overview, then use Retry above.";

std::string clientCount(std::int64_t count) {
    return count == 1 ? "1 MCP Client" : std::to_string(count) + " MCP Clients";
}

EmptyState unavailable(Tone tone) {
    return {"exclamationmark.triangle.fill", tone, "Tools unavailable", unavailableDetail};
}

} // namespace

std::string groupTitle(std::size_t toolCount) {
    if (toolCount == 0) return "Tools";
    return Text::counted(toolCount, "tool", "tools");
}

Counts counts(const std::vector<MCPTool>& tools) {
    const auto enabled = static_cast<std::size_t>(
        std::count_if(tools.begin(), tools.end(), [](const MCPTool& tool) { return tool.enabled; }));
    // The enabled tools are part of the whole, so the unsigned subtraction can't wrap: 3 enabled
    // of 5 gives 3 and 2.
    return {enabled, tools.size() - enabled};
}

std::size_t shownCount(std::size_t toolCount) { return std::min(toolCount, shownToolLimit); }

std::optional<std::string> limitNote(std::size_t toolCount) {
    // Exactly 40 tools give no note; 41 give "Showing 40 of 41 tools."
    if (toolCount <= shownToolLimit) return std::nullopt;
    return "Showing " + std::to_string(shownToolLimit) + " of " + std::to_string(toolCount) + " tools.";
}

std::string explanation(bool hasBeenChecked) {
    if (!hasBeenChecked) return "Loaded from Velmo’s local cache. Check the connection to refresh this list.";
    return "Choose which tools Velmo exposes in routed mode. Disabled tools are hidden from search and blocked when "
           "called.";
}

// The tools themselves aren't looked at, so the caller must ask only when there are none to show.
EmptyState emptyState(const MCPServer& server) {
    // Until a first check the health is ignored; what matters is whether some client already has
    // the server configured.
    if (!server.lastCheckedAt) {
        if (server.assignedClients >= 1)
            return {"circle.dashed", Tone::tertiary, "Tools not loaded",
                    "Configured in " + clientCount(server.assignedClients) +
                        ", but MCP Clients do not share their live tool schemas with Velmo. Use Activate above to "
                        "verify and load them."};
        return {"circle.dashed", Tone::tertiary, "Tools not loaded",
                "Use Activate above to verify this server, load its tools, and make it available to MCP Clients."};
    }
    switch (server.health) {
    case HealthState::healthy:
        return {"tray", Tone::tertiary, "No tools reported",
                "The latest MCP connection succeeded, but this server returned no tools. Use Refresh above to check "
                "again."};
    case HealthState::warning:
        // The three states that aren't healthy share one text and differ only in tone.
        return unavailable(Tone::warning);
    case HealthState::offline:
        return unavailable(Tone::error);
    case HealthState::unchecked:
        return unavailable(Tone::tertiary);
    }
    // This covers a value outside the enumerators, with the same answer as an unchecked server.
    return unavailable(Tone::tertiary);
}

// The label and switch value state how the tool is now, while the hint and tooltip name the
// opposite, what a click would do: an enabled tool "search" reads "Enabled" with the tooltip
// "Disable search". The initialisers are positional and all strings, so reordering the struct's
// fields would swap texts without a compile error.
RowTexts rowTexts(const MCPTool& tool) {
    if (tool.enabled)
        return {tool.name + ", enabled", tool.name + " availability", "Enabled", "Disables this tool in routed mode",
                "Disable " + tool.name};
    return {tool.name + ", disabled", tool.name + " availability", "Disabled", "Enables this tool in routed mode",
            "Enable " + tool.name};
}

} // namespace velmo::ServerToolsContent
