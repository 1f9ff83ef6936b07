/*
 * Checks the health of managed servers and carries the result into the shown rows. A check marks
 * the server as busy, reads its definition and secrets on one background task, then probes it on a
 * second, through a local command or a remote session. Success and failure alike end in
 * applyProbeOutcome, which clears the marks, updates the row, may switch the server on and stores
 * a health snapshot. The tasks work from copied values, while the shown state changes in their
 * callbacks. The last methods turn a failure kind or a deployment request into navigation, a
 * notice or another check.
 */
#include "store/AppStore.h"

#include "mcp/HealthCheckSecrets.h"
#include "mcp/MCPProbeResult.h"
#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPRemoteSession.h"
#include "mcp/MCPRuntimeProbe.h"
#include "mcp/OAuthCoordinator.h"
#include "mcp/ServerFailureKind.h"
#include "mcp/ServerHealthSnapshotStore.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "router/MCPSecretLauncher.h"
#include "router/ToolSchemaCache.h"
#include "store/AppStoreContinuation.h"
#include "store/AppStoreOperation.h"
#include "store/StoreServices.h"
#include "workspace/MCPJSONServerCodec.h"

#include <algorithm>
#include <chrono>

namespace velmo {

// What a background check hands back to the main executor.
struct AppStore::ServerProbeOutcome {
    MCPProbeResult result;
    // Empty when the check failed before a definition was found; read only after a healthy result,
    // to set each tool's enabled flag.
    std::vector<std::string> disabledTools;
    // The health to show; none: it follows from result.healthy.
    std::optional<HealthState> healthState;
};

namespace {

// The session gets this limit when it is built; the one below goes to the listTools call alone.
constexpr double remoteStartBudgetSeconds = 15;
constexpr double remoteToolListingSeconds = 20;

// Relies on a default-built MCPProbeResult not being healthy: without an explicit health the row
// then becomes offline. Callers pass warning when a secret was missing and the server itself was
// never tried.
AppStore::ServerProbeOutcome failedOutcome(std::string reason, std::vector<std::string> disabledTools = {},
                                           std::optional<HealthState> health = std::nullopt)
{
    MCPProbeResult result;
    result.failureReason = std::move(reason);
    return {std::move(result), std::move(disabledTools), health};
}

MCPProbeResult unhealthy(std::string reason)
{
    MCPProbeResult result;
    result.failureReason = std::move(reason);
    return result;
}

// The Keychain step's yield: the definition with its secrets, or the
// outcome that ends the check before anything is started.
struct CheckPreparation {
    // Set exactly when failure is empty, so the caller must look at failure before dereferencing
    // it.
    std::optional<CanonicalMCPServer> server;
    std::map<std::string, std::string> secretValues;
    std::optional<AppStore::ServerProbeOutcome> failure;
};

// Runs on a background task and touches no store state. It reads the definition from the workspace
// again instead of trusting the row, which may be older than the stored files.
CheckPreparation prepareCheck(const CanonicalWorkspaceService& workspace, const UUID& id)
{
    CanonicalWorkspaceService::ServerList servers;
    try {
        servers = workspace.loadServers();
    } catch (const std::exception& error) {
        return {std::nullopt, {}, failedOutcome(error.what())};
    }
    const auto found = std::find_if(servers.begin(), servers.end(),
                                    [&id](const CanonicalMCPServer& server) { return server.id == id; });
    if (found == servers.end())
        return {std::nullopt, {}, failedOutcome("This server is no longer in the local workspace.")};
    // Only this server's secrets are read, and only once its definition is known. A refusal keeps
    // the disabled tools and shows a warning, since nothing has been learned about the server
    // itself.
    auto secrets = HealthCheckSecrets::read(*found, KeychainSecretStore());
    if (secrets.failureMessage)
        return {std::nullopt, {}, failedOutcome(*secrets.failureMessage, found->disabledTools, HealthState::warning)};
    return {*found, std::move(secrets.values), std::nullopt};
}

// The pointer leads into the given vector, so it holds only until that vector is moved from,
// resized or destroyed.
std::optional<MCPServer*> rowWithID(std::vector<MCPServer>& rows, const UUID& id)
{
    const auto row = std::find_if(rows.begin(), rows.end(), [&id](const MCPServer& server) { return server.id() == id; });
    if (row == rows.end())
        return std::nullopt;
    return &*row;
}

bool isDisabled(const std::string& toolName, const std::vector<std::string>& disabledTools)
{
    // Letter case is ignored, so a disabled "Read_File" also covers "read_file". An empty list
    // disables nothing.
    return std::any_of(disabledTools.begin(), disabledTools.end(), [&toolName](const std::string& disabled) {
        return Text::lowercased(disabled) == Text::lowercased(toolName);
    });
}

} // namespace

// Returns at once; the result arrives later through applyProbeOutcome. With activateOnSuccess a
// healthy server that is off is also switched on.
void AppStore::startServerCheck(const UUID& id, bool activateOnSuccess)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(),
                                  [&id](const MCPServer& server) { return server.id() == id; });
    // Unknown ids, discovered rows and commands containing "--router" are not checked. An id
    // already being checked is ignored too, which keeps one check per server; the running one
    // keeps the activateOnSuccess it was started with.
    if (row == servers_.end() || row->isDiscovered || row->command.find("--router") != std::string::npos ||
        checkingServerIDs_.contains(id))
        return;

    // The set is changed in a copy and passed to its setter, as is the other shown state here, so
    // no change bypasses the setter.
    auto checking = checkingServerIDs_;
    checking.insert(id);
    setCheckingServerIDs(std::move(checking));
    if (activateOnSuccess) {
        auto activating = activatingServerIDs_;
        activating.insert(id);
        setActivatingServerIDs(std::move(activating));
    }
    // The phase goes from keychainAccess to connecting and is erased when the outcome is applied.
    auto phases = serverHealthCheckPhases_;
    phases[id] = ServerHealthCheckPhase::keychainAccess;
    setServerHealthCheckPhases(std::move(phases));

    // Taken out of the store here so that the background work needs no access to this.
    const auto workspace = workspaceService();
    const auto root = environment_.workspaceRoot;
    continueInBackground(
        TaskPriority::userInitiated, [workspace, id] { return prepareCheck(workspace, id); },
        [this, id, root, activateOnSuccess](WorkspaceOperationResult<CheckPreparation> prepared) {
            // Every exit from here on must reach applyProbeOutcome. An id left in
            // checkingServerIDs_ would make startServerCheck ignore that server from then on.
            if (!prepared.isSuccess()) {
                applyProbeOutcome(failedOutcome(prepared.failureMessage()), id, true, activateOnSuccess);
                return;
            }
            auto preparation = std::move(prepared.value());
            if (preparation.failure) {
                applyProbeOutcome(*preparation.failure, id, true, activateOnSuccess);
                return;
            }
            // Copied afresh from the member, because other checks may have changed the phases
            // while the secrets were read.
            auto phases = serverHealthCheckPhases_;
            phases[id] = ServerHealthCheckPhase::connecting;
            setServerHealthCheckPhases(std::move(phases));
            // The probe is a task of its own so that the main executor can show the connecting
            // phase between the two steps.
            continueInBackground(
                TaskPriority::userInitiated,
                [server = *preparation.server, values = std::move(preparation.secretValues), root] {
                    // A check started here is never cancelled and needs no signal before the tools
                    // are listed, hence the two trivial callbacks.
                    return probeManagedServer(server, values, [] { return false; }, [] {}, root);
                },
                [this, id, activateOnSuccess](WorkspaceOperationResult<ServerProbeOutcome> outcome) {
                    applyProbeOutcome(outcome.isSuccess() ? std::move(outcome.value()) : failedOutcome(outcome.failureMessage()),
                                      id, true, activateOnSuccess);
                });
        });
}

// Depends only on its arguments, which lets it run off the main executor. Its one lasting effect
// is the tool cache under workspaceRoot.
AppStore::ServerProbeOutcome AppStore::probeManagedServer(const CanonicalMCPServer& server,
                                                          const std::map<std::string, std::string>& secretValues,
                                                          const std::function<bool()>& isCancelled,
                                                          const std::function<void()>& willListTools,
                                                          const std::filesystem::path& workspaceRoot)
{
    MCPProbeResult result;
    // An empty URL selects the command branch whatever the transport says, and "stdio" selects it
    // even when a URL is present.
    if (server.transport == "stdio" || server.url.empty()) {
        if (server.command.empty())
            return failedOutcome("The server has no command to run.");
        auto environment = server.environment;
        std::vector<std::string> resolvedSecrets;
        // Maps each Keychain name to the variable the server expects: a binding from "k" to
        // "API_KEY" sets API_KEY to the value stored under "k", replacing a plain entry of that
        // name. One missing value ends the check before the command is run.
        for (const auto& binding : server.effectiveSecretBindings()) {
            const auto value = secretValues.find(binding.keychainName);
            if (value == secretValues.end())
                return failedOutcome(KeychainSecretAccessFailure::approvalRequired().message(binding.keychainName),
                                     server.disabledTools, HealthState::warning);
            environment[binding.environmentName] = value->second;
            resolvedSecrets.push_back(value->second);
        }
        // Must follow the loop, because the arguments are resolved against the environment with
        // the secrets already in it.
        const auto arguments = MCPSecretLauncher::resolvedArguments(server, environment);
        result = MCPRuntimeProbe().probe(server.command, arguments, server.workingDirectory, environment, isCancelled,
                                         willListTools, resolvedSecrets);
    } else {
        result = probeRemote(server, secretValues, isCancelled, willListTools);
    }
    // A failed probe or an empty list leaves the earlier cache untouched. This runs before result
    // is moved into the return value.
    if (result.healthy && !result.rawTools.empty())
        ToolSchemaCache(workspaceRoot).save(server.name, result.rawTools);
    return {std::move(result), server.disabledTools, std::nullopt};
}

// Reports failures as an unhealthy result with the error's text instead of throwing. The order is
// URL, credentials, session start, tool listing, and the first failure ends it.
MCPProbeResult AppStore::probeRemote(const CanonicalMCPServer& server,
                                     const std::map<std::string, std::string>& secretValues,
                                     const std::function<bool()>& isCancelled,
                                     const std::function<void()>& willListTools)
{
    if (!URLComponents::parse(server.url))
        return unhealthy("The server has an invalid URL.");
    // Holds its own copy of the values, so the header callback does not depend on the caller's
    // map. An absent name gives nullopt, leaving MCPRemoteCredentials to decide what that means.
    const MCPRemoteCredentials::SecretSource secret = [secretValues](const std::string& name) -> std::optional<std::string> {
        const auto value = secretValues.find(name);
        if (value == secretValues.end())
            return std::nullopt;
        return value->second;
    };
    const MCPRemoteCredentials::TokenSource token = [](const CanonicalMCPServer& signedIn) {
        return OAuthCoordinator::shared().accessToken(signedIn);
    };
    // The credentials are worked out once before the session opens: a key
    // or token that a plain-HTTP address to another computer would carry
    // stops the check here, before any request leaves.
    try {
        (void)MCPRemoteCredentials::headers(server, token, secret);
    } catch (const std::exception& error) {
        return unhealthy(error.what());
    }

    // The session receives a function, not the headers computed above, so they are worked out when
    // it asks for them.
    MCPRemoteSession session(
        server.name, server.url, {}, isCancelled, remoteStartBudgetSeconds, server.transport,
        [server, token, secret] { return MCPRemoteCredentials::headers(server, token, secret); });
    // A steady clock keeps the measurement right when the system time is changed. The credential
    // check above and the tool listing below are not counted.
    const auto startedAt = std::chrono::steady_clock::now();
    try {
        session.start();
    } catch (const std::exception& error) {
        return unhealthy(error.what());
    }
    // The cast drops fractions: 1250.9 ms is reported as 1250.
    const auto startup =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt).count();
    if (willListTools)
        willListTools();
    std::vector<nlohmann::json> rawTools;
    try {
        rawTools = session.listTools(remoteToolListingSeconds);
    } catch (const std::exception& error) {
        session.cancelCurrentRequest();
        return unhealthy(error.what());
    }
    // Done after success as after a failed listing, so neither path leaves a request of this
    // session running.
    session.cancelCurrentRequest();

    MCPProbeResult result;
    result.healthy = true;
    result.startupMilliseconds = startup;
    result.serverName = server.name;
    // Must come before the move below, which would leave rawTools without its entries.
    result.tools = MCPRuntimeProbe::displayedTools(nlohmann::json(rawTools));
    result.rawTools = std::move(rawTools);
    return result;
}

// The common end of every check, run on the main executor. The row is published before anything is
// persisted or announced.
void AppStore::applyProbeOutcome(const ServerProbeOutcome& outcome, const UUID& id, bool announce,
                                 bool activateOnSuccess)
{
    // The marks go first, before the row is looked up, so that a server removed during its check
    // does not stay marked. Erasing an absent id does nothing.
    auto checking = checkingServerIDs_;
    checking.erase(id);
    setCheckingServerIDs(std::move(checking));
    auto activating = activatingServerIDs_;
    activating.erase(id);
    setActivatingServerIDs(std::move(activating));
    auto phases = serverHealthCheckPhases_;
    phases.erase(id);
    setServerHealthCheckPhases(std::move(phases));

    // The list may have been replaced while the check ran, so the row is found by id again; if it
    // is gone, the outcome is dropped.
    auto rows = servers_;
    const auto found = rowWithID(rows, id);
    if (!found)
        return;
    MCPServer& row = **found;
    const auto& result = outcome.result;
    // An explicit health wins: a missing secret shows warning, although result.healthy is false
    // and would give offline.
    row.health = outcome.healthState.value_or(result.healthy ? HealthState::healthy : HealthState::offline);
    row.lastCheckedAt = environment_.runtime.wallNow();
    row.startupMilliseconds = result.startupMilliseconds;
    // Overwritten even when empty, so a success removes the reason left by an earlier failure.
    row.healthDetail = result.failureReason;

    // Worked out before isActive changes below. A server that is already on is not persisted or
    // announced as switched on again.
    const bool switchesOn = result.healthy && activateOnSuccess && !row.isActive;
    // A failed check keeps the tools known so far and never switches the server off.
    if (result.healthy) {
        row.tools = result.tools;
        for (auto& tool : row.tools)
            tool.enabled = !isDisabled(tool.name, outcome.disabledTools);
        if (switchesOn)
            row.isActive = true;
    }
    // Name and snapshot are taken while row is still valid; it refers into rows, which is moved
    // away next.
    const std::string name = row.name;
    const ServerHealthSnapshot snapshot(row);
    setServers(std::move(rows));

    if (switchesOn) {
        persistServerEnabled(id, true);
        setDeploymentStatus(DeploymentStatus::pending);
        setWorkspaceNotice(name + " is activated. Sync MCP Clients to deploy it.");
    }
    if (announce) {
        if (result.healthy) {
            recordActivity(name + (activateOnSuccess ? " activated" : " is healthy"),
                           "Responded in " + std::to_string(result.startupMilliseconds.value_or(0)) + " ms · " +
                               std::to_string(result.tools.size()) + " tools discovered",
                           "checkmark.seal.fill");
        } else {
            recordActivity(name + (activateOnSuccess ? " activation failed" : " failed its health check"),
                           result.failureReason.value_or("The server did not complete the MCP handshake."),
                           "xmark.octagon.fill");
        }
    }

    // Failures are stored too, so the saved health matches the row just shown.
    saveHealthSnapshot(snapshot, id);
    refreshContextSavings();
}

// On the health document's lane; a snapshot that cannot be written is only
// a cache lost, so nothing is said.
void AppStore::saveHealthSnapshot(const ServerHealthSnapshot& snapshot, const UUID& id)
{
    const ServerHealthSnapshotStore health(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = health.fileURL(), .onFailure = [](const std::string&) {}},
        [health, snapshot, id] {
            // The work must return a value for the completion, which ignores it.
            health.save(snapshot, id);
            return true;
        },
        [](bool) {});
}

// Maps a failure kind to the next step for the user: check again, edit the command, add a key,
// sign in or just read a notice. An unknown id does nothing.
void AppStore::actOnFailure(const ServerFailureKind& kind, const UUID& serverID)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(),
                                  [&serverID](const MCPServer& server) { return server.id() == serverID; });
    if (row == servers_.end())
        return;
    // A copy, because the calls below may replace servers_ and invalidate the iterator.
    const MCPServer server = *row;
    switch (kind.kind()) {
    case ServerFailureKind::Kind::dependencyNotRunning:
        setWorkspaceNotice("Re-checking " + server.name + ". If nothing is listening on " + kind.payload() +
                           " yet, start it and check again.");
        startServerCheck(serverID, true);
        return;
    case ServerFailureKind::Kind::unresolvablePath:
        setSelectedServerID(serverID);
        setShowInspector(true);
        setEditingServer(server);
        setWorkspaceNotice(server.name + "'s command was not found. Correct the path, then activate it.");
        return;
    case ServerFailureKind::Kind::runtimeNotInstalled:
        setWorkspaceNotice(server.name + " needs " + kind.payload() + ", which is not installed. Install it, then activate " +
                           server.name + ".");
        return;
    case ServerFailureKind::Kind::missingCredential: {
        setSelection(AppSection::secrets);
        // The first declared secret name is used; a server that declares none gets a name
        // generated from its own name and "api_key". The form and the notice then show the same
        // name.
        const auto keyName = server.secretNames.empty()
                                 ? MCPJSONServerCodec::generatedSecretName(server.name, "api_key")
                                 : server.secretNames.front();
        beginAddingSecret(keyName);
        setWorkspaceNotice(server.name + " rejected the connection for want of a key. Add " + keyName +
                           ", then activate it.");
        return;
    }
    case ServerFailureKind::Kind::needsAuthorization:
        signIntoServer(serverID);
        return;
    // Both are simply tried again; the new check reads the secrets afresh before it starts the
    // server.
    case ServerFailureKind::Kind::keychainNotAuthorised:
    case ServerFailureKind::Kind::crashed:
        startServerCheck(serverID, true);
        return;
    }
}

// Callers must know that the server is active and healthy, as the notice says so; only its
// presence in the list is tested here.
void AppStore::revealDeployment(const UUID& id)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& server) { return server.id() == id; });
    if (row == servers_.end())
        return;
    setSelection(AppSection::clients);
    setWorkspaceNotice(row->name + " is active and healthy. Sync a client to deploy it.");
}

} // namespace velmo
