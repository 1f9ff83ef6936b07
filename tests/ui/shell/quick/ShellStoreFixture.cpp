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

// -- The clients family's records --

namespace {

std::vector<std::string> texts(const QVariant& list) {
    std::vector<std::string> result;
    for (const QString& text : list.toStringList()) result.push_back(text.toStdString());
    return result;
}

} // namespace

void ShellStoreFixture::setClientRecords(const QVariantList& clients) {
    std::vector<AgentClient> records;
    for (const QVariant& entry : clients) {
        const QVariantMap fields = entry.toMap();
        AgentClient client;
        client.name = fields.value(QStringLiteral("name")).toString().toStdString();
        client.symbol = fields.value(QStringLiteral("symbol"), QStringLiteral("brain.head.profile")).toString().toStdString();
        if (fields.contains(QStringLiteral("configPath")))
            client.configPath = fields.value(QStringLiteral("configPath")).toString().toStdString();
        client.state = fields.value(QStringLiteral("installed"), true).toBool() ? ClientConnectionState::wired
                                                                                : ClientConnectionState::notInstalled;
        records.push_back(std::move(client));
    }
    store_.setClients(std::move(records));
}

void ShellStoreFixture::setClientsNeedingRestart(const QStringList& names) {
    std::set<std::string> set;
    for (const QString& name : names) set.insert(name.toStdString());
    store_.setClientsNeedingRestart(std::move(set));
}

void ShellStoreFixture::setWorkspaceClients(const QStringList& importedClients, int serverCount) {
    CanonicalWorkspaceSummary summary = store_.workspaceSummary();
    summary.importedClients = texts(importedClients);
    summary.serverCount = serverCount;
    store_.setWorkspaceSummary(std::move(summary));
}

void ShellStoreFixture::setJSONPreview(const QString& kind, const QVariantMap& fields) {
    ClientDeploymentPreview preview;
    preview.clientName = fields.value(QStringLiteral("clientName")).toString().toStdString();
    preview.originalText = fields.value(QStringLiteral("originalText")).toString().toStdString();
    preview.proposedText = fields.value(QStringLiteral("proposedText")).toString().toStdString();
    preview.configurationSectionName =
        fields.value(QStringLiteral("configurationSectionName"), QStringLiteral("mcpServers")).toString().toStdString();
    preview.deployedServerCount = fields.value(QStringLiteral("deployedServerCount")).toInt();
    preview.keychainSecretNames = texts(fields.value(QStringLiteral("keychain")));
    preview.missingKeychainSecretNames = texts(fields.value(QStringLiteral("missing")));
    preview.disallowedKeychainSecretNames = texts(fields.value(QStringLiteral("disallowed")));
    if (kind == QLatin1String("claudeCode"))
        store_.setClaudeCodePreview(std::move(preview));
    else if (kind == QLatin1String("generic"))
        store_.setGenericClientPreview(std::move(preview));
    else
        store_.setClaudePreview(std::move(preview));
}

void ShellStoreFixture::runUntilIdle() { runtime_.runUntilIdle(); }

void ShellStoreFixture::setCodexBackupCount(int count) {
    CanonicalWorkspaceSummary summary = store_.workspaceSummary();
    summary.backupCount = count;
    store_.setWorkspaceSummary(std::move(summary));
}

} // namespace velmo
