#include "adapters/MCPJSONServerCodecGeneration.h"

#include "adapters/ClientAdapterError.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/PlainTextCredentials.h"
#include "workspace/RouterEntry.h"
#include "workspace/RoutingModeStore.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <set>

namespace velmo::MCPJSONServerCodec {

namespace {

using json = nlohmann::json;

// The members the system owns in an entry; everything else is the client's.
constexpr std::array<std::string_view, 10> managedKeys{"command", "args", "cwd", "env", "url",
                                                       "serverUrl", "headers", "type", "enabled", "disabled"};

std::string workerCommand(const CanonicalMCPServer& server, const EntryCommands& commands) {
    return commands.launcherExecutablePath.value_or(server.command);
}

bool isRemoteEntry(const CanonicalMCPServer& server) {
    return server.transport != "stdio" && !server.url.empty() && !needsLauncher(server);
}

json remoteEntry(const CanonicalMCPServer& server, const EntryStyle& style) {
    json entry = json::object();
    entry[*style.remoteURLKey] = server.url;
    if (style.remoteType)
        entry["type"] = server.transport == "sse" ? "sse" : "http";
    std::map<std::string, std::string> headers = server.headers;
    if (style.bearerHeader && server.bearerTokenEnvironmentVariable)
        headers["Authorization"] = "Bearer ${" + *server.bearerTokenEnvironmentVariable + "}";
    if (!headers.empty())
        entry["headers"] = headers;
    return entry;
}

json commandEntry(const CanonicalMCPServer& server, const EntryStyle& style, const EntryCommands& commands) {
    std::map<std::string, std::string> environment = PlainTextCredentials::settingsOf(server);
    std::string command;
    std::vector<std::string> arguments;
    if (needsLauncher(server)) {
        command = workerCommand(server, commands);
        arguments = {"--launch-mcp", server.id.text()};
    } else {
        arguments = server.arguments;
        command = isRouterEntry(server.arguments) ? workerCommand(server, commands) : server.command;
        if (style.resolvesCommands) {
            ResolvedCommand resolved = commands.resolver.resolve(command, arguments);
            if (!resolved.failure) {
                command = std::move(resolved.executable);
                arguments = std::move(resolved.arguments);
            }
            environment.try_emplace("PATH", commands.resolver.childPATH());
        }
    }
    json entry = json::object();
    entry["command"] = command;
    entry["args"] = arguments;
    if (style.commandType)
        entry["type"] = "stdio";
    if (!server.workingDirectory.empty())
        entry["cwd"] = server.workingDirectory;
    if (!environment.empty())
        entry["env"] = environment;
    return entry;
}

bool isLocalServer(const CanonicalMCPServer& server) {
    return server.transport == "stdio" || server.url.empty();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sortedDistinct(std::vector<std::string> names) {
    names = sorted(std::move(names));
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

bool needsLauncher(const CanonicalMCPServer& server) {
    return server.usesOAuth || PlainTextCredentials::startsWithSecrets(server);
}

EntryStyle EntryStyle::shared(std::string remoteURLKey, bool includeType) {
    return EntryStyle{.remoteURLKey = std::move(remoteURLKey),
                      .remoteType = includeType,
                      .commandType = includeType,
                      .bearerHeader = false,
                      .resolvesCommands = true};
}

json generatedConfiguration(const CanonicalMCPServer& server, std::string_view remoteURLKey, bool includeRemoteType,
                            const EntryCommands& commands) {
    return generatedConfiguration(server, EntryStyle::shared(std::string(remoteURLKey), includeRemoteType), commands);
}

json generatedConfiguration(const CanonicalMCPServer& server, const EntryStyle& style, const EntryCommands& commands) {
    if (style.remoteURLKey && isRemoteEntry(server))
        return remoteEntry(server, style);
    return commandEntry(server, style, commands);
}

json preservingOptions(const json* existing, const json& generated) {
    json entry = existing && existing->is_object() ? *existing : json::object();
    for (std::string_view key : managedKeys)
        entry.erase(std::string(key));
    for (const auto& [key, value] : generated.items())
        entry[key] = value;
    return entry;
}

std::vector<CanonicalMCPServer> deployableServers(const CanonicalWorkspaceService& workspace) {
    std::vector<CanonicalMCPServer> servers = workspace.loadServers();
    if (servers.empty())
        throw ClientAdapterError::noCanonicalServers();
    return servers;
}

namespace {

bool receivesTheRouter(const std::vector<CanonicalMCPServer>& deployed) {
    return std::any_of(deployed.begin(), deployed.end(),
                       [](const CanonicalMCPServer& server) { return isRouterEntry(server.arguments); });
}

// Whether every member of the client's entry is one a direct sync writes,
// with the same value: dropping it then loses nothing of the user's.
bool holdsNothingBut(const json& entry, const json& generated) {
    if (!entry.is_object()) return false;
    for (const auto& [key, value] : entry.items())
        if (!generated.contains(key) || generated.at(key) != value) return false;
    return true;
}

// A client that receives the router reaches the other enabled servers
// through it. Their entries that hold nothing but what a direct sync writes
// (entries Velmo wrote, or the definition it imported from them) would show
// each server twice, so they go; a direct sync writes them back. An entry
// with anything else of the user's stays as it is.
void dropDirectEntriesOfRoutedServers(json& section, const std::vector<CanonicalMCPServer>& servers,
                                      const std::vector<CanonicalMCPServer>& deployed, const PlanRules& rules,
                                      const EntryCommands& commands) {
    for (const CanonicalMCPServer& server : servers) {
        const bool isDeployed = std::any_of(deployed.begin(), deployed.end(),
                                            [&](const CanonicalMCPServer& other) { return other.id == server.id; });
        const bool directSyncWrites = server.enabled && (!rules.deploys || rules.deploys(server));
        if (isDeployed || !directSyncWrites || isRouterEntry(server.arguments)) continue;
        const auto entry = section.find(server.name);
        if (entry != section.end() && holdsNothingBut(*entry, generatedConfiguration(server, rules.style, commands)))
            section.erase(entry);
    }
}

// Whether the client's entry, under the router server's name, is a router
// entry: one of its arguments is exactly "--router". Its command is not
// looked at: it names wherever the worker was when that entry was written,
// and the worker moves (a new build, a reinstall, the installed copy
// replacing the shipped one).
bool isWrittenRouterEntry(const json& entry) {
    if (!entry.is_object()) return false;
    const json arguments = entry.value("args", json::array());
    return arguments.is_array() && std::find(arguments.begin(), arguments.end(), json(routerArgument)) != arguments.end();
}

// A client that does not receive the router reaches every server directly;
// the router entry a routed sync wrote would show each server twice.
void dropWrittenRouterEntries(json& section, const std::vector<CanonicalMCPServer>& servers) {
    for (const CanonicalMCPServer& server : servers) {
        if (!isRouterEntry(server.arguments)) continue;
        const auto entry = section.find(server.name);
        if (entry != section.end() && isWrittenRouterEntry(*entry)) section.erase(entry);
    }
}

// The servers the plan neither writes nor removes and whose entries, if
// any, stay as they are. The router entry is none of the user's servers,
// and a server the router fronts is reached through it.
std::vector<std::string> skippedNames(const std::vector<CanonicalMCPServer>& servers,
                                      const std::set<std::string>& deployedNames, const json& existing,
                                      const json& section, bool routed) {
    std::vector<std::string> names;
    for (const CanonicalMCPServer& server : servers) {
        if (deployedNames.contains(server.name) || isRouterEntry(server.arguments)) continue;
        const bool removed = existing.contains(server.name) && !section.contains(server.name);
        const bool fronted = routed && server.enabled && !section.contains(server.name);
        if (!removed && !fronted) names.push_back(server.name);
    }
    return sorted(std::move(names));
}

std::vector<std::string> removedNames(const json& existing, const json& section) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : existing.items())
        if (!section.contains(name)) names.push_back(name);
    return sorted(std::move(names));
}

} // namespace

DeploymentPlan deploymentPlan(const std::string& clientName, const std::vector<CanonicalMCPServer>& servers,
                              const json& existingServers, bool includeExistingClientServers,
                              const RoutingModeStore& routingStore, const PlanRules& rules,
                              const EntryCommands& commands) {
    const json existing = existingServers.is_object() ? existingServers : json::object();

    std::vector<CanonicalMCPServer> candidates = routingStore.deploymentServers(clientName, servers);
    if (includeExistingClientServers) {
        for (const CanonicalMCPServer& server : servers) {
            bool isCandidate = std::any_of(candidates.begin(), candidates.end(),
                                           [&](const CanonicalMCPServer& candidate) { return candidate.id == server.id; });
            // The router entry is only ever written by its routing mode.
            if (existing.contains(server.name) && !isCandidate && !isRouterEntry(server.arguments))
                candidates.push_back(server);
        }
    }
    // A client's own entry of a server that needs the launcher is replaced
    // by a launcher entry even where the client would not get the server
    // otherwise: kept as it is, the entry would keep the credentials the
    // fix is there to remove, and the launcher serves remote servers too.
    const auto deploysByRule = [&](const CanonicalMCPServer& server) { return !rules.deploys || rules.deploys(server); };
    const auto securesOwnEntry = [&](const CanonicalMCPServer& server) {
        return includeExistingClientServers && existing.contains(server.name) && needsLauncher(server);
    };
    std::vector<CanonicalMCPServer> deployed;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(deployed), [&](const CanonicalMCPServer& server) {
        return server.enabled && (deploysByRule(server) || securesOwnEntry(server));
    });

    DeploymentPlan plan;
    plan.section = existing;
    for (const CanonicalMCPServer& server : servers) {
        if (!server.enabled)
            plan.section.erase(server.name);
    }
    const bool routed = receivesTheRouter(deployed);
    if (routed)
        dropDirectEntriesOfRoutedServers(plan.section, servers, deployed, rules, commands);
    else
        dropWrittenRouterEntries(plan.section, servers);
    std::set<std::string> deployedNames;
    for (const CanonicalMCPServer& server : deployed) {
        auto current = existing.find(server.name);
        plan.section[server.name] = preservingOptions(current == existing.end() ? nullptr : &*current,
                                                      generatedConfiguration(server, rules.style, commands));
        deployedNames.insert(server.name);
        if (current != existing.end())
            plan.overwrittenServerNames.push_back(server.name);
        // The launcher reads the keys of an entry secured against the rule.
        if (!rules.keychainNamesFromLocalServersOnly || isLocalServer(server) || !deploysByRule(server)) {
            for (const std::string& name : server.keychainSecretNames())
                plan.keychainSecretNames.push_back(name);
        }
        if (rules.remoteSecretsFromClientEnvironment && !isLocalServer(server)) {
            for (const std::string& name : server.exposedSecretNames())
                plan.externalEnvironmentSecretNames.push_back(name);
        }
    }
    plan.deployedServerCount = static_cast<std::int64_t>(deployed.size());
    for (const auto& [name, entry] : plan.section.items())
        plan.preservedServerCount += deployedNames.contains(name) ? 0 : 1;
    plan.skippedServerNames = skippedNames(servers, deployedNames, existing, plan.section, routed);
    plan.removedServerNames = removedNames(existing, plan.section);
    plan.overwrittenServerNames = sorted(std::move(plan.overwrittenServerNames));
    plan.keychainSecretNames = sortedDistinct(std::move(plan.keychainSecretNames));
    plan.externalEnvironmentSecretNames = sortedDistinct(std::move(plan.externalEnvironmentSecretNames));
    return plan;
}

} // namespace velmo::MCPJSONServerCodec
