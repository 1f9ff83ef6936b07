/*
 * Builds the result rows shown while the user searches from the overview. Five sources pass one
 * after another through the same helper, which filters, caps and converts them into one flat list,
 * so the order of the calls is the order on the page. Lists the store has already matched are
 * taken whole, while clients and activity are tested against the query here.
 */
#include "ui/overview/OverviewSearchContent.h"

#include "ui/design/ProviderSymbols.h"
#include "store/SearchQuery.h"
#include "workspace/RawValueEnum.h"

#include <cstddef>
#include <functional>

namespace velmo::OverviewSearchContent {
namespace {

constexpr std::string_view separator = " \u00B7 ";
constexpr std::size_t groupLimit = 4;
constexpr std::size_t activityLimit = 3;

std::string joined(std::string_view first, std::string_view second) {
    return std::string(first) + std::string(separator) + std::string(second);
}

// Up to `limit` rows of the items `keep` accepts, in the items' order.
template <class Item>
void appendGroup(std::vector<SearchRow>& rows, const std::vector<Item>& items, std::size_t limit,
                 const std::function<bool(const Item&)>& keep, const std::function<SearchRow(const Item&)>& row) {
    // Counts only the rows of this group, because the vector already holds those of earlier
    // groups.
    std::size_t added = 0;
    for (const Item& item : items) {
        if (added == limit) return;
        if (!keep(item)) continue;
        rows.push_back(row(item));
        ++added;
    }
}

// Stands in as the filter for sources that arrive already matched.
template <class Item>
bool keepAll(const Item&) {
    return true;
}

} // namespace

// Asks the same SearchQuery that rows() does, so both agree on which text counts as blank.
bool isSearching(std::string_view searchText) { return !SearchQuery(searchText).isEmpty(); }

std::vector<SearchRow> rows(std::string_view searchText, const SearchSources& sources) {
    const SearchQuery query(searchText);
    std::vector<SearchRow> rows;
    if (query.isEmpty()) return rows;
    // The item type is spelled out in each of these calls because a lambda cannot be deduced as a
    // std::function parameter.
    appendGroup<MCPServer>(rows, sources.filteredServers, groupLimit, keepAll<MCPServer>, [](const MCPServer& server) {
        return SearchRow{server.name, joined(server.category, server.transport), "server.rack", RowTint::accentBright,
                         AppSection::servers};
    });
    // The filter captures the query by reference, which is fine because appendGroup has finished
    // with it when it returns.
    appendGroup<AgentClient>(
        rows, sources.clients, groupLimit, [&query](const AgentClient& client) { return query.matches(client.name); },
        [](const AgentClient& client) {
            return SearchRow{client.name, joined(rawValue(client.state), rawValue(client.syncState)), client.symbol,
                             RowTint::healthy, AppSection::clients};
        });
    // A row shows the key's display name, provider and environment variable name, and does not
    // carry its value.
    appendGroup<ManagedSecret>(rows, sources.filteredSecrets, groupLimit, keepAll<ManagedSecret>,
                               [](const ManagedSecret& secret) {
                                   return SearchRow{secret.displayName,
                                                    joined(rawValue(secret.provider), secret.environmentName),
                                                    std::string(ProviderSymbols::symbol(secret.provider)), RowTint::warning,
                                                    AppSection::secrets};
                               });
    appendGroup<ManagedPrompt>(rows, sources.filteredPrompts, groupLimit, keepAll<ManagedPrompt>,
                               [](const ManagedPrompt& prompt) {
                                   return SearchRow{prompt.name, promptDetail(prompt), "text.bubble.fill",
                                                    RowTint::accentBright, AppSection::prompts};
                               });
    // A match in either the title or the detail is enough, and the cap counts matches, so older
    // events are still looked at until three are found.
    appendGroup<ActivityEvent>(
        rows, sources.activity, activityLimit,
        [&query](const ActivityEvent& event) { return query.matches(event.title) || query.matches(event.detail); },
        [](const ActivityEvent& event) {
            return SearchRow{event.title, event.detail, event.symbol, RowTint::accentBright, AppSection::activity};
        });
    return rows;
}

std::string promptDetail(const ManagedPrompt& prompt) {
    std::string tags;
    // The comma goes before the second tag only, so the tags review, git and docs give "review,
    // git".
    for (std::size_t index = 0; index < prompt.tags.size() && index < 2; ++index)
        tags += (index == 0 ? "" : ", ") + prompt.tags[index];
    // The word stays plural for one variable, as the library writes it.
    return prompt.scope + std::string(separator) +
           std::to_string(ManagedPrompt::extractVariableNames(prompt.body).size()) + " variables" +
           std::string(separator) + tags;
}

} // namespace velmo::OverviewSearchContent
