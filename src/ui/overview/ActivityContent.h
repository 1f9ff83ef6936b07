#pragma once

#include "router/RoutedActivityEntry.h"
#include "workspace/InventoryStates.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::ActivityContent {

// "0 issues", "1 event", "200 calls": the selected feed's item count.
std::string feedCountText(WorkspaceActivityFeed feed, std::size_t count);
// "Current local state" for the issues, "Local history only" for the logs.
std::string_view scopeLabel(WorkspaceActivityFeed feed);
// The routed feed's empty state, by whether the workspace has a router entry.
std::string_view routedEmptyBody(bool hasRouterEntry);

// The type chip of a configuration event, from its symbol (case-sensitive):
// "Security" for a key, "Discovery" for an arrow, else "Sync".
std::string_view activityType(std::string_view symbol);

// "github · create_issue", or the router's action when the call names no
// server and tool.
std::string routedCallTitle(const std::optional<std::string>& server, const std::optional<std::string>& tool,
                            std::string_view action);
// "Claude Desktop · 42 ms · arguments not recorded"
std::string routedCallSubtitle(std::string_view client, std::int64_t durationMilliseconds);

} // namespace velmo::ActivityContent
