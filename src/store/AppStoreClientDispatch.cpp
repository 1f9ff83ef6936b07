/*
 * Turns a client's name into the actions of its family and keeps the state those actions share.
 * Codex, Claude Desktop and Claude Code are recognised by exact name and have their own preview
 * slots and backup counts; other names are tried through genericAdapter, and those clients share
 * one slot and a map of counts. Routing functions do nothing for a name that yields neither a
 * family nor an adapter. Shared collections are changed by copying, editing and passing the copy
 * to a setter.
 */
#include "store/AppStore.h"

#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "platform/Paths.h"
#include "workspace/RoutingModeStore.h"
#include "store/ClientFamily.h"
#include "store/ClientSyncTexts.h"

#include <algorithm>
#include <memory>

// The client-synchronisation state shared by the families' actions and the
// entry points that route a client's name to them.

namespace velmo {
namespace {

// Compared exactly, case included; "claude code" would be looked up as a generic client.
constexpr std::string_view codexName = "OpenAI Codex";
constexpr std::string_view claudeDesktopName = "Claude Desktop";
constexpr std::string_view claudeCodeName = "Claude Code";

// The family of a name that has one of its own; the generic clients are
// found through genericAdapter.
std::optional<ClientFamily> dedicatedFamily(std::string_view clientName)
{
    // Never returns generic, so the generic cases in the switches on its result are there only to
    // cover the enum.
    if (clientName == codexName)
        return ClientFamily::codex;
    if (clientName == claudeDesktopName)
        return ClientFamily::claudeDesktop;
    if (clientName == claudeCodeName)
        return ClientFamily::claudeCode;
    return std::nullopt;
}

} // namespace

// -- Shared state of the families ---------------------------------------------

AppStore::ClientAdapterHandle AppStore::clientAdapter(ClientFamily family, std::string_view clientName) const
{
    // Builds a new adapter on each call. The two Claude families ignore clientName, generic needs
    // it, and Codex yields null because it is deployed through the workspace service instead.
    const auto& home = environment_.home;
    const RoutingModeStore routing(environment_.workspaceRoot);
    switch (family) {
    case ClientFamily::claudeDesktop:
        return std::make_shared<ClaudeDesktopAdapter>(Paths::claudeDesktopConfiguration(home), routing);
    case ClientFamily::claudeCode:
        return std::make_shared<ClaudeCodeAdapter>(Paths::claudeCodeConfiguration(home), routing);
    case ClientFamily::generic:
        return genericAdapter(clientName, home, environment_.workspaceRoot);
    case ClientFamily::codex:
        break;
    }
    return nullptr;
}

AppStore::ClientAdapterHandle AppStore::jsonClientAdapter(std::string_view clientName) const
{
    // A name without a family of its own is tried as generic. "OpenAI Codex" gives null, so
    // callers must test the result.
    return clientAdapter(dedicatedFamily(clientName).value_or(ClientFamily::generic), clientName);
}

const std::optional<ClientDeploymentPreview>& AppStore::previewSlot(ClientFamily family) const
{
    // Static so that the reference returned for Codex stays valid after the call. Codex's own
    // preview is in codexPreview_ and is not reached through this function.
    static const std::optional<ClientDeploymentPreview> none;
    switch (family) {
    case ClientFamily::claudeDesktop:
        return claudePreview_;
    case ClientFamily::claudeCode:
        return claudeCodePreview_;
    case ClientFamily::generic:
        return genericClientPreview_;
    case ClientFamily::codex:
        break;
    }
    return none;
}

void AppStore::presentPreview(ClientFamily family, ClientDeploymentPreview preview)
{
    switch (family) {
    case ClientFamily::claudeDesktop:
        // The preview is stored before its flag is raised, and closePreview lowers the flag before
        // it empties the slot, so neither function leaves a preview showing without its content.
        setClaudePreview(std::move(preview));
        setShowClaudePreview(true);
        return;
    case ClientFamily::claudeCode:
        setClaudeCodePreview(std::move(preview));
        setShowClaudeCodePreview(true);
        return;
    case ClientFamily::generic:
        setGenericClientPreview(std::move(preview));
        setShowGenericClientPreview(true);
        return;
    case ClientFamily::codex:
        // Codex previews are not presented through here, so the call has no effect.
        return;
    }
}

void AppStore::closePreview(ClientFamily family)
{
    switch (family) {
    case ClientFamily::codex:
        // Flag first, then content: the reverse of presentPreview.
        setShowCodexPreview(false);
        setCodexPreview(std::nullopt);
        return;
    case ClientFamily::claudeDesktop:
        setShowClaudePreview(false);
        setClaudePreview(std::nullopt);
        return;
    case ClientFamily::claudeCode:
        setShowClaudeCodePreview(false);
        setClaudeCodePreview(std::nullopt);
        return;
    case ClientFamily::generic:
        setShowGenericClientPreview(false);
        setGenericClientPreview(std::nullopt);
        return;
    }
}

void AppStore::setBackupCount(ClientFamily family, const std::string& clientName, std::int64_t count)
{
    switch (family) {
    case ClientFamily::claudeDesktop:
        setClaudeBackupCount(count);
        return;
    case ClientFamily::claudeCode:
        setClaudeCodeBackupCount(count);
        return;
    case ClientFamily::generic: {
        // Only this client's entry changes; the counts of the other generic clients are carried
        // over in the copy.
        auto counts = genericClientBackupCounts_;
        counts[clientName] = count;
        setGenericClientBackupCounts(std::move(counts));
        return;
    }
    case ClientFamily::codex:
        return; // the workspace summary counts Codex's backups
    }
}

ClientSyncMetadataService AppStore::syncMetadata() const
{
    // The clock refers to the store's runtime rather than copying it, so the service, and each
    // copy of it held by a work step, must not be used after the store's environment is gone.
    return ClientSyncMetadataService(environment_.workspaceRoot,
                                     [&runtime = environment_.runtime] { return runtime.wallNow(); });
}

std::filesystem::path AppStore::clientSyncDocument() const
{
    // Named as the document of the operations that apply a preview, since each of them records a
    // sync.
    return environment_.workspaceRoot / "client-sync.json";
}

void AppStore::storeSyncRecord(const ClientSyncRecord& record)
{
    auto records = clientSyncRecords_;
    // Replaces an earlier record of the same client, so there is one per name.
    records.insert_or_assign(record.clientName, record);
    setClientSyncRecords(std::move(records));
    // The record just stored describes the current file, so the client no longer counts as changed
    // from outside.
    auto changed = externallyChangedClients_;
    changed.erase(record.clientName);
    setExternallyChangedClients(std::move(changed));
}

void AppStore::updateClientAfterDeployment(const std::string& clientName, std::int64_t serverCount)
{
    // The aliases are added too, so a lookup under another of the client's names also finds it
    // synced. This happens before the row is looked up, and so holds for a client that has no row.
    auto synced = clientsSyncedSinceWorkspaceChange_;
    synced.insert(clientName);
    for (auto& alias : clientNameAliases(clientName))
        synced.insert(std::move(alias));
    setClientsSyncedSinceWorkspaceChange(std::move(synced));

    auto rows = clients_;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const AgentClient& client) { return client.name == clientName; });
    if (row == rows.end())
        return;
    // A successful deployment wires the client whatever its row said before, including one that
    // had been paused.
    row->state = ClientConnectionState::wired;
    row->syncState = ClientSyncState::current;
    row->serverCount = serverCount;
    setClients(std::move(rows));
}

std::string AppStore::reloadInstruction(std::string_view clientName)
{
    return ClientSyncTexts::reloadInstruction(clientName);
}

// -- Routing by name ----------------------------------------------------------

void AppStore::previewClient(std::string_view clientName)
{
    // Names with a family of their own are settled first; only the rest are looked up as generic
    // clients, and a null adapter ends the call quietly.
    if (const auto family = dedicatedFamily(clientName)) {
        switch (*family) {
        case ClientFamily::codex:
            return prepareCodexPreview();
        case ClientFamily::claudeDesktop:
            return prepareClaudePreview();
        case ClientFamily::claudeCode:
            return prepareClaudeCodePreview();
        case ClientFamily::generic:
            return;
        }
    }
    if (auto adapter = clientAdapter(ClientFamily::generic, clientName))
        prepareGenericPreview(std::move(adapter), true);
}

void AppStore::importClient(std::string_view clientName, std::function<void()> onSuccess)
{
    if (const auto family = dedicatedFamily(clientName)) {
        switch (*family) {
        case ClientFamily::codex:
            return importCodexConfiguration(std::move(onSuccess));
        case ClientFamily::claudeDesktop:
            return importClaudeConfiguration(std::move(onSuccess));
        case ClientFamily::claudeCode:
            return importClaudeCodeConfiguration(std::move(onSuccess));
        case ClientFamily::generic:
            return;
        }
    }
    // Without an adapter no import starts, and onSuccess is dropped without being called.
    if (auto adapter = clientAdapter(ClientFamily::generic, clientName))
        importGenericClient(std::move(adapter), std::move(onSuccess));
}

void AppStore::syncClient(std::string_view clientName)
{
    if (const auto family = dedicatedFamily(clientName))
        return syncDedicatedClient(*family);
    if (auto adapter = clientAdapter(ClientFamily::generic, clientName))
        syncGenericClient(std::move(adapter));
}

void AppStore::restoreClient(std::string_view clientName)
{
    if (const auto family = dedicatedFamily(clientName)) {
        // Codex has its own restore function and no adapter. Restoring passes false as the last
        // argument where unwireClient passes true; the routing is otherwise the same.
        if (*family == ClientFamily::codex)
            return restoreLatestCodexBackup(false);
        return restoreJSONBackup(*family, clientAdapter(*family, clientName), false);
    }
    if (auto adapter = clientAdapter(ClientFamily::generic, clientName))
        restoreGenericBackup(std::move(adapter), false);
}

void AppStore::unwireClient(std::string_view clientName)
{
    if (const auto family = dedicatedFamily(clientName)) {
        // Takes the same route as restoreClient, with true telling the restore that the client is
        // being unwired.
        if (*family == ClientFamily::codex)
            return restoreLatestCodexBackup(true);
        return restoreJSONBackup(*family, clientAdapter(*family, clientName), true);
    }
    if (auto adapter = clientAdapter(ClientFamily::generic, clientName))
        restoreGenericBackup(std::move(adapter), true);
}

void AppStore::applyClientPreview(std::string_view clientName)
{
    // Generic clients come first here and the function returns for them in any case, so a generic
    // name never reaches the switch below.
    if (const auto adapter = clientAdapter(ClientFamily::generic, clientName)) {
        // There is one slot for all generic clients. If it holds B's preview when A is to be
        // applied, nothing happens, rather than B's file being written.
        if (genericClientPreview_ && genericClientPreview_->clientName == adapter->clientName())
            applyGenericClientPreview();
        return;
    }
    if (const auto family = dedicatedFamily(clientName)) {
        switch (*family) {
        case ClientFamily::codex:
            return applyCodexPreview();
        case ClientFamily::claudeDesktop:
            return applyClaudePreview();
        case ClientFamily::claudeCode:
            return applyClaudeCodePreview();
        case ClientFamily::generic:
            return;
        }
    }
}

void AppStore::dismissClientPreview(std::string_view clientName)
{
    // Starts with the dedicated family, if there is one; a generic adapter found below changes it
    // to generic. A name that matches neither leaves it empty and nothing is closed.
    std::optional<ClientFamily> family = dedicatedFamily(clientName);
    if (const auto adapter = clientAdapter(ClientFamily::generic, clientName)) {
        // The one generic slot may hold another client's preview by now.
        if (genericClientPreview_ && genericClientPreview_->clientName != adapter->clientName())
            return;
        family = ClientFamily::generic;
    }
    if (!family)
        return;
    // Drops the mark of a security fix along with its preview. If it stayed, a later ordinary
    // apply for this client would be checked and reported as a fix.
    if (securityFixClientName_ == clientName)
        setSecurityFixClientName(std::nullopt);
    closePreview(*family);
}

std::int64_t AppStore::backupCount(std::string_view clientName) const
{
    // Codex's count comes from the workspace summary, the others from their own fields. A generic
    // client that has no entry yet, or an unknown name, counts as 0.
    if (clientName == codexName)
        return workspaceSummary_.backupCount;
    if (clientName == claudeDesktopName)
        return claudeBackupCount_;
    if (clientName == claudeCodeName)
        return claudeCodeBackupCount_;
    const auto count = genericClientBackupCounts_.find(std::string(clientName));
    return count == genericClientBackupCounts_.end() ? 0 : count->second;
}

// -- Wiring switch and primary actions ----------------------------------------

void AppStore::toggleWiring(const UUID& clientID)
{
    // Acts on the client's row. The three clients with their own family go on to a preview or an
    // import whatever their wiring state; other clients get a preview when not wired and are
    // paused when wired.
    const auto row = std::find_if(clients_.begin(), clients_.end(), [&](const AgentClient& client) { return client.id() == clientID; });
    if (row == clients_.end() || row->state == ClientConnectionState::notInstalled)
        return;
    const auto name = row->name;
    if (name == codexName) {
        // With servers in the workspace there is something to deploy, so a preview is shown; an
        // empty workspace is first filled from Codex's own configuration.
        if (workspaceSummary_.serverCount != 0)
            prepareCodexPreview();
        else
            importCodexConfiguration();
        return;
    }
    if (name == claudeDesktopName)
        return performClaudePrimaryAction();
    if (name == claudeCodeName)
        return performClaudeCodePrimaryAction();

    if (row->state != ClientConnectionState::wired) {
        // Nothing is wired until a file is written: show what would be.
        previewClient(name);
        return;
    }
    // row points into clients_, so its offset is used to find the same entry in the copy: the
    // third row has offset 2 in both. Pausing changes the row's state and calls no adapter, so the
    // client's file is not restored here.
    auto rows = clients_;
    auto& paused = rows[static_cast<std::size_t>(row - clients_.begin())];
    paused.state = ClientConnectionState::notWired;
    paused.syncState = ClientSyncState::pending;
    setClients(std::move(rows));
    setDeploymentStatus(DeploymentStatus::pending);
    recordActivity(name + " unwired", "Client sync paused", "minus.circle");
}

void AppStore::performClaudePrimaryAction()
{
    // A client that was imported before goes straight to the preview; otherwise its configuration
    // is imported first, so that the workspace knows its servers before anything is written over
    // them.
    const auto& imported = workspaceSummary_.importedClients;
    if (std::find(imported.begin(), imported.end(), claudeDesktopName) != imported.end())
        prepareClaudePreview();
    else
        importClaudeConfiguration();
}

void AppStore::performClaudeCodePrimaryAction()
{
    // The same choice as for Claude Desktop, made on Claude Code's own entry in the list;
    // importing one does not count for the other.
    const auto& imported = workspaceSummary_.importedClients;
    if (std::find(imported.begin(), imported.end(), claudeCodeName) != imported.end())
        prepareClaudeCodePreview();
    else
        importClaudeCodeConfiguration();
}

} // namespace velmo
