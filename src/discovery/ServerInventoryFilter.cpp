/*
 * Derives a two-state readiness from a server's switch, health and client list, and decides which
 * of the two states a list filter lets through.
 */
#include "discovery/ServerInventoryFilter.h"

namespace velmo {

ServerReadinessState readiness(const MCPServer& server, const std::vector<std::string>& configuredClientNames) {
    bool ready = server.isActive && server.health == HealthState::healthy && !configuredClientNames.empty();
    return ready ? ServerReadinessState::ready : ServerReadinessState::notReady;
}

bool includes(ServerInventoryFilter filter, ServerReadinessState state) {
    switch (filter) {
    case ServerInventoryFilter::all: return true;
    case ServerInventoryFilter::ready: return state == ServerReadinessState::ready;
    case ServerInventoryFilter::notReady: return state == ServerReadinessState::notReady;
    }
    // Reached only by a value outside the enumerators; such a filter hides nothing.
    return true;
}

} // namespace velmo
