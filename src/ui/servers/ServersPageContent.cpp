/*
 * Words the servers page's texts and picks its overlay from the arguments alone, keeping no state.
 */
#include "ui/servers/ServersPageContent.h"

namespace velmo::ServersPageContent {

std::string countText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " MCP server" : " MCP servers");
}

std::string emptyFilteredTitle(ServerInventoryFilter filter) {
    return "No MCP servers match " + std::string(rawValue(filter));
}

// The scan is tested first, so a rescan that already has counts shows no overlay even over an
// empty store.
Overlay overlay(bool isDiscovering, const DiscoverySummary& summary, bool storeHasServers) {
    if (isDiscovering) return summary == DiscoverySummary{} ? Overlay::loading : Overlay::none;
    return storeHasServers ? Overlay::none : Overlay::noServers;
}

} // namespace velmo::ServersPageContent
