#pragma once

#include "store/AppStoreValues.h"
#include "store/SearchQuery.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo {

// The selection and the list filters of the servers, secrets and prompts
// screens, over values the store passes in. Nothing is sorted (but the
// client names) and nothing is cached: every call walks the lists anew.
namespace ListFilters {

// Without the router's own entry (isRouterEntry).
std::vector<MCPServer> visibleServers(const std::vector<MCPServer>& servers);
bool isVisibleServer(const MCPServer& row);
// The visible row with the id, else the first visible row, else none. It
// takes all the servers and copies only the one it returns: the inspector
// asks on every change of the selection.
std::optional<MCPServer> selectedServer(const std::vector<MCPServer>& servers,
                                        const std::optional<UUID>& selectedServerID);
// Matched on the name, the category, then each tool's name and summary.
std::vector<MCPServer> filteredServers(const std::vector<MCPServer>& visibleServers, const SearchQuery& query);
bool matches(const MCPServer& row, const SearchQuery& query);
// The clients whose file holds the server, each once, in the user's order:
// the source clients of the discovered rows with its name (any case), which
// are its direct entries, and the clients whose last verified sync left its
// launcher entry there or, for an active server, the router's entry that
// fronts it. A record of a file changed since is no evidence.
std::vector<std::string> configuredClientNames(const std::vector<MCPServer>& discoveredServers,
                                               const ClientSyncRecords& records,
                                               const std::set<std::string>& changedClients, const MCPServer& server);
// Matched on the names, the provider's and the environment's labels, the
// owner, purpose, billing label, allowed clients, then the name and folder
// of each project that uses the secret's variable.
bool matches(const ManagedSecret& secret, const SecretProjectUsages& projectUsageByName, const SearchQuery& query);
// The secret with the id among all secrets (the search does not hide it),
// else the first filtered secret, else the first secret, else none.
std::optional<ManagedSecret> selectedSecret(const std::vector<ManagedSecret>& secrets,
                                            const std::vector<ManagedSecret>& filteredSecrets,
                                            const std::optional<UUID>& selectedSecretID);
// Matched on the name, summary, scope, body, each tag, then each client.
bool matches(const ManagedPrompt& prompt, const SearchQuery& query);
std::size_t activeServerCount(const std::vector<MCPServer>& visibleServers);

} // namespace ListFilters
} // namespace velmo
