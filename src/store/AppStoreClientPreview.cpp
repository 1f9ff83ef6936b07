/*
 * Builds a preview of what a deployment would put in a client's file and hands it to the store to
 * be shown; applying it is left to other code. Codex has its own preview type and display flag,
 * and the JSON clients share prepareJSONPreview. In both, the preview is computed and its secrets
 * marked in the first lambda, and the store is updated in the second. Generic clients can also end
 * with a plain notice when there is nothing to show.
 */
#include "store/AppStore.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncSteps.h"
#include "workspace/CanonicalWorkspaceService.h"

namespace velmo {

void AppStore::prepareCodexPreview()
{
    const auto workspace = workspaceService();
    const std::string clientName(CanonicalWorkspaceService::codexClientName);
    // Compared here and captured as a plain bool, so the choice stays fixed for this run even if
    // securityFixClientName_ changes meanwhile.
    const bool securityFix = securityFixClientName_ == clientName;
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated},
        [workspace, home = environment_.home, clientName, securityFix] {
            auto preview = workspace.previewCodexDeployment(ClientSyncSteps::entryCommands(home), std::nullopt, securityFix);
            ClientSyncSteps::markSecrets(preview, clientName, workspace.rootURL());
            return preview;
        },
        [this](CodexDeploymentPreview preview) {
            // The preview is set before the flag, so whatever reacts to the flag finds the new
            // preview in place.
            setCodexPreview(std::move(preview));
            setShowCodexPreview(true);
        });
}

void AppStore::prepareClaudePreview()
{
    prepareJSONPreview(ClientFamily::claudeDesktop, clientAdapter(ClientFamily::claudeDesktop, {}), true);
}

void AppStore::prepareClaudeCodePreview()
{
    prepareJSONPreview(ClientFamily::claudeCode, clientAdapter(ClientFamily::claudeCode, {}), true);
}

void AppStore::prepareGenericPreview(ClientAdapterHandle adapter, bool presentWhenUnchanged)
{
    prepareJSONPreview(ClientFamily::generic, std::move(adapter), presentWhenUnchanged);
}

void AppStore::prepareJSONPreview(ClientFamily family, ClientAdapterHandle adapter, bool presentWhenUnchanged)
{
    const auto workspace = workspaceService();
    const auto clientName = adapter->clientName();
    const bool securityFix = securityFixClientName_ == clientName;
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::errorAndNotice, .priority = TaskPriority::userInitiated},
        [workspace, home = environment_.home, adapter, clientName, securityFix] {
            const auto commands = ClientSyncSteps::entryCommands(home);
            auto preview = securityFix ? adapter->previewSecurityFixDeployment(workspace, commands)
                                       : adapter->previewDeployment(workspace, commands);
            ClientSyncSteps::markSecrets(preview, clientName, workspace.rootURL());
            return preview;
        },
        [this, family, clientName, presentWhenUnchanged](ClientDeploymentPreview preview) {
            // Equal texts are not enough: a preview that would change nothing but still needs
            // attention does not count as unchanged.
            const bool unchanged =
                preview.originalText == preview.proposedText && !ClientSyncSteps::needsAttention(preview);
            // Only a generic client with presentWhenUnchanged false and an unchanged preview falls
            // through. The same unchanged preview for Claude Code is still presented.
            if (family != ClientFamily::generic || presentWhenUnchanged || !unchanged)
                return presentPreview(family, std::move(preview));
            // The file matches the proposed text, so the mark for an outside change can go.
            // Erasing a name that is not in the set does nothing.
            auto changed = externallyChangedClients_;
            changed.erase(clientName);
            setExternallyChangedClients(std::move(changed));
            setWorkspaceNotice(clientName + " is already up to date.");
            recordActivity(clientName + " checked", "Already matches the canonical configuration.", "checkmark.seal.fill");
        });
}

} // namespace velmo
