#include "store/AppStore.h"

#include "discovery/DiscoveryResult.h"
#include "discovery/MCPDiscoveryService.h"
#include "store/AppStoreOperation.h"

#include <string>

namespace velmo {

void AppStore::refreshDiscovery()
{
    if (isDiscovering_)
        return;
    setDiscoveryError(std::nullopt);
    MCPDiscoveryService discovery;
    discovery.home = environment_.home;
    discovery.systemRoot = environment_.systemRoot;
    discovery.processEnvironment = environment_.processEnvironment;
    perform(
        {.busy = Field::isDiscovering, .clears = Clears::nothing, .priority = TaskPriority::userInitiated},
        [discovery] { return discovery.discover(); },
        [this](DiscoveryResult result) {
            setClients(std::move(result.clients));
            setDiscoveredServers(result.servers);
            setServers(std::move(result.servers));
            setDiscoverySummary(result.summary);
            setDiscoveryWarnings(std::move(result.warnings));
            setLastDiscoveryDate(environment_.runtime.wallNow());
            const auto visible = visibleServers();
            setSelectedServerID(visible.empty() ? std::nullopt : std::optional<UUID>(visible.front().id()));
            recordActivity("Local MCP sources scanned",
                           std::to_string(result.summary.installedClients) + " clients \u00B7 " +
                               std::to_string(result.summary.uniqueServers) + " unique servers",
                           "magnifyingglass.circle.fill");
        });
}

} // namespace velmo
