#include "ShellStoreFixture.h"

#include "platform/UUID.h"
#include "store/AppStore.h"
#include "store/testing/ManualStoreRuntime.h"
#include "ui/bridge/StoreBridge.h"

#include <QVariantMap>

namespace velmo {
namespace {

// A value as the log shows it: records by their name.
QString logged(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap record = value.toMap();
        for (const char* key : {"name", "environmentName", "clientName"})
            if (record.contains(QLatin1String(key))) return record.value(QLatin1String(key)).toString();
        return QStringLiteral("{}");
    }
    return value.toString();
}

MCPServer serverNamed(const QString& name, const QStringList& sourceClients = {}) {
    MCPServer server;
    server.name = name.toStdString();
    for (const QString& client : sourceClients) server.sourceClients.push_back(client.toStdString());
    return server;
}

} // namespace

ShellStoreFixture::ShellStoreFixture(AppStore& store, StoreBridge& bridge, ManualStoreRuntime& runtime,
                                     QObject* parent)
    : QObject(parent), store_(store), bridge_(bridge), runtime_(runtime) {
    observer_ = store_.addObserver(
        [this](AppStore::Field field, AppStore::Revision) { record(QString::fromUtf8(AppStore::fieldName(field))); });
}

ShellStoreFixture::~ShellStoreFixture() { store_.removeObserver(observer_); }

void ShellStoreFixture::record(const QString& field) {
    if (!recording_) return;
    log_.append(field + QLatin1Char('=') + logged(bridge_.property(field.toUtf8().constData())));
    emit logChanged();
}

void ShellStoreFixture::reset() {
    recording_ = false;
    // What the last test started finishes first, so each document's lane is
    // free again and a new operation's job shows at once.
    runtime_.runUntilIdle();
#define VELMO_STORE_FIELD(Type, name, Name, initial) store_.set##Name(initial);
#include "store/AppStoreFields.def"
    store_.setShowOnboarding(false);
    store_.setHasCompletedInitialSync(true);
    store_.setHasPlayedAppEntrance(false);
    recording_ = true;
    clearLog();
}

void ShellStoreFixture::clearLog() {
    log_.clear();
    jobsWhenCleared_ = runtime_.pendingBackgroundJobCount();
    emit logChanged();
}

QStringList ShellStoreFixture::written(const QString& field) const {
    QStringList values;
    const QString prefix = field + QLatin1Char('=');
    for (const QString& entry : log_)
        if (entry.startsWith(prefix)) values.append(entry.mid(prefix.size()));
    return values;
}

int ShellStoreFixture::backgroundJobsStarted() const {
    return static_cast<int>(runtime_.pendingBackgroundJobCount() - jobsWhenCleared_);
}

void ShellStoreFixture::setEditingServer(const QString& name) { store_.setEditingServer(serverNamed(name)); }

// The server is in the inventory too, as one the user can remove is.
void ShellStoreFixture::setPendingRemovalServer(const QString& name, const QStringList& sourceClients) {
    const MCPServer server = serverNamed(name, sourceClients);
    store_.setServers({server});
    store_.setPendingRemovalServer(server);
}

void ShellStoreFixture::setPendingSecretDeletion(const QString& environmentName, bool usedByServer) {
    const std::string name = environmentName.toStdString();
    SecretServerUsages usages;
    if (usedByServer) usages[name].push_back({.serverName = "GitHub", .environmentName = name});
    store_.setKeyUsageByName(std::move(usages));
    store_.setPendingSecretDeletion(ManagedSecret({.environmentName = name}));
}

void ShellStoreFixture::setEditingPrompt(const QString& name) {
    store_.setEditingPrompt(ManagedPrompt({.name = name.toStdString()}));
}

void ShellStoreFixture::setServers(const QVariantList& servers) {
    std::vector<MCPServer> list;
    for (const QVariant& entry : servers) {
        const QVariantMap fields = entry.toMap();
        MCPServer server = serverNamed(fields.value(QStringLiteral("name")).toString(),
                                       fields.value(QStringLiteral("sourceClients")).toStringList());
        server.command = fields.value(QStringLiteral("command")).toString().toStdString();
        list.push_back(std::move(server));
    }
    store_.setServers(std::move(list));
}

void ShellStoreFixture::setClients(const QStringList& names) {
    std::vector<AgentClient> clients;
    for (const QString& name : names) {
        AgentClient client;
        client.name = name.toStdString();
        client.syncState = ClientSyncState::current;
        clients.push_back(std::move(client));
    }
    store_.setClients(std::move(clients));
}

void ShellStoreFixture::setProfiles(const QVariantList& profiles) {
    std::vector<CanonicalProfile> list;
    for (const QVariant& entry : profiles) {
        const QVariantMap fields = entry.toMap();
        CanonicalProfile profile;
        if (const auto id = UUID::parse(fields.value(QStringLiteral("id")).toString().toStdString())) profile.id = *id;
        profile.name = fields.value(QStringLiteral("name")).toString().toStdString();
        profile.isActive = fields.value(QStringLiteral("isActive")).toBool();
        list.push_back(std::move(profile));
    }
    store_.setProfiles(std::move(list));
}

void ShellStoreFixture::setClaudePreview() {
    ClientDeploymentPreview preview;
    preview.clientName = "Claude Desktop";
    store_.setClaudePreview(std::move(preview));
}

void ShellStoreFixture::setWorkspaceIssueCount(int count) {
    std::vector<std::string> warnings;
    for (int index = 0; index < count; ++index) warnings.push_back("Warning " + std::to_string(index + 1));
    store_.setDiscoveryWarnings(std::move(warnings));
}

// -- The secrets family -------------------------------------------------------

void ShellStoreFixture::setSecrets(const QStringList& environmentNames, int stored) {
    std::vector<ManagedSecret> secrets;
    std::vector<std::string> names;
    for (const QString& name : environmentNames) {
        secrets.push_back(ManagedSecret({.displayName = name.toStdString() + " key",
                                         .environmentName = name.toStdString(),
                                         .provider = SecretProviders::infer(name.toStdString())}));
        if (static_cast<int>(names.size()) < stored) names.push_back(name.toStdString());
    }
    store_.setStoredSecretNames(std::move(names));
    store_.setManagedSecrets(std::move(secrets));
}

QString ShellStoreFixture::secretID(const QString& environmentName) const {
    for (const ManagedSecret& secret : store_.managedSecrets())
        if (QString::fromStdString(secret.environmentName) == environmentName) return QString::fromStdString(secret.id.text());
    return {};
}

void ShellStoreFixture::runStoreWork() { runtime_.runUntilIdle(); }

} // namespace velmo
