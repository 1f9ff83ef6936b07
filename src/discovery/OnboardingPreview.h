#pragma once

#include "workspace/AgentClient.h"
#include "workspace/DiscoveredSkill.h"
#include "workspace/MCPServer.h"

#include <string>
#include <vector>

namespace velmo {

// What the onboarding screen shows before the first import.
struct OnboardingPreview {
    std::vector<AgentClient> installedClients;
    std::vector<MCPServer> servers;
    std::vector<DiscoveredSkill> skills;
    std::vector<std::string> secretNames;

    static const OnboardingPreview empty;
};

inline const OnboardingPreview OnboardingPreview::empty{};

} // namespace velmo
