// The router's server set: which servers it may reach, the reload of a
// changed list, the lanes that own the sessions, and the idle reap.
#include "router/MCPRouterCore.h"

#include "platform/PlatformTerms.h"

#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPRemoteSession.h"
#include "mcp/MCPSessionError.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "platform/WaitHandoff.h"
#include "router/MCPSecretLauncher.h"
#include "router/RouterText.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/RouterEntry.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

// A local server's reply to a quick tool comes within tens of
// microseconds here; the router looks for it awake that long before it
// sleeps, which spares each quick call the wake-up of a sleeping process
// (about 10 us) at up to this much processor time per call.
constexpr std::chrono::microseconds replyAwakeSpan{100};

bool isRoutable(const CanonicalMCPServer& server) {
    return server.enabled && !isRouterEntry(server.arguments);
}

bool isRemote(const CanonicalMCPServer& server) {
    return server.transport != "stdio" && !server.url.empty();
}

// A Streamable HTTP session whose every POST carries the server's fixed
// headers, keyring secrets and sign-in token, built afresh so a refreshed
// token is used as soon as it is stored.
MCPRouterCore::Session remoteSession(const CanonicalMCPServer& server) {
    return std::make_shared<MCPRemoteSession>(server.name, server.url, std::map<std::string, std::string>{},
                                              std::function<bool()>{}, std::nullopt, server.transport,
                                              [server] {
                                                  return MCPRemoteCredentials::headers(server, MCPRemoteCredentials::storedAccessToken,
                                                                                       MCPRemoteCredentials::keyringSecret);
                                              });
}

std::map<std::string, std::string> environmentWithSecrets(const CanonicalMCPServer& server) {
    std::map<std::string, std::string> environment = server.environment;
    const KeychainSecretStore keychain;
    for (const auto& binding : server.effectiveSecretBindings()) {
        auto value = keychain.value(binding.keychainName);
        if (!value)
            throw MCPSessionError::startFailed(
                server.name, PlatformTerms::sentence("Keychain secret {} is missing.", {binding.keychainName}));
        environment[binding.environmentName] = std::move(*value);
    }
    return environment;
}

} // namespace

std::string MCPRouterCore::foldedKey(std::string_view serverName) {
    return Text::foldCaseAndDiacritics(serverName);
}

std::map<std::string, MCPRouterCore::Definition> MCPRouterCore::serversByKey(const std::vector<Definition>& servers) {
    std::map<std::string, Definition> byKey;
    for (const auto& server : servers) byKey.insert_or_assign(foldedKey(server->name), server);
    return byKey;
}

std::vector<CanonicalMCPServer> MCPRouterCore::routableServers() const {
    std::vector<CanonicalMCPServer> servers;
    {
        std::lock_guard guard(stateLock_);
        servers = servers_;
    }
    std::erase_if(servers, [](const CanonicalMCPServer& server) { return !isRoutable(server); });
    return servers;
}

void MCPRouterCore::refreshServersIfNeeded() {
    if (!serverLoader_) return;
    std::unique_lock reload(reloadLock_, std::try_to_lock);
    if (!reload.owns_lock()) return; // someone is reloading right now; nobody waits for it
    const TimePoint checkedAt = now_();
    {
        std::lock_guard guard(stateLock_);
        if (lastReloadCheck_ && std::chrono::duration<double>(checkedAt - *lastReloadCheck_).count() < reloadInterval_)
            return;
        // Recorded before loading, so a failing load is not retried at once.
        lastReloadCheck_ = checkedAt;
    }
    std::vector<CanonicalMCPServer> loaded;
    WaitHandoff::handOff(); // reads the whole servers folder
    try {
        loaded = serverLoader_();
    } catch (const std::exception&) {
        return; // a damaged file: the list in force stays
    }
    std::vector<std::shared_ptr<MCPRouterSessionLane>> removed;
    std::size_t changed = 0;
    {
        std::lock_guard guard(stateLock_);
        const auto ownersBefore = std::move(owners_);
        adoptServers(std::move(loaded));
        std::set<std::string> keys;
        for (const auto& [key, server] : ownersBefore) keys.insert(key);
        for (const auto& [key, server] : owners_) keys.insert(key);
        for (const auto& key : keys) {
            auto before = ownersBefore.find(key);
            auto after = owners_.find(key);
            bool same = before != ownersBefore.end() && after != owners_.end() && *before->second == *after->second;
            if (same) continue;
            ++changed;
            toolCache_.erase(key);
            if (auto lane = sessionLanes_.find(key); lane != sessionLanes_.end()) {
                removed.push_back(std::move(lane->second));
                sessionLanes_.erase(lane);
            }
        }
    }
    // Without the operation lock: a call still running on a removed lane
    // ends with its terminated session's error.
    for (const auto& lane : removed) lane->invalidate();
    if (changed > 0) record("workspace_reloaded", {{"changed_servers", std::to_string(changed)}});
}

std::vector<CanonicalMCPServer> MCPRouterCore::reachableServers() const {
    auto servers = routableServers();
    std::vector<CanonicalMCPServer> reachable;
    std::set<std::string> seen;
    // Walked from the end so that each key keeps the definition that owns
    // it, at that definition's place in the list.
    for (auto server = servers.rbegin(); server != servers.rend(); ++server)
        if (seen.insert(foldedKey(server->name)).second) reachable.push_back(*server);
    std::reverse(reachable.begin(), reachable.end());
    return reachable;
}

MCPRouterCore::Definition MCPRouterCore::routableServerNamed(const std::string& name) const {
    std::lock_guard guard(stateLock_);
    auto found = std::find_if(servers_.begin(), servers_.end(), [&](const CanonicalMCPServer& server) {
        return isRoutable(server) && Text::equalsIgnoringCase(server.name, name);
    });
    if (found == servers_.end()) return nullptr;
    return routableOwners_.at(foldedKey(found->name));
}

void MCPRouterCore::adoptServers(std::vector<CanonicalMCPServer> servers) {
    servers_ = std::move(servers);
    std::vector<Definition> definitions, routable;
    for (const auto& server : servers_) {
        definitions.push_back(std::make_shared<const CanonicalMCPServer>(server));
        if (isRoutable(server)) routable.push_back(definitions.back());
    }
    owners_ = serversByKey(definitions);
    routableOwners_ = serversByKey(routable);
}

std::shared_ptr<MCPRouterSessionLane> MCPRouterCore::lane(const CanonicalMCPServer& server) {
    const std::string key = foldedKey(server.name);
    std::lock_guard guard(stateLock_);
    if (auto owner = owners_.find(key);
        owner == owners_.end() || !(owner->second.get() == &server || *owner->second == server)) {
        // A definition the list no longer holds (a reload came between the
        // lookup and this call): served once, never kept as the key's lane.
        return std::make_shared<MCPRouterSessionLane>(server.name, now_);
    }
    auto& slot = sessionLanes_[key];
    if (!slot) slot = std::make_shared<MCPRouterSessionLane>(server.name, now_);
    return slot;
}

MCPRouterSessionLane::Factory MCPRouterCore::sessionFactoryFor(const CanonicalMCPServer& server) const {
    // Run, if at all, inside the lane's perform() that this call's server
    // outlives: a reference, never a copy of the definition per call.
    return [this, &server] { return sessionFactory_(server); };
}

MCPRouterCore::Session MCPRouterCore::keychainSessionFactory(const CanonicalMCPServer& server) {
    if (isRemote(server)) {
        if (!URLComponents::parse(server.url)) throw MCPSessionError::startFailed(server.name, "invalid URL");
        return remoteSession(server);
    }
    // The placeholders of bound variables in the arguments are filled in
    // exactly as the launcher fills them, so that a server whose key is an
    // argument works the same routed and direct.
    auto environment = environmentWithSecrets(server);
    auto arguments = MCPSecretLauncher::resolvedArguments(server, environment);
    auto session = std::make_shared<MCPDownstreamSession>(server.name, server.command, std::move(arguments),
                                                          server.workingDirectory, std::move(environment));
    session->lookAwakeForReplies(replyAwakeSpan);
    return session;
}

void MCPRouterCore::reapIdleSessions() {
    std::vector<std::shared_ptr<MCPRouterSessionLane>> lanes;
    {
        std::lock_guard guard(stateLock_);
        for (const auto& [key, lane] : sessionLanes_) lanes.push_back(lane);
    }
    const TimePoint t = now_();
    std::size_t count = 0;
    for (const auto& lane : lanes)
        if (lane->closeIfIdle(t, idleSessionTimeout_)) ++count;
    if (count > 0) record("idle_sessions_reaped", {{"count", std::to_string(count)}});
}

} // namespace velmo
