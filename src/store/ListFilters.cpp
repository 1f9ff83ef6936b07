/*
 * Picks, filters and counts rows for the list screens, and works out which clients hold a server.
 * The functions keep no state: they read the lists and the query they are given and return copies
 * or plain values. filteredServers and activeServerCount do not drop the router's entry
 * themselves, so their input has to come from visibleServers. The two selection functions try the
 * id first and fall back to a first row when it finds nothing.
 */
#include "store/ListFilters.h"

#include "platform/Text.h"
#include "store/RouterEntry.h"

#include <algorithm>
#include <iterator>

namespace velmo::ListFilters {
namespace {

// What a record of a sync that wrote and verified the file says.
constexpr std::string_view verifiedResult = "Verified";
// The name of the router's entry in the client files Velmo writes.
constexpr std::string_view routerEntryName = "velmo-router";

// An empty query returns the whole list without calling the predicate; otherwise the kept rows
// stay in their input order.
template <class Row, class Matches>
std::vector<Row> matching(const std::vector<Row>& rows, const SearchQuery& query, Matches matches)
{
    if (query.isEmpty())
        return rows;
    std::vector<Row> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), matches);
    return kept;
}

// An empty list of fields gives false, so a record without tags or clients can match on its other
// fields only.
bool matchesAny(const SearchQuery& query, const std::vector<std::string>& fields)
{
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return query.matches(field); });
}

template <class Row>
std::optional<Row> firstOf(const std::vector<Row>& rows)
{
    return rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
}

} // namespace

std::vector<MCPServer> visibleServers(const std::vector<MCPServer>& servers)
{
    std::vector<MCPServer> visible;
    std::copy_if(servers.begin(), servers.end(), std::back_inserter(visible), isVisibleServer);
    return visible;
}

bool isVisibleServer(const MCPServer& row)
{
    return !isRouterEntry(row);
}

std::optional<MCPServer> selectedServer(const std::vector<MCPServer>& servers,
                                        const std::optional<UUID>& selectedServerID)
{
    const auto visible = isVisibleServer;
    // An id that names the router's row, or no row at all, falls through to the first visible row:
    // with rows router, A, B and the router's id, the result is A.
    if (selectedServerID) {
        const auto found = std::find_if(servers.begin(), servers.end(), [&](const MCPServer& row) {
            return row.id() == *selectedServerID && visible(row);
        });
        if (found != servers.end())
            return *found;
    }
    const auto first = std::find_if(servers.begin(), servers.end(), visible);
    return first == servers.end() ? std::nullopt : std::optional<MCPServer>(*first);
}

std::vector<MCPServer> filteredServers(const std::vector<MCPServer>& visibleServers, const SearchQuery& query)
{
    return matching(visibleServers, query, [&](const MCPServer& row) { return matches(row, query); });
}

bool matches(const MCPServer& row, const SearchQuery& query)
{
    return query.isEmpty() || query.matches(row.name) || query.matches(row.category) ||
           std::any_of(row.tools.begin(), row.tools.end(), [&](const MCPTool& tool) {
               return query.matches(tool.name) || query.matches(tool.summary);
           });
}

std::vector<std::string> configuredClientNames(const std::vector<MCPServer>& discoveredServers,
                                               const ClientSyncRecords& records,
                                               const std::set<std::string>& changedClients, const MCPServer& server)
{
    std::vector<std::string> names;
    // Compares names exactly and keeps the first, so a client found both by discovery and by its
    // sync record is listed once.
    const auto add = [&names](const std::string& client) {
        if (std::find(names.begin(), names.end(), client) == names.end())
            names.push_back(client);
    };
    for (const auto& row : discoveredServers) {
        if (Text::equalsIgnoringCase(row.name, server.name))
            std::for_each(row.sourceClients.begin(), row.sourceClients.end(), add);
    }
    // Where a client's record holds only velmo-router, an active server lists that client and an
    // inactive one does not.
    const bool frontedByRouter = server.isActive && !isRouterEntry(server);
    for (const auto& [client, record] : records) {
        // A file changed since its sync may have lost the entries the record names, so the record
        // is skipped whole; the client can still be listed through a discovered row.
        if (record.lastResult != verifiedResult || changedClients.contains(client))
            continue;
        const auto& entries = record.deployedServerNames;
        const bool holdsEntry = std::any_of(entries.begin(), entries.end(), [&server](const std::string& entry) {
            return Text::equalsIgnoringCase(entry, server.name);
        });
        const bool holdsRouter = std::find(entries.begin(), entries.end(), routerEntryName) != entries.end();
        if (holdsEntry || (frontedByRouter && holdsRouter))
            add(client);
    }
    // Names that compare equal keep the order they were added in, those from discovered rows ahead
    // of those from records.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    return names;
}

bool matches(const ManagedSecret& secret, const SecretProjectUsages& projectUsageByName, const SearchQuery& query)
{
    if (query.isEmpty() || query.matches(secret.displayName) || query.matches(secret.environmentName) ||
        query.matches(rawValue(secret.provider)) || query.matches(rawValue(secret.lifecycleEnvironment)) ||
        query.matches(secret.owner) || query.matches(secret.purpose) || query.matches(secret.billingLabel) ||
        matchesAny(query, secret.allowedClients))
        return true;
    // Reached only when none of the secret's own fields matched. The lookup is by variable name,
    // so secrets that share one also share its project matches.
    const auto usages = projectUsageByName.find(secret.environmentName);
    if (usages == projectUsageByName.end())
        return false;
    return std::any_of(usages->second.begin(), usages->second.end(), [&](const SecretProjectUsage& usage) {
        return query.matches(usage.projectName) || query.matches(usage.projectPath);
    });
}

std::optional<ManagedSecret> selectedSecret(const std::vector<ManagedSecret>& secrets,
                                            const std::vector<ManagedSecret>& filteredSecrets,
                                            const std::optional<UUID>& selectedSecretID)
{
    if (selectedSecretID) {
        const auto found = std::find_if(secrets.begin(), secrets.end(),
                                        [&](const ManagedSecret& secret) { return secret.id == *selectedSecretID; });
        if (found != secrets.end())
            return *found;
    }
    // The search narrows this fallback but not the lookup by id: when nothing is selected and no
    // secret matches, the first of all secrets is returned, and none only when there are no
    // secrets.
    if (auto first = firstOf(filteredSecrets))
        return first;
    return firstOf(secrets);
}

bool matches(const ManagedPrompt& prompt, const SearchQuery& query)
{
    return query.isEmpty() || query.matches(prompt.name) || query.matches(prompt.summary) ||
           query.matches(prompt.scope) || query.matches(prompt.body) || matchesAny(query, prompt.tags) ||
           matchesAny(query, prompt.availableClients);
}

std::size_t activeServerCount(const std::vector<MCPServer>& visibleServers)
{
    return static_cast<std::size_t>(std::count_if(visibleServers.begin(), visibleServers.end(),
                                                  [](const MCPServer& row) { return row.isActive; }));
}

} // namespace velmo::ListFilters
