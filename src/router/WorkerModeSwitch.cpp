/*
 * Picks the mode from the argument after the program name; with nothing there, or an unknown word,
 * the caller gets none.
 */
#include "router/WorkerModeSwitch.h"

#include "router/MCPRouterServer.h"
#include "router/MCPSecretLauncher.h"

namespace velmo {

std::optional<int> runWorkerMode(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return std::nullopt;
    if (arguments[1] == "--launch-mcp") return MCPSecretLauncher::run(arguments);
    if (arguments[1] == "--router") return MCPRouterServer::run();
    return std::nullopt;
}

} // namespace velmo
