#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// "--launch-mcp <server id>": runs one managed server with its keyring
// secrets in its environment, on this process's own standard streams, or
// bridges a remote server to them. Client entries start this, so secret
// values never sit in a client's configuration file.
namespace MCPSecretLauncher {

// The whole argument vector, program path first; returns the exit status:
// the child's, or 64, 65, 66, 70, 78, 127 for the launcher's own failures.
int run(const std::vector<std::string>& arguments);

// The server's arguments with each "${NAME}" of a bound variable replaced by
// that variable's value in `environment`; other text is left alone. The
// router's sessions use it too, so a server runs the same routed or direct.
std::vector<std::string> resolvedArguments(const CanonicalMCPServer& server,
                                           const std::map<std::string, std::string>& environment);

// "Velmo launcher: <message>\n" in one write to standard error.
void writeError(std::string_view message);

// Relays standard input and output to the server's remote endpoint.
int runRemoteBridge(const CanonicalMCPServer& server);

} // namespace MCPSecretLauncher
} // namespace velmo
