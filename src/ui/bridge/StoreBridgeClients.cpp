// The bridge's client operations: the clients page and inspector, the
// deployment preview sheets, the deployment state popover and the routing
// and eject settings. Clients go by their display name.
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/BridgeValue.h"

#include <QtDebug>

namespace velmo {

using namespace BridgeLookup;

// The name goes to the store converted but unchecked, here and in the other operations that take
// one; whether it names a client is left to the store.
void StoreBridge::previewClient(const QString& clientName) { store_.previewClient(text(clientName)); }

void StoreBridge::importClient(const QString& clientName) { store_.importClient(text(clientName)); }

void StoreBridge::syncClient(const QString& clientName) { store_.syncClient(text(clientName)); }

void StoreBridge::restoreClient(const QString& clientName) { store_.restoreClient(text(clientName)); }

void StoreBridge::unwireClient(const QString& clientName) { store_.unwireClient(text(clientName)); }

void StoreBridge::restartClient(const QString& clientName) { store_.restartClient(text(clientName)); }

void StoreBridge::applyClientPreview(const QString& clientName) { store_.applyClientPreview(text(clientName)); }

void StoreBridge::dismissClientPreview(const QString& clientName) { store_.dismissClientPreview(text(clientName)); }

// The Codex operations take no client name, unlike previewClient and applyClientPreview.
void StoreBridge::prepareCodexPreview() { store_.prepareCodexPreview(); }

void StoreBridge::applyCodexPreview() { store_.applyCodexPreview(); }

void StoreBridge::restoreLatestCodexBackup(bool markUnwired) { store_.restoreLatestCodexBackup(markUnwired); }

// The one client operation here that goes by id: a text that yields no id leaves the store
// untouched, without a warning.
void StoreBridge::toggleWiring(const QString& clientID) {
    if (const auto client = uuid(clientID)) store_.toggleWiring(*client);
}

void StoreBridge::ejectFromAllClients() { store_.ejectFromAllClients(); }

void StoreBridge::exportDiagnostics() { store_.exportDiagnostics(); }

// The mode is parsed before the store is called, so an unknown one only logs a warning and the
// client's routing stays as it was.
void StoreBridge::setClientRoutingMode(const QString& mode, const QString& clientName) {
    const auto parsed = BridgeValue::Parser<ClientRoutingMode>::parse(mode);
    if (!parsed) {
        qWarning("Velmo: no routing mode is called %s", qPrintable(mode));
        return;
    }
    store_.setClientRoutingMode(*parsed, text(clientName));
}

void StoreBridge::enableRoutedMode() { store_.enableRoutedMode(); }

// The store's count is cast to int, the type the invokable returns to QML.
int StoreBridge::backupCountFor(const QString& clientName) const {
    return static_cast<int>(store_.backupCount(text(clientName)));
}

// This and the other queries by client name are invokables without a change signal. A QML binding
// that calls one runs again only when some notifying property it also reads changes, so a view
// must read such a property to stay current.
bool StoreBridge::hasPendingChanges(const QString& clientName) const {
    return store_.hasPendingChanges(text(clientName));
}

bool StoreBridge::isClientImported(const QString& clientName) const { return store_.isClientImported(text(clientName)); }

bool StoreBridge::isClientExternallyChanged(const QString& clientName) const {
    return store_.isClientExternallyChanged(text(clientName));
}

// The store's result is wrapped as a QVariant so that one return type can carry either a value or
// null to QML; driftSummary and restartCandidateAppNames do the same.
QVariant StoreBridge::lastSuccessfulSync(const QString& clientName) const {
    return BridgeValue::toVariant(store_.lastSuccessfulSync(text(clientName)));
}

QVariant StoreBridge::driftSummary(const QString& clientName) const {
    return BridgeValue::toVariant(store_.driftSummary(text(clientName)));
}

QVariant StoreBridge::restartCandidateAppNames(const QString& clientName) const {
    return BridgeValue::toVariant(store_.restartCandidateAppNames(text(clientName)));
}

// Static like clientNameAliases: both call static functions of AppStore and use none of the
// bridge's state, so the answer does not come through store_.
QString StoreBridge::reloadInstruction(const QString& clientName) {
    return QString::fromStdString(AppStore::reloadInstruction(text(clientName)));
}

QStringList StoreBridge::clientNameAliases(const QString& clientName) {
    return qtTexts(AppStore::clientNameAliases(text(clientName)));
}

} // namespace velmo
