/*
 * Moves servers from the store's inventory into the canonical workspace, and switches off servers
 * that are active. Both adoptions follow one path: check the row, copy what is needed, then hand
 * perform a work step that uses only those copies and a completion step that updates the store
 * from the result struct. An adopted definition is stored disabled, so activating it and syncing a
 * client remain separate steps. When a secret the definition needs is not in the keyring, the
 * completion step opens the form for the first one missing.
 */
#include "store/AppStore.h"

#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"
#include "store/AppStoreOperation.h"
#include "store/CanonicalDefinition.h"
#include "store/ClientFileImport.h"
#include "store/DiscoveredServerAdoption.h"
#include "store/StoreServices.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

// The result of storeGlobalNPMServer. missingSecrets is filled even when added is false, so a
// server that was already in the workspace can still lead the user to a secret it lacks.
struct GlobalNPMAdoption {
    bool added = false;
    std::vector<std::string> missingSecrets;
};

// The result of storeDiscoveredServer. While adopted is false, missingSecrets stays empty and
// adoption.server is the definition as loaded; once adopted, it is the definition that was stored.
struct DiscoveredAdoptionOutcome {
    bool adopted = false;
    DiscoveredServerAdoption adoption;
    std::vector<std::string> missingSecrets;
    // Of the adoption's renamed secrets, those stored.
    std::vector<std::pair<std::string, std::string>> renamedSecrets;
};

bool holdsName(const CanonicalWorkspaceService::ServerList& servers, const std::string& name)
{
    // Names differing only in case count as the same server: with "GitHub" stored, "github" is
    // held.
    return std::any_of(servers.begin(), servers.end(),
                       [&name](const CanonicalMCPServer& server) { return Text::equalsIgnoringCase(server.name, name); });
}

// Adds the definition unless a stored server has its name; whether it did.
// Decided and saved under the workspace lock from a fresh read, so that a
// server another writer stored meanwhile is neither lost nor doubled.
bool addUnlessNamed(const CanonicalWorkspaceService& workspace, const CanonicalMCPServer& definition,
                    const std::string& name)
{
    bool added = false;
    workspace.updateServers([&](CanonicalWorkspaceService::ServerList servers) {
        // Assigned on both paths, so added tells what the latest run of the callback decided.
        added = !holdsName(servers, name);
        if (added)
            servers.push_back(definition);
        // With the name taken, the list goes back as it came.
        return servers;
    });
    return added;
}

GlobalNPMAdoption storeGlobalNPMServer(const CanonicalWorkspaceService& workspace, const CanonicalMCPServer& definition)
{
    GlobalNPMAdoption result;
    result.added = addUnlessNamed(workspace, definition, definition.name);
    // Asked about the new definition's secrets, not those of a stored server with the same name.
    result.missingSecrets = AppStore::unstoredSecretNames(definition.keychainSecretNames());
    return result;
}

std::vector<std::string> distinctSorted(std::vector<std::string> values)
{
    // std::unique drops only neighbouring duplicates, hence the sort: {b, a, b} becomes {a, b, b}
    // and then {a, b}.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The secrets the definition refers to by keyring name. The importer named
// each so that it never takes the name of a different stored value, so
// storing them replaces nothing but an equal value.
std::vector<ImportedSecret> referencedSecrets(const DiscoveredServerAdoption& adoption)
{
    // Both sides are uppercased, so a definition that refers to "api_key" still finds a secret
    // listed as "API_KEY". A listed secret that the definition does not refer to is left out and
    // so is not saved.
    std::set<std::string> names;
    for (const auto& name : adoption.server.keychainSecretNames())
        names.insert(Text::uppercased(name));
    std::vector<ImportedSecret> kept;
    for (const auto& secret : adoption.secrets) {
        if (names.contains(Text::uppercased(secret.name)))
            kept.push_back(secret);
    }
    return kept;
}

// Loads the row's configuration, saves the secrets it refers to, and only then adds the
// definition. If a save throws, the definition is not added, so the workspace gains no server
// whose secret failed to save.
DiscoveredAdoptionOutcome storeDiscoveredServer(const CanonicalWorkspaceService& workspace,
                                                const SecretVaultService& vault, const MCPServer& row,
                                                const std::filesystem::path& home)
{
    DiscoveredAdoptionOutcome outcome;
    outcome.adoption = DiscoveredServerAdoption::load(row, home);
    // A cheap look first, so that an adoption that cannot happen stores no
    // secret; the save below decides again under the lock.
    if (holdsName(workspace.loadServers(), row.name))
        return outcome;

    // A copy, so that the outcome keeps the server as loaded until the definition has really been
    // added.
    auto definition = outcome.adoption.server;
    // Keeps the inventory row's id, which adoptDiscoveredServer selects afterwards.
    definition.id = row.id();
    definition.enabled = false;
    // Joins the clients named by the definition and by the row. {"Claude Code"} and {"Claude
    // Code", "OpenAI Codex"} give two entries, not three.
    auto clients = definition.sourceClients;
    clients.insert(clients.end(), row.sourceClients.begin(), row.sourceClients.end());
    definition.sourceClients = distinctSorted(std::move(clients));

    const KeychainSecretStore keyring;
    for (const auto& secret : referencedSecrets(outcome.adoption)) {
        keyring.save(secret.name, secret.value);
        try {
            vault.noteImportedSecret(secret.name, outcome.adoption.sourceClient);
        } catch (const std::exception&) {
            // The value is safe in the keyring; its note is a convenience.
        }
        // Only renames whose new name, the pair's second part, was just saved are reported, so the
        // notice does not mention a secret that was left out.
        for (const auto& renamed : outcome.adoption.renamedSecrets) {
            if (renamed.second == secret.name)
                outcome.renamedSecrets.push_back(renamed);
        }
    }
    // The name may have been taken since the first look; adopted then stays false and the user is
    // told that the server is already managed.
    if (!addUnlessNamed(workspace, definition, row.name))
        return outcome;
    outcome.adoption.server = definition;
    outcome.adopted = true;
    outcome.missingSecrets = AppStore::unstoredSecretNames(definition.keychainSecretNames());
    return outcome;
}

} // namespace

// Returns the names the keyring does not hold, in the order given and compared exactly, case
// included. Callers take the first one as the secret to ask for, so the order matters.
std::vector<std::string> AppStore::unstoredSecretNames(const std::vector<std::string>& names)
{
    // Nothing to look up, so the keyring is not read at all.
    if (names.empty())
        return {};
    std::set<std::string> stored;
    try {
        const auto held = KeychainSecretStore().names();
        stored.insert(held.begin(), held.end());
    } catch (const std::exception&) {
        // An unreadable keyring holds none of them.
    }
    std::vector<std::string> missing;
    for (const auto& name : names) {
        if (!stored.contains(name))
            missing.push_back(name);
    }
    return missing;
}

// Adopts a global npm installation. The definition is built here, from the row and the store's
// clock, and the work step receives it by value.
void AppStore::adoptGlobalNPMServer(const UUID& id)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& server) { return server.id() == id; });
    // An unknown id, a row of another kind or a busy workspace ends the call without a notice.
    if (row == servers_.end() || !row->isGlobalNPMInstallation || isWorkspaceBusy_)
        return;
    auto definition = canonicalDefinition(*row, environment_.runtime.wallNow());
    definition.enabled = false;
    // Copied because the completion step runs after this function's view of servers_ may be out of
    // date; the row iterator must not be captured.
    const std::string name = row->name;
    const auto workspace = workspaceService();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, definition] { return storeGlobalNPMServer(workspace, definition); },
        [this, name](const GlobalNPMAdoption& result) {
            const auto firstMissing =
                result.missingSecrets.empty() ? std::optional<std::string>() : result.missingSecrets.front();
            if (result.added) {
                std::string missing;
                // Joins the names for the activity entry: A and B give "A, B". The form and the
                // notice below name only the first.
                for (const auto& secret : result.missingSecrets)
                    missing += (missing.empty() ? "" : ", ") + secret;
                recordActivity(name + " added to workspace",
                               firstMissing ? missing + " required before activation" : "Ready for activation and client sync",
                               "plus.circle.fill");
            }
            refreshWorkspaceStatus();
            refreshServerInventory();
            // Tested before result.added, so a missing secret takes precedence over the "already
            // in the workspace" message.
            if (firstMissing) {
                setSelection(AppSection::secrets);
                beginAddingSecret(*firstMissing);
                setWorkspaceNotice(name + " needs " + *firstMissing + ". Add it, then activate " + name +
                                   " and sync a client.");
            } else {
                setWorkspaceNotice(result.added ? name + " is in the workspace. Activate it, then sync a client."
                                                : name + " is already in the workspace.");
            }
        });
}

void AppStore::adoptDiscoveredServer(const UUID& id)
{
    const auto found =
        std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& server) { return server.id() == id; });
    // Global npm installations are turned away here even when they are also discovered, because
    // adoptGlobalNPMServer handles them.
    if (found == servers_.end() || !found->isDiscovered || found->isGlobalNPMInstallation || isWorkspaceBusy_)
        return;
    // The whole row is copied: both steps need it, and servers_ may be replaced in the meantime.
    const MCPServer row = *found;
    const auto workspace = workspaceService();
    const auto vault = StoreServices::vault(environment_);
    const auto home = environment_.home;
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, vault, row, home] { return storeDiscoveredServer(workspace, vault, row, home); },
        [this, row](const DiscoveredAdoptionOutcome& outcome) {
            // The refreshes and the selection come before the test of adopted, so the inspector
            // opens on the row even when nothing was added.
            refreshWorkspaceStatus();
            refreshServerInventory();
            setSelectedServerID(row.id());
            setShowInspector(true);
            if (!outcome.adopted) {
                setWorkspaceNotice(row.name + " is already managed by Velmo.");
                return;
            }
            const auto& source = outcome.adoption.sourceClient;
            setDeploymentStatus(DeploymentStatus::pending);
            recordActivity(row.name + " adopted from " + source, "Source configuration left unchanged",
                           "square.and.arrow.down.fill");
            // Appended to either message below, so renamed secrets are mentioned whether or not
            // another one is missing.
            const auto renamed = KeyringCollisions::notice(outcome.renamedSecrets, source);
            if (!outcome.missingSecrets.empty()) {
                setSelection(AppSection::secrets);
                beginAddingSecret(outcome.missingSecrets.front());
                setWorkspaceNotice(row.name + " is now managed by Velmo. Add " + outcome.missingSecrets.front() +
                                   ", then review and activate it." + renamed);
            } else {
                setWorkspaceNotice(row.name + " is now managed by Velmo. Its " + source +
                                   " entry is unchanged; review the configuration, then activate and sync it." + renamed);
            }
        });
}

// Switches an active server off in the store and saves that. Client files are not written here, so
// the deployment is marked pending and the notice asks for a sync.
void AppStore::deactivateServer(const UUID& id)
{
    // The change is made on a copy and handed to setServers as a whole, not written into servers_
    // directly.
    auto rows = servers_;
    const auto row = std::find_if(rows.begin(), rows.end(), [&id](const MCPServer& server) { return server.id() == id; });
    // Rows that are only discovered are not the workspace's to switch off, and a command
    // containing "--router" anywhere is refused too.
    if (row == rows.end() || !row->isActive || row->isDiscovered || row->command.find("--router") != std::string::npos)
        return;
    row->isActive = false;
    // Taken before rows is moved from; row points into that vector and must not be read
    // afterwards.
    const std::string name = row->name;
    setServers(std::move(rows));
    persistServerEnabled(id, false);
    setDeploymentStatus(DeploymentStatus::pending);
    setWorkspaceNotice(name + " is deactivated. Sync MCP Clients to deploy the change.");
    recordActivity(name + " deactivated", "Sync MCP Clients to deploy", "pause.circle.fill");
}

} // namespace velmo
