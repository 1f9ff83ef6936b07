#pragma once

#include "workspace/AgentClient.h"
#include "workspace/ClientFileReads.h"
#include "workspace/DiscoverySummary.h"
#include "workspace/MCPServer.h"

#include <memory>
#include <string>
#include <vector>

namespace velmo {

// What one discovery run found: one row per known client in catalogue
// order, the merged servers by name, the counts and the user-facing
// warnings in the order the failures happened; and the client files as
// the run read them, for the readers that follow it.
struct DiscoveryResult {
    std::vector<AgentClient> clients;
    std::vector<MCPServer> servers;
    DiscoverySummary summary;
    std::vector<std::string> warnings;
    std::shared_ptr<const ClientFileReads> files;
};

} // namespace velmo
