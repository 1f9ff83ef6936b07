#pragma once

#include "workspace/CanonicalMCPServer.h"
#include "workspace/EntryCommands.h"
#include "workspace/RoutingModeStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class CanonicalWorkspaceService;

// The writing side of the client entry codec: one canonical server becomes
// one client entry, and a deployment plan decides which servers a client
// receives and what its servers member becomes. (The reading side is
// MCPJSONServerCodec.h; this half needs the JSON type in full.)
namespace MCPJSONServerCodec {

// How one client writes its entries. Every client writes launcher entries
// (the worker with "--launch-mcp" and the server's id) for servers that need
// a secret or a sign-in, so no keyring value ever lands in a client file.
struct EntryStyle {
    // The member holding a remote server's URL; none: the client gets a
    // command entry for every server.
    std::optional<std::string> remoteURLKey;
    bool remoteType = false;       // "type": "sse" or "http" on remote entries
    bool commandType = false;      // "type": "stdio" on command entries
    bool bearerHeader = false;     // "Authorization": "Bearer ${VAR}" from the bearer variable
    bool resolvesCommands = false; // direct entries get the resolved command and a "PATH"

    // The general generator: remote entries under `remoteURLKey`, "type"
    // members on every entry when `includeType`, direct commands resolved.
    static EntryStyle shared(std::string remoteURLKey, bool includeType);
};

// Which servers a client receives beyond its routing mode, and which of the
// deployed servers' secrets it needs from the keyring.
struct PlanRules {
    EntryStyle style;
    // A client's own rule on the enabled candidates; empty: all of them.
    std::function<bool(const CanonicalMCPServer&)> deploys;
    // Keyring names only from stdio servers and servers without a URL.
    bool keychainNamesFromLocalServersOnly = false;
    // The secrets of deployed remote servers come from the client's own
    // environment, and their variable names are reported as such.
    bool remoteSecretsFromClientEnvironment = false;
};

struct DeploymentPlan {
    nlohmann::json section = nlohmann::json::object(); // the new servers member
    std::int64_t deployedServerCount = 0;
    std::int64_t preservedServerCount = 0;
    std::vector<std::string> overwrittenServerNames;          // sorted
    std::vector<std::string> skippedServerNames;              // sorted; neither written nor removed
    std::vector<std::string> removedServerNames;              // sorted; entries the new member drops
    std::vector<std::string> keychainSecretNames;             // distinct, sorted
    std::vector<std::string> externalEnvironmentSecretNames;  // distinct, sorted
};

// True when the server has an effective secret binding, a plain-text
// credential in its environment, or signs in with OAuth.
bool needsLauncher(const CanonicalMCPServer& server);

// Launcher and router entries start `commands`' worker; direct commands
// are resolved with its resolver when the style asks for it.
nlohmann::json generatedConfiguration(const CanonicalMCPServer& server, std::string_view remoteURLKey,
                                      bool includeRemoteType, const EntryCommands& commands);
nlohmann::json generatedConfiguration(const CanonicalMCPServer& server, const EntryStyle& style,
                                      const EntryCommands& commands);

// The entry to write: the existing entry's own members (when it is an
// object) without the managed keys, with every generated member put in.
nlohmann::json preservingOptions(const nlohmann::json* existing, const nlohmann::json& generated);

// The workspace's servers, or noCanonicalServers when it has none.
std::vector<CanonicalMCPServer> deployableServers(const CanonicalWorkspaceService& workspace);

// Which of the loaded servers the client receives (its routing mode, the
// enabled flags, the client's own rule) and its new servers member, built
// from `existingServers` (the member as read; anything but an object counts
// as empty) so that entries the system does not deploy stay as they are.
DeploymentPlan deploymentPlan(const std::string& clientName, const std::vector<CanonicalMCPServer>& servers,
                              const nlohmann::json& existingServers, bool includeExistingClientServers,
                              const RoutingModeStore& routingStore, const PlanRules& rules,
                              const EntryCommands& commands);

} // namespace MCPJSONServerCodec
} // namespace velmo
