#include "store/AppStore.h"

#include "platform/Text.h"
#include "store/ListFilters.h"

#include <algorithm>

namespace velmo {

namespace {

template <class Store>
auto serverChangesOf(const Store& store)
{
    return [&store](AppStore::Revision since) { return store.changedPositionsSince(AppStore::Field::servers, since); };
}

} // namespace

const std::vector<MCPServer>& AppStore::visibleServers() const
{
    return visibleServersCache_.rows(servers_, {fieldRevision(Field::servers), 0}, serverChangesOf(*this),
                                     ListFilters::isVisibleServer);
}

const std::vector<std::size_t>* AppStore::visibleServerRowsChangedSince(Revision since) const
{
    return visibleServersCache_.rowsChangedInPlaceSince({since, 0});
}

const std::vector<std::size_t>* AppStore::filteredServerRowsChangedSince(Revision since, Revision search) const
{
    return filteredServersCache_.rowsChangedInPlaceSince({since, search});
}

std::optional<MCPServer> AppStore::selectedServer() const
{
    return ListFilters::selectedServer(servers_, selectedServerID_);
}

const std::vector<MCPServer>& AppStore::filteredServers() const
{
    const SearchQuery query(searchText_);
    return filteredServersCache_.rows(
        servers_, {fieldRevision(Field::servers), fieldRevision(Field::searchText)}, serverChangesOf(*this),
        [&query](const MCPServer& row) { return ListFilters::isVisibleServer(row) && ListFilters::matches(row, query); });
}

std::vector<std::string> AppStore::configuredClientNames(const MCPServer& server) const
{
    return ListFilters::configuredClientNames(discoveredServers_, clientSyncRecords_, externallyChangedClients_, server);
}

std::vector<ManagedSecret> AppStore::filteredSecrets() const
{
    return ListFilters::filteredSecrets(managedSecrets_, projectUsageByName_, SearchQuery(searchText_));
}

std::optional<ManagedSecret> AppStore::selectedSecret() const
{
    return ListFilters::selectedSecret(managedSecrets_, filteredSecrets(), selectedSecretID_);
}

std::vector<ManagedPrompt> AppStore::filteredPrompts() const
{
    return ListFilters::filteredPrompts(prompts_, SearchQuery(searchText_));
}

std::size_t AppStore::activeServerCount() const
{
    return ListFilters::activeServerCount(visibleServers());
}

std::vector<MCPServer> AppStore::attachableServers() const
{
    // The router's own entry takes no key: it is no server to attach one to.
    auto servers = visibleServers();
    std::stable_sort(servers.begin(), servers.end(), [](const MCPServer& a, const MCPServer& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return servers;
}

} // namespace velmo
