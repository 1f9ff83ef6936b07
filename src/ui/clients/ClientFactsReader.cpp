/*
 * Collects a client's state from the store and the client object into one plain value, so that the
 * ranking code can decide without asking either again. Apart from the installed and config flags,
 * which the client object gives, and the workspace's server count, the answers are looked up by
 * the client's name.
 */
#include "ui/clients/ClientFactsReader.h"

#include "store/AppStore.h"

namespace velmo {
namespace {

// The last result the client's sync record holds, under either of its names.
ClientFacts::RecordedFile recordedFile(const AppStore& store, std::string_view clientName) {
    using RecordedFile = ClientFacts::RecordedFile;
    // The first alias that has a record decides; records under later aliases are not looked at.
    for (const std::string& alias : AppStore::clientNameAliases(clientName)) {
        const auto record = store.clientSyncRecords().find(alias);
        if (record == store.clientSyncRecords().end()) continue;
        const std::string& result = record->second.lastResult;
        if (result == "Unwired") return RecordedFile::original;
        if (result == "Restored") return RecordedFile::restorePoint;
        // Any other result text, an empty one included, counts as synced, so a new kind of result
        // needs its own test above.
        return RecordedFile::synced;
    }
    return RecordedFile::none;
}

} // namespace

ClientFacts readClientFacts(const AppStore& store, const AgentClient& client) {
    const std::string& name = client.name;
    ClientFacts facts;
    facts.name = name;
    facts.installed = client.state != ClientConnectionState::notInstalled;
    facts.changedOutside = store.isClientExternallyChanged(name);
    facts.inRestartSet = store.clientsNeedingRestart().contains(name);
    facts.managed = AppStore::managedSyncClients().contains(name);
    facts.hasConfig = client.configPath.has_value();
    facts.imported = store.isClientImported(name);
    facts.pending = store.hasPendingChanges(name);
    // This is about the whole workspace, not this client: it tells whether a Sync would have
    // servers to write.
    facts.hasServers = store.workspaceSummary().serverCount != 0;
    facts.canRestart = store.restartCandidateAppNames(name).has_value();
    facts.recordedFile = recordedFile(store, name);
    facts.driftSummary = store.driftSummary(name);
    facts.reloadInstruction = AppStore::reloadInstruction(name);
    return facts;
}

} // namespace velmo
