#include "HealthCheckPreflight.h"

#include "platform/Text.h"
#include "workspace/CanonicalMCPServer.h"

#include <algorithm>
#include <set>

namespace velmo {

std::vector<std::string> healthCheckSecretNames(const CanonicalMCPServer& server) {
    auto keychainNames = server.keychainSecretNames();
    std::set<std::string> names(keychainNames.begin(), keychainNames.end());
    // Only a remote server sends its bearer token; a stdio server's
    // leftover setting is not read.
    const auto& bearer = server.bearerTokenEnvironmentVariable;
    if (server.transport != "stdio" && !server.url.empty() && bearer && !bearer->empty()) names.insert(*bearer);
    std::vector<std::string> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });
    return sorted;
}

} // namespace velmo
