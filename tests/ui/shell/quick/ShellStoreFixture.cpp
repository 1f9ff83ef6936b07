#include "ShellStoreFixture.h"

#include "platform/UUID.h"
#include "store/AppStore.h"
#include "store/testing/ManualStoreRuntime.h"
#include "store/testing/RecordingPasteboard.h"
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

// -- prompts family ----------------------------------------------------------

namespace {

std::optional<std::string> optionalTextOf(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

std::vector<std::string> textsOf(const QVariant& value) {
    std::vector<std::string> texts;
    for (const QString& text : value.toStringList()) texts.push_back(text.toStdString());
    return texts;
}

RecordingPasteboard& recordingPasteboard(AppStore& store) {
    // The Qt Quick tests' store is built on the recording fakes.
    return dynamic_cast<RecordingPasteboard&>(store.environment().pasteboard);
}

} // namespace

void ShellStoreFixture::setPrompts(const QVariantList& prompts) {
    std::vector<ManagedPrompt> list;
    for (const QVariant& entry : prompts) {
        const QVariantMap fields = entry.toMap();
        ManagedPromptFields prompt;
        prompt.name = fields.value(QStringLiteral("name")).toString().toStdString();
        prompt.summary = fields.value(QStringLiteral("summary")).toString().toStdString();
        prompt.body = fields.value(QStringLiteral("body")).toString().toStdString();
        prompt.tags = textsOf(fields.value(QStringLiteral("tags")));
        prompt.availableClients = textsOf(fields.value(QStringLiteral("availableClients")));
        prompt.favorite = fields.value(QStringLiteral("favorite")).toBool();
        for (const QVariant& variant : fields.value(QStringLiteral("variants")).toList()) {
            const QVariantMap parts = variant.toMap();
            prompt.variants.emplace_back(UUID::generate(), parts.value(QStringLiteral("clientName")).toString().toStdString(),
                                         parts.value(QStringLiteral("body")).toString().toStdString(),
                                         std::chrono::system_clock::now());
        }
        list.emplace_back(std::move(prompt));
    }
    store_.setPrompts(std::move(list));
}

void ShellStoreFixture::setPasteboard(const QString& text, bool accepts) {
    RecordingPasteboard& pasteboard = recordingPasteboard(store_);
    pasteboard.contents = text.toStdString();
    pasteboard.accepts = accepts;
    pasteboard.written.clear();
}

QStringList ShellStoreFixture::pasteboardWritten() const {
    QStringList written;
    for (const std::string& text : recordingPasteboard(store_).written) written.append(QString::fromStdString(text));
    return written;
}

QString ShellStoreFixture::promptID(const QString& name) const {
    for (const ManagedPrompt& prompt : store_.prompts())
        if (prompt.name == name.toStdString()) return QString::fromStdString(prompt.id.text());
    return {};
}

void ShellStoreFixture::setInstructions(const QVariant& canonical, const QVariantList& targets) {
    std::vector<InstructionTarget> list;
    for (const QVariant& entry : targets) {
        const QVariantMap fields = entry.toMap();
        InstructionTarget target;
        target.clientName = fields.value(QStringLiteral("clientName")).toString().toStdString();
        target.clientSymbol = "terminal";
        target.fileLabel = "CLAUDE.md";
        target.displayPath = "~/.claude/CLAUDE.md";
        target.status = InstructionTarget::statusFromRawValue(fields.value(QStringLiteral("status")).toString().toStdString())
                            .value_or(InstructionTarget::Status::missing);
        target.clientContent = optionalTextOf(fields.value(QStringLiteral("clientContent")));
        target.backupCount = fields.value(QStringLiteral("backupCount")).toInt();
        list.push_back(std::move(target));
    }
    store_.setCanonicalInstructions(optionalTextOf(canonical));
    store_.setInstructionTargets(std::move(list));
}

} // namespace velmo
