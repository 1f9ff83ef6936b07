#include "router/MCPSecretLauncher.h"

namespace velmo::MCPSecretLauncher {

// Remote servers reach clients through the application's router until the
// launcher's own bridge lands.
int runRemoteBridge(const CanonicalMCPServer& server) {
    writeError("The remote server " + server.name + " cannot be launched by this version.");
    return 70;
}

} // namespace velmo::MCPSecretLauncher
