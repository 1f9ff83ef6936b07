#pragma once

#include "workspace/ActivityEvent.h"
#include "workspace/AgentClient.h"
#include "workspace/AppSection.h"
#include "workspace/MCPServer.h"
#include "workspace/ManagedPrompt.h"
#include "workspace/ManagedSecret.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmo::OverviewSearchContent {

// The theme colour of a row's symbol and tile.
enum class RowTint { accentBright, healthy, warning };

struct SearchRow {
    std::string title;
    std::string detail;
    std::string symbol;
    RowTint tint;
    AppSection destination;

    bool operator==(const SearchRow&) const = default;
};

// What the rows are drawn from. Servers, secrets and prompts are the
// store's lists already matched against the search text; clients and
// activity are matched here.
struct SearchSources {
    const std::vector<MCPServer>& filteredServers;
    const std::vector<AgentClient>& clients;
    const std::vector<ManagedSecret>& filteredSecrets;
    const std::vector<ManagedPrompt>& filteredPrompts;
    const std::vector<ActivityEvent>& activity; // newest first
};

// The page shows search results instead of the dashboard.
bool isSearching(std::string_view searchText);

// Servers, clients, keys, prompts and activity, at most 4, 4, 4, 4 and 3,
// in that order and each in its source's order; none for a blank query.
std::vector<SearchRow> rows(std::string_view searchText, const SearchSources& sources);

// "Global · 2 variables · review, git": the scope, the number of distinct
// placeholders of the body, and the first two tags.
std::string promptDetail(const ManagedPrompt& prompt);

} // namespace velmo::OverviewSearchContent
