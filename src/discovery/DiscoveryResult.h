#pragma once

#include "workspace/AgentClient.h"
#include "workspace/DiscoverySummary.h"
#include "workspace/MCPServer.h"

#include <string>
#include <vector>

namespace velmo {

// What one discovery run found: one row per known client in catalogue
// order, the merged servers by name, the counts and the user-facing
// warnings in the order the failures happened.
struct DiscoveryResult {
    std::vector<AgentClient> clients;
    std::vector<MCPServer> servers;
    DiscoverySummary summary;
    std::vector<std::string> warnings;
};

} // namespace velmo
