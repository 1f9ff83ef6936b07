// The bridge's server operations: the servers page, its rows, the add and
// edit sheet and the server inspector.
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeLookup.h"
#include "mcp/ServerFailureClassifier.h"

namespace velmo {

using namespace BridgeLookup;

void StoreBridge::refreshDiscovery() { store_.refreshDiscovery(); }

// The transport is passed as an optional value, unlike the name, command and directory, which go
// over as plain text even when empty.
void StoreBridge::addServer(const QString& name, const QString& command, const QString& workingDirectory,
                            const QVariantMap& environment, const QVariantMap& headers, const QString& transport) {
    store_.addServer(text(name), text(command), text(workingDirectory), textMap(environment), textMap(headers),
                     optionalText(transport));
}

// Calls that need only the id parse it and do not look the server up. Malformed text does nothing,
// while a well-formed id goes to the store whether or not a server has it.
void StoreBridge::beginEditingServer(const QString& id) {
    if (const auto server = uuid(id)) store_.beginEditingServer(*server);
}

// Carries only the name, command and working directory. The environment, headers and transport
// that addServer takes cannot be changed through this call.
void StoreBridge::updateServer(const QString& id, const QString& name, const QString& command,
                               const QString& workingDirectory) {
    if (const auto server = uuid(id)) store_.updateServer(*server, text(name), text(command), text(workingDirectory));
}

void StoreBridge::duplicateServer(const QString& id) {
    if (const auto server = uuid(id)) store_.duplicateServer(*server);
}

void StoreBridge::requestServerRemoval(const QString& id) {
    if (const auto server = uuid(id)) store_.requestServerRemoval(*server);
}

void StoreBridge::startServerCheck(const QString& id, bool activateOnSuccess) {
    if (const auto server = uuid(id)) store_.startServerCheck(*server, activateOnSuccess);
}

// The classifier reads the server itself, so this looks it up rather than just parsing the id. The
// kind of failure is worked out anew at the moment of the call, so the action follows the server's
// present state and not what failureOf returned earlier. A server without a failure does nothing.
void StoreBridge::actOnFailure(const QString& serverID) {
    const MCPServer* server = byID(store_.servers(), serverID);
    if (!server) return;
    if (const auto kind = ServerFailureClassifier::failureKind(*server)) store_.actOnFailure(*kind, server->id());
}

QVariant StoreBridge::failureOf(const QString& serverID) const {
    const MCPServer* server = byID(store_.servers(), serverID);
    const auto kind = server ? ServerFailureClassifier::failureKind(*server) : std::nullopt;
    // A QVariant holding nullptr arrives in QML as null, where a default QVariant would arrive as
    // undefined. An unknown server and a server without a failure both give this null.
    if (!kind) return QVariant::fromValue(nullptr);
    // QML sees an object with `summary` and `direction`, both worded with the server's name.
    return QVariantMap{{QStringLiteral("summary"), QString::fromStdString(kind->summary(server->name))},
                       {QStringLiteral("direction"), QString::fromStdString(kind->direction(server->name))}};
}

void StoreBridge::revealDeployment(const QString& id) {
    if (const auto server = uuid(id)) store_.revealDeployment(*server);
}

void StoreBridge::signIntoServer(const QString& id) {
    if (const auto server = uuid(id)) store_.signIntoServer(*server);
}

void StoreBridge::cancelServerSignIn(const QString& id) {
    if (const auto server = uuid(id)) store_.cancelServerSignIn(*server);
}

void StoreBridge::adoptGlobalNPMServer(const QString& id) {
    if (const auto server = uuid(id)) store_.adoptGlobalNPMServer(*server);
}

void StoreBridge::adoptDiscoveredServer(const QString& id) {
    if (const auto server = uuid(id)) store_.adoptDiscoveredServer(*server);
}

void StoreBridge::deactivateServer(const QString& id) {
    if (const auto server = uuid(id)) store_.deactivateServer(*server);
}

// The server comes last here and in the store's call, after the tool and its new state.
void StoreBridge::setTool(const QString& toolName, bool enabled, const QString& serverID) {
    if (const auto server = uuid(serverID)) store_.setTool(text(toolName), enabled, *server);
}

// An unknown server gives an empty list, the same answer as a server that no client has
// configured.
QStringList StoreBridge::configuredClientNames(const QString& serverID) const {
    const MCPServer* server = byID(store_.servers(), serverID);
    return server ? qtTexts(store_.configuredClientNames(*server)) : QStringList();
}

QVariantList StoreBridge::attachableServers() const {
    return BridgeValue::toVariant(store_.attachableServers()).toList();
}

// Called on the AppStore class and not on store_, so the names to avoid have to come in through
// `taken`.
QString StoreBridge::availableCopyName(const QString& baseName, const QStringList& taken) {
    return QString::fromStdString(AppStore::availableCopyName(text(baseName), texts(taken)));
}

} // namespace velmo
