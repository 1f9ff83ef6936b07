/*
 * Derives the lists, selections and counts shown on screen from the store's records. Each cached
 * list is asked for with its source records, a pair of revisions and a test: the first revision
 * stands for the records, the second for whatever else the test reads. The functions that report
 * changed rows query the same caches with the same kind of pair. A test that starts to read
 * another field needs that field's revision in the pair, or outdated rows could be kept.
 */
#include "store/AppStore.h"

#include "platform/Text.h"
#include "store/ListFilters.h"

#include <algorithm>

namespace velmo {

namespace {

// The positions of a list field that changed since a revision of it.
auto changesOf(const AppStore& store, AppStore::Field field)
{
    // Holds the store by reference, so the result is meant for use within the call it is passed
    // to.
    return [&store, field](AppStore::Revision since) { return store.changedPositionsSince(field, since); };
}

} // namespace

// Folding the text in the user's locale costs more than looking at one
// changed record, so it is done once per search.
const SearchQuery& AppStore::searchQuery() const
{
    const Revision search = fieldRevision(Field::searchText);
    // The query is kept with the revision it was built from: one built at revision 7 serves until
    // the text reaches another, say 8. Rebuilding destroys the old query, so a reference to it
    // must not be kept across a change of the text.
    if (!searchQuery_ || searchQuery_->first != search)
        searchQuery_.emplace(search, SearchQuery(searchText_));
    return searchQuery_->second;
}

const std::vector<MCPServer>& AppStore::visibleServers() const
{
    // The second revision is a constant 0 because visibility depends on the row alone, not on the
    // search.
    return visibleServersCache_.rows(servers_, {fieldRevision(Field::servers), 0}, changesOf(*this, Field::servers),
                                     ListFilters::isVisibleServer);
}

const std::vector<std::size_t>* AppStore::visibleServerRowsChangedSince(Revision since) const
{
    // The 0 must match the one visibleServers() uses, since both address the same cache.
    return visibleServersCache_.rowsChangedInPlaceSince({since, 0});
}

const std::vector<std::size_t>* AppStore::filteredServerRowsChangedSince(Revision since, Revision search) const
{
    return filteredServersCache_.rowsChangedInPlaceSince({since, search});
}

std::optional<MCPServer> AppStore::selectedServer() const
{
    // Given all servers rather than the filtered ones, so a search that hides the selected row
    // does not affect the result.
    return ListFilters::selectedServer(servers_, selectedServerID_);
}

const std::vector<MCPServer>& AppStore::filteredServers() const
{
    const SearchQuery& query = searchQuery();
    // Both conditions apply, so a search cannot bring up a server that visibleServers() leaves
    // out.
    return filteredServersCache_.rows(
        servers_, {fieldRevision(Field::servers), fieldRevision(Field::searchText)}, changesOf(*this, Field::servers),
        [&query](const MCPServer& row) { return ListFilters::isVisibleServer(row) && ListFilters::matches(row, query); });
}

std::vector<std::string> AppStore::configuredClientNames(const MCPServer& server) const
{
    return ListFilters::configuredClientNames(discoveredServers_, clientSyncRecords_, externallyChangedClients_, server);
}

const std::vector<ManagedSecret>& AppStore::filteredSecrets() const
{
    const SearchQuery& query = searchQuery();
    // The test also reads projectUsageByName_, so the search revision alone would miss a change in
    // usage while the text stays the same.
    return filteredSecretsCache_.rows(managedSecrets_, {fieldRevision(Field::managedSecrets), secretFilterRevision()},
                                      changesOf(*this, Field::managedSecrets), [&](const ManagedSecret& secret) {
                                          return ListFilters::matches(secret, projectUsageByName_, query);
                                      });
}

// With the search text at revision 12 and project usage at 9 the result is 12; if usage then moves
// to 13, so does the result. One number is enough only where a new revision of either field is
// higher than both earlier ones.
AppStore::Revision AppStore::secretFilterRevision() const
{
    // Revisions only grow, so the later one moves whenever either input changes.
    return std::max(fieldRevision(Field::searchText), fieldRevision(Field::projectUsageByName));
}

const std::vector<std::size_t>* AppStore::filteredSecretRowsChangedSince(Revision since, Revision filter) const
{
    // The filter argument is a value of secretFilterRevision(), not the revision of the search
    // text.
    return filteredSecretsCache_.rowsChangedInPlaceSince({since, filter});
}

std::optional<ManagedSecret> AppStore::selectedSecret() const
{
    // Unlike the server selection, this one is also given the filtered rows, and asking for them
    // may refresh their cache.
    return ListFilters::selectedSecret(managedSecrets_, filteredSecrets(), selectedSecretID_);
}

const std::vector<ManagedPrompt>& AppStore::filteredPrompts() const
{
    const SearchQuery& query = searchQuery();
    return filteredPromptsCache_.rows(prompts_, {fieldRevision(Field::prompts), fieldRevision(Field::searchText)},
                                      changesOf(*this, Field::prompts),
                                      [&query](const ManagedPrompt& prompt) { return ListFilters::matches(prompt, query); });
}

const std::vector<std::size_t>* AppStore::filteredPromptRowsChangedSince(Revision since, Revision search) const
{
    return filteredPromptsCache_.rowsChangedInPlaceSince({since, search});
}

std::size_t AppStore::activeServerCount() const
{
    // Counts over the visible servers, not the filtered ones, so typing a search does not change
    // the number.
    return ListFilters::activeServerCount(visibleServers());
}

std::vector<MCPServer> AppStore::attachableServers() const
{
    // The router's own entry takes no key: it is no server to attach one to.
    auto servers = visibleServers();
    // Sorts a copy, which leaves the cached rows in their own order. The sort is stable, so names
    // that compare equal, such as "GitHub" and "github", keep the order they had.
    std::stable_sort(servers.begin(), servers.end(), [](const MCPServer& a, const MCPServer& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return servers;
}

} // namespace velmo
