#pragma once

#include "discovery/ServerInventoryFilter.h"
#include "workspace/DiscoverySummary.h"

#include <cstddef>
#include <string>

namespace velmo::ServersPageContent {

// "1 MCP server", "0 MCP servers", "2 MCP servers".
std::string countText(std::size_t count);

// The list pane's line when the filter and the search leave nothing.
std::string emptyFilteredTitle(ServerInventoryFilter filter);

// What lies over both panes: the scan's loader before any scan has
// counted something, the placeholder of an empty store, or nothing.
enum class Overlay { none, loading, noServers };

Overlay overlay(bool isDiscovering, const DiscoverySummary& summary, bool storeHasServers);

} // namespace velmo::ServersPageContent
