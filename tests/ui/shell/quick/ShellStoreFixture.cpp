/*
 * Fills a real AppStore with records for the Qt Quick tests and logs the store's changes as text
 * that a test can compare. Setters take QML strings, lists and maps, build the store's own record
 * types from them and hand over whole values, so a call replaces what the field held. An observer
 * registered in the constructor feeds the log, reading each changed value back through the bridge,
 * and reset() brings store and log to a known start between tests. Other methods work on files
 * below the workspace root or home, or on the recording opener and pasteboard, and some look up
 * ids that QML needs by name.
 */
#include "ShellStoreFixture.h"

#include "libraries/SkillSyncService.h"
#include "platform/Digest.h"
#include "platform/Text.h"
#include "platform/UUID.h"
#include "router/RoutedActivityLog.h"
#include "store/AppStore.h"
#include "store/Preferences.h"
#include "store/StoreServices.h"
#include "store/testing/ManualStoreRuntime.h"
#include "ui/bridge/BridgeValue.h"
#include "store/testing/RecordingOpener.h"
#include "store/testing/RecordingPasteboard.h"
#include "ui/bridge/StoreBridge.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantMap>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace velmo {
namespace {

// A value as the log shows it: records by their name.
QString logged(const QVariant& value) {
    // Null gets a word of its own, so a cleared field can be told from one that holds an empty
    // text.
    if (value.isNull() || !value.isValid()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap record = value.toMap();
        // The first key found wins, in this order: a record with both "name" and "clientName" logs
        // its name. A record with none of them logs "{}", which still differs from null.
        for (const char* key : {"name", "environmentName", "clientName"})
            if (record.contains(QLatin1String(key))) return record.value(QLatin1String(key)).toString();
        return QStringLiteral("{}");
    }
    // A value that Qt can't turn into text, such as a QVariantList of records, logs as an empty
    // string, so the entry tells that the field changed but not to what.
    return value.toString();
}

// Fills in the name and the source clients and leaves the rest at the defaults of MCPServer. Use
// serverRecord where a test needs more fields.
MCPServer serverNamed(const QString& name, const QStringList& sourceClients = {}) {
    MCPServer server;
    server.name = name.toStdString();
    for (const QString& client : sourceClients) server.sourceClients.push_back(client.toStdString());
    return server;
}

// A QML list of texts.
std::vector<std::string> textsOf(const QVariant& value) {
    // A key the test left out arrives as an invalid QVariant and gives an empty list; a single
    // string gives a list of one.
    std::vector<std::string> texts;
    for (const QString& text : value.toStringList()) texts.push_back(text.toStdString());
    return texts;
}

} // namespace

// Keeps references to the store, the bridge and the runtime, so all three have to outlive the
// fixture.
ShellStoreFixture::ShellStoreFixture(AppStore& store, StoreBridge& bridge, ManualStoreRuntime& runtime,
                                     QObject* parent)
    : QObject(parent), store_(store), bridge_(bridge), runtime_(runtime) {
    // The callback captures this, which ties the registration to the fixture's life; the
    // destructor ends it.
    observer_ = store_.addObserver(
        [this](AppStore::Field field, AppStore::Revision) { record(QString::fromUtf8(AppStore::fieldName(field))); });
}

// Without this, a store change after the fixture is gone would call record() on a dead object. The
// store must still be alive here.
ShellStoreFixture::~ShellStoreFixture() { store_.removeObserver(observer_); }

// Runs on a change of a store field and adds an entry such as "editingServer=GitHub". The value is
// read from the bridge property of the same name at that moment, so the log shows what the views
// would read. A name the bridge has no property for logs as "null".
void ShellStoreFixture::record(const QString& field) {
    if (!recording_) return;
    log_.append(field + QLatin1Char('=') + logged(bridge_.property(field.toUtf8().constData())));
    emit logChanged();
}

// The order matters: recording goes off, old work drains, fields and files go back to their start,
// and then recording comes on with an empty log. Draining after the fields were set would let a
// late job write into the next test's store.
void ShellStoreFixture::reset() {
    // Off before anything changes, so the drain and the resets below add no entries and don't emit
    // logChanged for each field.
    recording_ = false;
    // What the last test started finishes first, so each document's lane is
    // free again and a new operation's job shows at once.
    runtime_.runUntilIdle();
// The included list expands to one setter call per field with its initial value, so a field added
// to that list is reset without a change here.
#define VELMO_STORE_FIELD(Type, name, Name, initial) store_.set##Name(initial);
#include "store/AppStoreFields.def"
    // These three have to follow the list, which would otherwise put a field it contains back to
    // its initial value. They describe a workspace that is past onboarding and its first sync.
    store_.setShowOnboarding(false);
    store_.setHasCompletedInitialSync(true);
    store_.setHasPlayedAppEntrance(false);
    // The routed calls live in their log, which the pages read.
    std::filesystem::remove(RoutedActivityLog(store_.environment().workspaceRoot).url());
    // clearLog comes after all the work above, so its job count is the baseline the test starts
    // from.
    recording_ = true;
    clearLog();
}

// Also takes the number of pending jobs as the new baseline, so backgroundJobsStarted counts from
// this call on.
void ShellStoreFixture::clearLog() {
    log_.clear();
    jobsWhenCleared_ = runtime_.pendingBackgroundJobCount();
    emit logChanged();
}

// Returns the field's values in the order they were logged. The "=" belongs to the prefix, so
// "clients" doesn't match entries of "clientsNeedingRestart", and only the prefix is cut off, so a
// value that contains "=" stays whole.
QStringList ShellStoreFixture::written(const QString& field) const {
    QStringList values;
    const QString prefix = field + QLatin1Char('=');
    for (const QString& entry : log_)
        if (entry.startsWith(prefix)) values.append(entry.mid(prefix.size()));
    return values;
}

// With 2 jobs pending at clearLog and 3 now, the answer is 1. A job that has left the queue since
// then lowers the result, so ask before runUntilIdle: after it, the same case would give -2.
int ShellStoreFixture::backgroundJobsStarted() const {
    return static_cast<int>(runtime_.pendingBackgroundJobCount() - jobsWhenCleared_);
}

void ShellStoreFixture::setEditingServer(const QString& name) { store_.setEditingServer(serverNamed(name)); }

// The server is in the inventory too, as one the user can remove is.
void ShellStoreFixture::setPendingRemovalServer(const QString& name, const QStringList& sourceClients) {
    // One object goes to both fields, so the pending server is the one in the inventory. The
    // inventory becomes this single server, and it is set first, so a view that reacts to the
    // pending removal finds it there.
    const MCPServer server = serverNamed(name, sourceClients);
    store_.setServers({server});
    store_.setPendingRemovalServer(server);
}

// The usages replace the whole map and go in before the pending deletion, so a view that reacts to
// the deletion already reads the right ones. With usedByServer false the map is empty, which also
// drops usages left by an earlier call.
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

// Reads "name", "sourceClients" and "command"; other keys are ignored. Tests that need health,
// tools or transport use setServerRecords.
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

// Sets the sync state and leaves the connection state at its default, where setClientRecords sets
// the connection state and leaves the sync state.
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
        // The id is replaced when the text parses as a UUID. With no "id" or an unreadable one,
        // the profile keeps the id it was created with.
        if (const auto id = UUID::parse(fields.value(QStringLiteral("id")).toString().toStdString())) profile.id = *id;
        profile.name = fields.value(QStringLiteral("name")).toString().toStdString();
        profile.isActive = fields.value(QStringLiteral("isActive")).toBool();
        list.push_back(std::move(profile));
    }
    store_.setProfiles(std::move(list));
}

// Sets nothing but the client's name. setJSONPreview fills in the texts, counts and key names as
// well.
void ShellStoreFixture::setClaudePreview() {
    ClientDeploymentPreview preview;
    preview.clientName = "Claude Desktop";
    store_.setClaudePreview(std::move(preview));
}

// Makes the issues out of discovery warnings: a count of 2 gives "Warning 1" and "Warning 2", and
// 0 clears the list.
void ShellStoreFixture::setWorkspaceIssueCount(int count) {
    std::vector<std::string> warnings;
    for (int index = 0; index < count; ++index) warnings.push_back("Warning " + std::to_string(index + 1));
    store_.setDiscoveryWarnings(std::move(warnings));
}

// -- The overview family's records ------------------------------------------

void ShellStoreFixture::setSearchableWorkspace(int count) {
    // Puts count records into each of five families, all with "git" in their names, so a single
    // query can match servers, clients, secrets, prompts and events at once. A count of 2 gives
    // "git server 1", "git server 2", "git client 1" and so on.
    std::vector<MCPServer> servers;
    std::vector<AgentClient> clients;
    std::vector<ManagedSecret> secrets;
    std::vector<ManagedPrompt> prompts;
    std::vector<ActivityEvent> events;
    for (int index = 1; index <= count; ++index) {
        const std::string number = std::to_string(index);
        servers.push_back(serverNamed(QString::fromStdString("git server " + number)));
        AgentClient client;
        client.name = "git client " + number;
        client.state = ClientConnectionState::wired;
        clients.push_back(std::move(client));
        secrets.push_back(ManagedSecret({.displayName = "git key " + number, .environmentName = "GIT_KEY_" + number}));
        prompts.push_back(ManagedPrompt({.name = "git prompt " + number}));
        ActivityEvent event;
        event.title = "git event " + number;
        events.push_back(std::move(event));
    }
    // The lists are complete before the first one is set, but the store takes them one at a time,
    // so a view can briefly see new servers beside the old prompts.
    store_.setServers(std::move(servers));
    store_.setClients(std::move(clients));
    store_.setManagedSecrets(std::move(secrets));
    store_.setPrompts(std::move(prompts));
    store_.setActivity(std::move(events));
}

// Leaves exactly one conflict in the store, between Claude Desktop, which has the server, and
// Cursor, which brings another.
void ShellStoreFixture::setConflict(const QString& serverName, bool withIncomingDefinition) {
    ConfigurationConflict conflict;
    conflict.serverName = serverName.toStdString();
    conflict.existingClients = {"Claude Desktop"};
    conflict.incomingClient = "Cursor";
    // An empty definition is enough: the test chooses between a definition that is present and one
    // that isn't, not between contents.
    if (withIncomingDefinition) conflict.incomingDefinition = CanonicalMCPServer{};
    store_.setConfigurationConflicts({conflict});
}

// Odd events get the key symbol and even ones the arrows, so 3 events show key, arrows, key. This
// lets a test tell neighbouring rows apart by symbol as well as by title.
void ShellStoreFixture::setActivityEvents(int count) {
    std::vector<ActivityEvent> events;
    for (int index = 1; index <= count; ++index) {
        ActivityEvent event;
        event.title = "Event " + std::to_string(index);
        event.detail = "Detail " + std::to_string(index);
        event.symbol = index % 2 ? "key.fill" : "arrow.triangle.2.circlepath";
        events.push_back(std::move(event));
    }
    store_.setActivity(std::move(events));
}

void ShellStoreFixture::setRoutedCalls(int count) {
    // Works on the log file and sets no store field, so the call itself adds nothing to the
    // fixture's log. Removing the file first means it ends up with exactly count calls.
    const RoutedActivityLog log(store_.environment().workspaceRoot);
    std::filesystem::remove(log.url());
    // Oldest first, as the router appends them.
    for (int index = count - 1; index >= 0; --index)
        log.appendLocked(nlohmann::json{{"client", "Cursor"},
                                        {"action", "execute_tool"},
                                        {"server", "github"},
                                        {"tool", "create_issue"},
                                        {"ms", 40 + index},
                                        {"ok", index > 0}}
                             .dump() +
                         "\n");
}

// -- Servers screens --------------------------------------------------------

namespace {

// Builds the fuller server record that the servers screens need. Keys the test leaves out give
// empty texts and false flags unless a default is named below; isActive is such a flag, so a
// server is inactive unless told otherwise, unlike in setInventory.
MCPServer serverRecord(const QVariantMap& fields) {
    MCPServer server;
    server.name = fields.value(QStringLiteral("name")).toString().toStdString();
    server.command = fields.value(QStringLiteral("command")).toString().toStdString();
    server.category = fields.value(QStringLiteral("category")).toString().toStdString();
    server.transport = fields.value(QStringLiteral("transport"), QStringLiteral("stdio")).toString().toStdString();
    server.isActive = fields.value(QStringLiteral("isActive")).toBool();
    // A health text that names no HealthState, an empty one included, counts as unchecked.
    server.health = fromRawValue<HealthState>(fields.value(QStringLiteral("health")).toString().toStdString())
                        .value_or(HealthState::unchecked);
    // A default time point says that a check took place and is the same on each run. Without
    // "checked" the field stays as the record creates it.
    if (fields.value(QStringLiteral("checked")).toBool()) server.lastCheckedAt = Dates::TimePoint{};
    server.isDiscovered = fields.value(QStringLiteral("isDiscovered")).toBool();
    server.isGlobalNPMInstallation = fields.value(QStringLiteral("isGlobalNPMInstallation")).toBool();
    server.sourceClients = textsOf(fields.value(QStringLiteral("sourceClients")));
    server.secretNames = textsOf(fields.value(QStringLiteral("secretNames")));
    // Derived from the source clients, so the two can't disagree: two source clients give 2
    // assigned ones.
    server.assignedClients = static_cast<std::int64_t>(server.sourceClients.size());
    for (const QVariant& entry : fields.value(QStringLiteral("tools")).toList()) {
        const QVariantMap tool = entry.toMap();
        MCPTool record;
        record.name = tool.value(QStringLiteral("name")).toString().toStdString();
        record.summary = tool.value(QStringLiteral("summary")).toString().toStdString();
        // A tool is enabled unless the test says otherwise, so a list of names alone gives tools
        // that are all on.
        record.enabled = tool.value(QStringLiteral("enabled"), true).toBool();
        server.tools.push_back(std::move(record));
    }
    return server;
}

} // namespace

void ShellStoreFixture::setServerRecords(const QVariantList& servers) {
    std::vector<MCPServer> list;
    for (const QVariant& entry : servers) list.push_back(serverRecord(entry.toMap()));
    store_.setServers(std::move(list));
}

void ShellStoreFixture::appendServerRecord(const QVariantMap& server) {
    // Changes a copy and hands it back through the setter, as do the other methods that edit a
    // single record, so the change goes through the store and reaches its observers.
    auto servers = store_.servers();
    servers.push_back(serverRecord(server));
    store_.setServers(std::move(servers));
}

void ShellStoreFixture::removeServerRecord(const QString& name) {
    auto servers = store_.servers();
    // Removes all servers of that name. For an unknown name the list goes back as it was.
    std::erase_if(servers, [&name](const MCPServer& server) { return server.name == name.toStdString(); });
    store_.setServers(std::move(servers));
}

// Fills the discovered servers and leaves the inventory alone. The flag is forced to true, so a
// test's own "isDiscovered" has no effect here.
void ShellStoreFixture::setDiscoveredServers(const QVariantList& servers) {
    std::vector<MCPServer> list;
    for (const QVariant& entry : servers) {
        MCPServer server = serverRecord(entry.toMap());
        server.isDiscovered = true;
        list.push_back(std::move(server));
    }
    store_.setDiscoveredServers(std::move(list));
}

// Finds server and tool by name and changes every match. An unknown server or tool leaves the
// records as they are, though the list is still set again.
void ShellStoreFixture::setServerTool(const QString& serverName, const QString& toolName, bool enabled) {
    auto servers = store_.servers();
    for (MCPServer& server : servers) {
        if (server.name != serverName.toStdString()) continue;
        for (MCPTool& tool : server.tools)
            if (tool.name == toolName.toStdString()) tool.enabled = enabled;
    }
    store_.setServers(std::move(servers));
}

// Gives the id of the first server with that name, or an empty string when there is none, which
// setHealthCheckPhase relies on.
QString ShellStoreFixture::serverID(const QString& name) const {
    for (const MCPServer& server : store_.servers())
        if (server.name == name.toStdString()) return QString::fromStdString(server.id().text());
    return {};
}

void ShellStoreFixture::setHealthCheckPhase(const QString& serverName, const QString& phase) {
    const auto id = UUID::parse(serverID(serverName).toStdString());
    // An unknown server has an empty id, which doesn't parse, so the call ends here and the phases
    // stay untouched. Put the server into the inventory first.
    if (!id) return;
    auto phases = store_.serverHealthCheckPhases();
    // A text that names no phase, such as an empty one, removes the server's entry, which is how a
    // test ends a check. The phases of other servers stay.
    if (const auto next = fromRawValue<ServerHealthCheckPhase>(phase.toStdString()))
        phases[*id] = *next;
    else
        phases.erase(*id);
    store_.setServerHealthCheckPhases(std::move(phases));
}


void ShellStoreFixture::observeMenuCommands() { store_.observeMenuCommands(); }

// The skills family.

void ShellStoreFixture::setLibrarySkills(const QStringList& names) {
    // Builds the library on disk and lets the store read it, in this order: folders and SKILL.md
    // files, installation records, refresh, drain. Refreshing before the records exist would let
    // the skills take their dates from the folders.
    const std::filesystem::path skills = store_.environment().workspaceRoot / "skills";
    // Removes the whole folder, so the library ends up with the given names and none from an
    // earlier call.
    std::filesystem::remove_all(skills);
    for (const QString& name : names) {
        std::filesystem::create_directories(skills / name.toStdString());
        // The stream is a temporary that closes at the end of the statement, so the file is fully
        // written before anything reads the library.
        std::ofstream(skills / name.toStdString() / "SKILL.md")
            << "---\nname: " << name.toStdString() << "\ndescription: Helps with " << name.toStdString()
            << ".\n---\n# " << name.toStdString() << "\n";
    }
    // Without a record a skill dates from its folder's birth, and folders
    // made one after another now and then straddle a tick of the clock.
    const SkillSyncService library(store_.environment().workspaceRoot, store_.environment().home);
    // Taken once and used for all the skills, so none is newer than another and an order by date
    // can't change from run to run.
    const auto installedAt = std::chrono::system_clock::now();
    for (const QString& name : names) library.recordInstallation(name.toStdString(), std::nullopt, installedAt, true);
    store_.refreshSkillLibrary();
    // Finishes the work the refresh may have queued, so the skills are in the store when the call
    // returns.
    runtime_.runUntilIdle();
}

void ShellStoreFixture::setMarketplaceSkills(const QVariantList& skills) {
    std::vector<MarketplaceSkill> catalog;
    for (const QVariant& entry : skills) {
        const QVariantMap fields = entry.toMap();
        MarketplaceSkill skill;
        skill.id = fields.value(QStringLiteral("id")).toString().toStdString();
        skill.name = fields.value(QStringLiteral("name")).toString().toStdString();
        skill.summary = fields.value(QStringLiteral("summary")).toString().toStdString();
        skill.starsCount = fields.value(QStringLiteral("starsCount")).toLongLong();
        // The label is set only when the test passes one, so a skill without a label stays
        // different from one whose label is empty.
        if (fields.contains(QStringLiteral("starsLabel")))
            skill.starsLabel = fields.value(QStringLiteral("starsLabel")).toString().toStdString();
        catalog.push_back(std::move(skill));
    }
    store_.setMarketplaceSkills(std::move(catalog));
}

void ShellStoreFixture::setMarketplaceSkillUpdateIDs(const QStringList& ids) {
    // Being a set, this drops duplicate ids, and the order the test gives them in is lost.
    std::set<std::string> updates;
    for (const QString& id : ids) updates.insert(id.toStdString());
    store_.setMarketplaceSkillUpdateIDs(std::move(updates));
}

// Lets a test decide when queued work runs, so it can look at the state before and after. Read
// backgroundJobsStarted first, as the drain empties the queue it counts.
void ShellStoreFixture::runUntilIdle() { runtime_.runUntilIdle(); }

// -- The profiles family ------------------------------------------------------


void ShellStoreFixture::setInventory(const QVariantList& servers) {
    // Here a server is active, in the "Utility" category and on stdio unless the test says
    // otherwise, so a list of names gives a usable inventory. serverRecord leaves isActive false
    // and the category empty.
    std::vector<MCPServer> list;
    for (const QVariant& entry : servers) {
        const QVariantMap fields = entry.toMap();
        MCPServer server = serverNamed(fields.value(QStringLiteral("name")).toString());
        server.isActive = fields.value(QStringLiteral("isActive"), true).toBool();
        server.isDiscovered = fields.value(QStringLiteral("isDiscovered")).toBool();
        server.category = fields.value(QStringLiteral("category"), QStringLiteral("Utility")).toString().toStdString();
        server.transport = fields.value(QStringLiteral("transport"), QStringLiteral("stdio")).toString().toStdString();
        list.push_back(std::move(server));
    }
    store_.setServers(std::move(list));
}

void ShellStoreFixture::setWorkModes(const QVariantList& profiles) {
    // The current profiles are read for their ids before setProfiles replaces them at the end. A
    // mode whose name isn't in the store, a renamed one included, keeps the id it was created with
    // and so counts as a new row.
    std::vector<CanonicalProfile> list;
    for (const QVariant& entry : profiles) {
        const QVariantMap fields = entry.toMap();
        CanonicalProfile profile;
        profile.name = fields.value(QStringLiteral("name")).toString().toStdString();
        // A work mode keeps its id by name, as a stored one does, so its row stays.
        for (const CanonicalProfile& shown : store_.profiles())
            if (shown.name == profile.name) profile.id = shown.id;
        profile.summary = fields.value(QStringLiteral("summary")).toString().toStdString();
        profile.serverNames = textsOf(fields.value(QStringLiteral("serverNames")));
        profile.isActive = fields.value(QStringLiteral("isActive")).toBool();
        list.push_back(std::move(profile));
    }
    store_.setProfiles(std::move(list));
}

void ShellStoreFixture::setOnboardingPreview(const QVariantList& clients, const QVariantList& servers, int skillCount,
                                             const QStringList& secretNames) {
    // Builds what a scan would have found. Clients come in as not wired, with a config path only
    // if the test gives one.
    OnboardingPreview preview;
    for (const QVariant& entry : clients) {
        const QVariantMap fields = entry.toMap();
        AgentClient client;
        client.name = fields.value(QStringLiteral("name")).toString().toStdString();
        client.state = ClientConnectionState::notWired;
        if (fields.contains(QStringLiteral("configPath")))
            client.configPath = fields.value(QStringLiteral("configPath")).toString().toStdString();
        preview.installedClients.push_back(std::move(client));
    }
    for (const QVariant& entry : servers) {
        const QVariantMap fields = entry.toMap();
        preview.servers.push_back(serverNamed(fields.value(QStringLiteral("name")).toString(),
                                              fields.value(QStringLiteral("sourceClients")).toStringList()));
    }
    // Adds skills as blank records, enough for a count but not for names. The count must not be
    // negative, since the cast would turn it into a huge size.
    preview.skills.resize(static_cast<std::size_t>(skillCount));
    preview.secretNames = textsOf(secretNames);
    store_.setOnboardingPreview(std::move(preview));
}

void ShellStoreFixture::setOnboardingProgress(const QVariantList& rows) {
    std::vector<OnboardingImportProgress> progress;
    for (const QVariant& entry : rows) {
        const QVariantMap fields = entry.toMap();
        // Uses the bridge's own parser, so a test writes a state in the form the bridge accepts.
        // One that doesn't parse becomes pending.
        const auto state = BridgeValue::Parser<OnboardingImportProgress::State>::parse(fields.value(QStringLiteral("state")));
        progress.emplace_back(fields.value(QStringLiteral("id")).toString().toStdString(),
                              fields.value(QStringLiteral("title")).toString().toStdString(),
                              fields.value(QStringLiteral("detail")).toString().toStdString(),
                              state.value_or(OnboardingImportProgress::State::pending));
    }
    store_.setOnboardingProgress(std::move(progress));
}

// Sets the server count, the backup path and the errors. An empty error list stands for an import
// that reported none.
void ShellStoreFixture::setOnboardingSummary(int serverCount, const QString& backupPath, const QStringList& errors) {
    OnboardingImportSummary summary;
    summary.workspace.serverCount = serverCount;
    summary.backupPath = backupPath.toStdString();
    summary.errors = textsOf(errors);
    store_.setOnboardingSummary(std::move(summary));
}

// Reads the stored preference and not a store field, so a test can see that completing onboarding
// was saved. A preference that was not written yet counts as false.
bool ShellStoreFixture::onboardingCompletedPreference() const {
    return store_.environment().preferences.boolValue(PreferenceKeys::onboardingCompleted).value_or(false);
}

// -- The settings family ------------------------------------------------

void ShellStoreFixture::setAuditReport(const QVariantList& findings, int scannedFileCount) {
    // A finding needs few keys: the server defaults to "github", the path to "~/.cursor/mcp.json"
    // and the automatic fix to supported. An exposure that names no known kind becomes
    // environmentValue.
    SecurityAuditReport report;
    for (const QVariant& entry : findings) {
        const QVariantMap fields = entry.toMap();
        SecurityAuditFinding finding;
        finding.clientName = fields.value(QStringLiteral("clientName")).toString().toStdString();
        finding.clientSymbol = "cursorarrow.rays";
        finding.secretName = fields.value(QStringLiteral("secretName")).toString().toStdString();
        finding.serverName = fields.value(QStringLiteral("serverName"), QStringLiteral("github")).toString().toStdString();
        finding.configPath =
            fields.value(QStringLiteral("configPath"), QStringLiteral("~/.cursor/mcp.json")).toString().toStdString();
        finding.exposure = fromRawValue<SecurityAuditFinding::Exposure>(
                               fields.value(QStringLiteral("exposure")).toString().toStdString())
                               .value_or(SecurityAuditFinding::Exposure::environmentValue);
        finding.autoFixSupported = fields.value(QStringLiteral("autoFixSupported"), true).toBool();
        report.findings.push_back(std::move(finding));
    }
    report.scannedFileCount = static_cast<std::size_t>(scannedFileCount);
    // The client count is a fixed 3, whatever clients the findings name; only the file count comes
    // from the test. It must not be negative, as it is cast to an unsigned size.
    report.scannedClientCount = 3;
    report.completedAt = std::chrono::system_clock::now();
    store_.setAuditReport(std::move(report));
}

QStringList ShellStoreFixture::openerRequests() const {
    QStringList requests;
    // The environment offers the opener through its general type, so the cast finds the recording
    // one. With another opener the list is empty.
    const auto* opener = dynamic_cast<const RecordingOpener*>(&store_.environment().opener);
    if (!opener) return requests;
    for (const RecordingOpener::Request& request : opener->requests) {
        // A prefix keeps the kinds apart in a flat list of texts: a folder request reads "folder:"
        // and then its target. A kind other than url or folder is shown as "reveal:".
        const char* kind = request.kind == RecordingOpener::Request::Kind::url      ? "url:"
                           : request.kind == RecordingOpener::Request::Kind::folder ? "folder:"
                                                                                    : "reveal:";
        requests.append(QString::fromLatin1(kind) + QString::fromStdString(request.target));
    }
    return requests;
}

void ShellStoreFixture::setOpenerAccepts(bool accepts) {
    // Decides how the recording opener answers later requests, so a test can play a failed open.
    // With another opener the call does nothing.
    if (auto* opener = dynamic_cast<RecordingOpener*>(&store_.environment().opener)) opener->accepts = accepts;
}

QString ShellStoreFixture::workspaceRoot() const {
    return QString::fromStdString(store_.environment().workspaceRoot.string());
}

QString ShellStoreFixture::homePath() const { return QString::fromStdString(store_.environment().home.string()); }

void ShellStoreFixture::blockWorkspaceDocument(const QString& name, bool blocked) {
    // Puts a folder of the document's name in its place, so reading or writing it as a file fails.
    // The inner folder keeps it from being empty, so a plain remove can't clear it away either.
    // Blocking deletes the document's contents, and unblocking leaves no document at all.
    const std::filesystem::path document = store_.environment().workspaceRoot / name.toStdString();
    std::filesystem::remove_all(document);
    if (blocked) std::filesystem::create_directories(document / "blocked");
}

void ShellStoreFixture::writeHomeFile(const QString& relativePath, const QString& text) {
    // The path has to be relative: joining an absolute one would drop the home and write outside
    // it.
    const std::filesystem::path file = store_.environment().home / relativePath.toStdString();
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as the test wrote them, and an existing file is replaced. The
    // temporary stream closes at once, so the text is on disk when the call returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text.toStdString();
}

// The inventory becomes this one server, active and offline with a check time of now, so the
// detail reads as the result of a recent check. The name "github" gives the command "npx -y
// @example/github".
void ShellStoreFixture::setFailedServer(const QString& name, const QString& healthDetail) {
    MCPServer server = serverNamed(name);
    server.command = "npx -y @example/" + name.toStdString();
    server.isActive = true;
    server.health = HealthState::offline;
    server.lastCheckedAt = std::chrono::system_clock::now();
    server.healthDetail = healthDetail.toStdString();
    store_.setServers({server});
}

// -- prompts family ----------------------------------------------------------

namespace {

// Null or undefined from QML means that there is no text, while an empty string is a text that
// happens to be empty. The instructions need that difference.
std::optional<std::string> optionalTextOf(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

// The cast to a reference throws std::bad_cast for any other pasteboard, where the opener methods
// above quietly do nothing.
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
            // Variants get a new id and the current time on each call, so setting the same prompts
            // again gives variants with other ids.
            prompt.variants.emplace_back(UUID::generate(), parts.value(QStringLiteral("clientName")).toString().toStdString(),
                                         parts.value(QStringLiteral("body")).toString().toStdString(),
                                         std::chrono::system_clock::now());
        }
        list.emplace_back(std::move(prompt));
    }
    store_.setPrompts(std::move(list));
}

// Saves the prompts the store holds at this moment, so call it after setPrompts. Needed where the
// tested operation reads the library and not the store's list.
void ShellStoreFixture::storePromptsInLibrary() {
    const auto library = StoreServices::prompts(store_.environment());
    for (const ManagedPrompt& prompt : store_.prompts()) library.upsert(prompt);
}

// Sets what a paste finds and whether a copy succeeds. It also forgets earlier copies, so
// pasteboardWritten reports those made after this call.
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

// Gives the id of the first prompt with that name, or an empty string when there is none.
QString ShellStoreFixture::promptID(const QString& name) const {
    for (const ManagedPrompt& prompt : store_.prompts())
        if (prompt.name == name.toStdString()) return QString::fromStdString(prompt.id.text());
    return {};
}

// A null canonical text stands for a workspace without an instructions document, and an empty one
// for a document with nothing in it. Symbol, label and path are the same for all targets, so tests
// tell them apart by client name.
void ShellStoreFixture::setInstructions(const QVariant& canonical, const QVariantList& targets) {
    std::vector<InstructionTarget> list;
    for (const QVariant& entry : targets) {
        const QVariantMap fields = entry.toMap();
        InstructionTarget target;
        target.clientName = fields.value(QStringLiteral("clientName")).toString().toStdString();
        target.clientSymbol = "terminal";
        target.fileLabel = "CLAUDE.md";
        target.displayPath = "~/.claude/CLAUDE.md";
        // A status that names no known value counts as missing, so a target given by its client
        // name alone has no file yet.
        target.status = InstructionTarget::statusFromRawValue(fields.value(QStringLiteral("status")).toString().toStdString())
                            .value_or(InstructionTarget::Status::missing);
        target.clientContent = optionalTextOf(fields.value(QStringLiteral("clientContent")));
        target.backupCount = fields.value(QStringLiteral("backupCount")).toInt();
        list.push_back(std::move(target));
    }
    store_.setCanonicalInstructions(optionalTextOf(canonical));
    store_.setInstructionTargets(std::move(list));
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
        // A client counts as installed unless the test says false, so a name alone gives a wired
        // one.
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
    // Starts from a copy of the current summary, so the backup count set by setCodexBackupCount
    // survives. The two calls can come in either order.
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
    preview.targetURL = fields.value(QStringLiteral("targetURL")).toString().toStdString();
    // The test's short keys "keychain", "missing" and "disallowed" fill three separate lists. A
    // key left out gives an empty list, and a name isn't copied from one list to another.
    preview.keychainSecretNames = texts(fields.value(QStringLiteral("keychain")));
    preview.missingKeychainSecretNames = texts(fields.value(QStringLiteral("missing")));
    preview.disallowedKeychainSecretNames = texts(fields.value(QStringLiteral("disallowed")));
    // The kind chooses which of three store fields gets the preview. A kind other than
    // "claudeCode" or "generic", a misspelt one included, goes to the Claude preview.
    if (kind == QLatin1String("claudeCode"))
        store_.setClaudeCodePreview(std::move(preview));
    else if (kind == QLatin1String("generic"))
        store_.setGenericClientPreview(std::move(preview));
    else
        store_.setClaudePreview(std::move(preview));
}


void ShellStoreFixture::setCodexBackupCount(int count) {
    // Changes the backup count in a copy of the summary, so the clients and server count from
    // setWorkspaceClients stay.
    CanonicalWorkspaceSummary summary = store_.workspaceSummary();
    summary.backupCount = count;
    store_.setWorkspaceSummary(std::move(summary));
}

void ShellStoreFixture::setRestorePointCount(int count) { store_.setRestorePointCount(count); }
// -- The secrets family -------------------------------------------------------

void ShellStoreFixture::setSecrets(const QStringList& environmentNames, int stored) {
    // All the names become secrets, but only the first few count as having a stored value. Three
    // names with stored 2 leave the third without one; 0 stores none, and a number above the
    // list's length stores all.
    std::vector<ManagedSecret> secrets;
    std::vector<std::string> names;
    for (const QString& name : environmentNames) {
        secrets.push_back(ManagedSecret({.displayName = name.toStdString() + " key",
                                         .environmentName = name.toStdString(),
                                         .provider = SecretProviders::infer(name.toStdString())}));
        if (static_cast<int>(names.size()) < stored) names.push_back(name.toStdString());
    }
    // The stored names go in first, so a view that reacts to the new secrets already finds which
    // of them have a value.
    store_.setStoredSecretNames(std::move(names));
    store_.setManagedSecrets(std::move(secrets));
}

void ShellStoreFixture::setSecretExpiry(const QString& environmentName, const QString& isoDate) {
    // Sets the expiry at noon UTC, so the local date is the same in time zones from 12 hours
    // behind UTC to just under 12 ahead: noon is 07:00 at UTC-5 and 21:00 at UTC+9. Midnight would
    // already show the day before anywhere west of UTC. isoDate has to be a valid ISO date.
    auto secrets = store_.managedSecrets();
    for (ManagedSecret& secret : secrets)
        if (QString::fromStdString(secret.environmentName) == environmentName)
            secret.expiresAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(
                QDateTime(QDate::fromString(isoDate, Qt::ISODate), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()));
    store_.setManagedSecrets(std::move(secrets));
}

void ShellStoreFixture::setSecretRotation(const QString& environmentName, int days) {
    // Touches the rotation interval alone, so it can be combined with setSecretExpiry in either
    // order. Both need setSecrets first, since an unknown name changes nothing.
    auto secrets = store_.managedSecrets();
    for (ManagedSecret& secret : secrets)
        if (QString::fromStdString(secret.environmentName) == environmentName) secret.rotationIntervalDays = days;
    store_.setManagedSecrets(std::move(secrets));
}

void ShellStoreFixture::setProjects(const QStringList& names) {
    // The paths below /tmp are just texts in the records; no folder is created for them.
    std::vector<ManagedProject> projects;
    for (const QString& name : names)
        projects.push_back(ManagedProject({.name = name.toStdString(), .path = "/tmp/" + name.toStdString()}));
    store_.setManagedProjects(std::move(projects));
}

void ShellStoreFixture::setSecretServerUsages(const QString& environmentName, const QStringList& serverNames) {
    auto usages = store_.keyUsageByName();
    // Creates the entry when the key has none, then clears it, so the new servers replace the old
    // ones. Other keys keep their usages, and an empty list leaves an entry with no servers.
    std::vector<SecretServerUsage>& servers = usages[environmentName.toStdString()];
    servers.clear();
    for (const QString& name : serverNames)
        servers.push_back({.serverID = UUID::parse(serverID(name).toStdString()).value_or(UUID::generate()),
                           .serverName = name.toStdString(),
                           .keychainName = environmentName.toStdString(),
                           .environmentName = environmentName.toStdString(),
                           .transport = "stdio"});
    store_.setKeyUsageByName(std::move(usages));
}

// Looks the secret up by its environment name, not by its display name, and gives an empty string
// when there is none.
QString ShellStoreFixture::secretID(const QString& environmentName) const {
    for (const ManagedSecret& secret : store_.managedSecrets())
        if (QString::fromStdString(secret.environmentName) == environmentName) return QString::fromStdString(secret.id.text());
    return {};
}

QString ShellStoreFixture::ownKeyName(const QString& stem) const {
    // Six random bytes give 12 hex digits, so the stem "TEST_KEY" becomes "TEST_KEY_" and 12
    // capital characters. With 48 random bits, two calls are very unlikely to give the same name.
    return stem + QLatin1Char('_') + QString::fromStdString(Text::uppercased(Digest::hex(Digest::randomBytes(6))));
}

} // namespace velmo
