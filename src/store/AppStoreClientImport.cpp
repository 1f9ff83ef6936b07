/*
 * Takes over the servers a client already has configured, so the workspace holds them too. Codex
 * is read through the workspace service and the JSON clients through an adapter, but both give
 * perform the same pair of lambdas. The first works on captured copies, imports the configuration,
 * stores its secrets and reduces the result to a ClientImportOutcome. The second hands that
 * outcome to finishImport, where the store's own state changes, and the caller's onSuccess comes
 * last.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncSteps.h"
#include "store/ClientSyncTexts.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {
namespace {

// Order and repeats are kept: a server listed in two conflicts gives two names, and finishImport
// counts both in the activity detail.
std::vector<std::string> serverNames(const std::vector<ConfigurationConflict>& conflicts)
{
    std::vector<std::string> names;
    for (const auto& conflict : conflicts)
        names.push_back(conflict.serverName);
    return names;
}

} // namespace

void AppStore::importCodexConfiguration(std::function<void()> onSuccess)
{
    const auto workspace = workspaceService();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace] {
            const auto result = workspace.importCodexConfiguration(std::nullopt, ClientSyncSteps::keyringLookup());
            // Storing comes before the outcome is built: an exception here leaves the lambda with
            // no outcome to finish, and finishImport reloads the secret names on the assumption
            // that the new ones are already in place.
            ClientSyncSteps::storeImportedSecrets(result.secrets, std::string(CanonicalWorkspaceService::codexClientName),
                                                  workspace.rootURL());
            // The secret values go no further than the keyring.
            return ClientImportOutcome{.summary = result.summary,
                                       .importedCount = result.importedServerCount,
                                       .orphanedLauncherNames = result.orphanedLauncherNames};
        },
        [this, onSuccess = std::move(onSuccess)](ClientImportOutcome outcome) mutable {
            // Codex leaves backupCount and conflicts unset, so finishImport skips both of those
            // steps. The lambda is mutable because it moves onSuccess out of its capture, which
            // makes it good for one run.
            finishImport(ClientFamily::codex, std::string(CanonicalWorkspaceService::codexClientName),
                         std::move(outcome), std::move(onSuccess));
        });
}

void AppStore::importClaudeConfiguration(std::function<void()> onSuccess)
{
    importJSONClient(ClientFamily::claudeDesktop, clientAdapter(ClientFamily::claudeDesktop, {}), std::move(onSuccess));
}

void AppStore::importClaudeCodeConfiguration(std::function<void()> onSuccess)
{
    importJSONClient(ClientFamily::claudeCode, clientAdapter(ClientFamily::claudeCode, {}), std::move(onSuccess));
}

void AppStore::importGenericClient(ClientAdapterHandle adapter, std::function<void()> onSuccess)
{
    importJSONClient(ClientFamily::generic, std::move(adapter), std::move(onSuccess));
}

void AppStore::importJSONClient(ClientFamily family, ClientAdapterHandle adapter, std::function<void()> onSuccess)
{
    const auto workspace = workspaceService();
    // The adapter must not be null, since it is dereferenced before perform is called. Both
    // lambdas use this one name, so the secrets and the notice agree on the client.
    const auto clientName = adapter->clientName();
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, adapter, clientName] {
            const auto result = adapter->importConfiguration(workspace, ClientSyncSteps::keyringLookup());
            ClientSyncSteps::storeImportedSecrets(result.secrets, clientName, workspace.rootURL());
            // The secret values go no further than the keyring.
            return ClientImportOutcome{.summary = result.summary,
                                       .importedCount = result.importedServerCount,
                                       .backupCount = adapter->backupCount(workspace),
                                       .conflicts = result.conflicts,
                                       .orphanedLauncherNames = result.orphanedLauncherNames};
        },
        [this, family, clientName, onSuccess = std::move(onSuccess)](ClientImportOutcome outcome) mutable {
            finishImport(family, clientName, std::move(outcome), std::move(onSuccess));
        });
}

void AppStore::finishImport(ClientFamily family, const std::string& clientName, ClientImportOutcome outcome,
                            std::function<void()> onSuccess)
{
    setWorkspaceSummary(std::move(outcome.summary));
    // An absent count means the import did not supply one, while a count of zero is a real value
    // and is still set.
    if (outcome.backupCount)
        setBackupCount(family, clientName, *outcome.backupCount);
    std::vector<std::string> conflictNames;
    if (outcome.conflicts) {
        conflictNames = serverNames(*outcome.conflicts);
        // The conflicts already held go into the merge, but conflictNames covers this import
        // alone. With two held and one new, the notice and the detail speak of one.
        setConfigurationConflicts(merging(configurationConflicts_, *outcome.conflicts));
    }
    // Set whatever the imported count is, so an import that brought in zero servers also leaves
    // the deployment pending.
    setDeploymentStatus(DeploymentStatus::pending);
    // The note is joined on with no separator, so any space between the two sentences has to come
    // from the note's own text.
    setWorkspaceNotice(ClientSyncTexts::importNotice(family, clientName, outcome.importedCount, conflictNames) +
                       orphanedLauncherNote(std::move(outcome.orphanedLauncherNames)));
    recordActivity(ClientSyncTexts::importTitle(family, clientName),
                   ClientSyncTexts::importDetail(family, outcome.importedCount, conflictNames.size()),
                   "square.and.arrow.down.fill");
    // The keyring's names and the metadata of the secrets just stored, with
    // the first secret selected when none was.
    refreshSecretNames();
    // Codex and Claude Desktop imports do not reload the inventory here.
    if (family == ClientFamily::claudeCode || family == ClientFamily::generic)
        refreshServerInventory();
    // Runs after every update above, so the callback sees the finished state. An empty function is
    // allowed and has to be tested for, because calling one throws std::bad_function_call.
    if (onSuccess)
        onSuccess();
}

std::string AppStore::orphanedLauncherNote(std::vector<std::string> names)
{
    return ClientSyncTexts::orphanedLauncherNote(std::move(names));
}

} // namespace velmo
