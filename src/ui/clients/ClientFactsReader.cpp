#include "ui/clients/ClientFactsReader.h"

#include "store/AppStore.h"

namespace velmo {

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
    facts.hasServers = store.workspaceSummary().serverCount != 0;
    facts.canRestart = store.restartCandidateAppNames(name).has_value();
    facts.driftSummary = store.driftSummary(name);
    facts.reloadInstruction = AppStore::reloadInstruction(name);
    return facts;
}

} // namespace velmo
