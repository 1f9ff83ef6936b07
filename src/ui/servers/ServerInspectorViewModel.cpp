/*
 * Feeds the inspector from one immutable snapshot. A store change, a new bridge or a new subject
 * runs refresh, which finds the server, copies it with its clients, button state and running phase
 * into selected_, and emits changed; the getters then translate that copy through the content
 * functions into Qt types. Commands go the other way: they take the id from the snapshot and call
 * the store, and never edit the snapshot themselves. Without a server, commands on one do nothing.
 */
#include "ui/servers/ServerInspectorViewModel.h"

#include "mcp/ServerFailureClassifier.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/servers/ServerInspectorContent.h"
#include "ui/servers/ServerToolsContent.h"
#include "ui/bridge/ViewLog.h"

#include <QVariantMap>

namespace velmo {

namespace Inspector = ServerInspectorContent;
namespace Tools = ServerToolsContent;

// The shown server with what the store knows about it, taken at once so
// that every value of one drawing agrees.
struct ServerInspectorViewModel::Selected {
    MCPServer server;
    std::vector<std::string> clients;
    // Computed once from the same server copy and client list, so the button's title, symbol and
    // action all start from the same facts.
    Inspector::ActionState actions;
    std::optional<ServerHealthCheckPhase> phase;
};

namespace {

using Field = AppStore::Field;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// What the log says the inspector shows: the name, the launch line and the tools.
std::string shownSummary(const MCPServer& server) {
    std::string tools;
    for (const MCPTool& tool : server.tools) tools += (tools.empty() ? "" : ", ") + tool.name;
    if (tools.empty()) tools = "no tools";
    else tools = ServerToolsContent::groupTitle(server.tools.size()) + ": " + tools;
    // The command goes through the same masking as on the screen, so the log gets no more of it
    // than the view does.
    return "\"" + server.name + "\": " + Inspector::launchLine(server.command) + " (" + tools + ")";
}

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list.append(qt(text));
    return list;
}

QString toneName(Inspector::Tone tone) {
    switch (tone) {
    case Inspector::Tone::healthy:
        return QStringLiteral("healthy");
    case Inspector::Tone::tertiary:
        return QStringLiteral("tertiary");
    case Inspector::Tone::error:
        return QStringLiteral("error");
    }
    return {};
}

QString toneName(Tools::Tone tone) {
    switch (tone) {
    case Tools::Tone::tertiary:
        return QStringLiteral("tertiary");
    case Tools::Tone::warning:
        return QStringLiteral("warning");
    case Tools::Tone::error:
        return QStringLiteral("error");
    }
    return {};
}

QString formName(Inspector::ActionForm form) {
    switch (form) {
    case Inspector::ActionForm::connect:
        return QStringLiteral("connect");
    case Inspector::ActionForm::adoption:
        return QStringLiteral("adoption");
    case Inspector::ActionForm::bar:
        return QStringLiteral("bar");
    }
    return {};
}

// These names must equal the segment texts from ServerInspectorContent::tabs, since shownTab takes
// and returns the same words.
QString tabName(Inspector::Tab tab) {
    switch (tab) {
    case Inspector::Tab::overview:
        return QStringLiteral("Overview");
    case Inspector::Tab::tools:
        return QStringLiteral("Tools");
    case Inspector::Tab::config:
        return QStringLiteral("Config");
    }
    return {};
}

} // namespace

// A getter that starts to depend on another store value needs that value's field added to this
// list. isWorkspaceBusy is here for manageDisabled, which reads the store directly. No store is
// watched until setStore hands one over.
ServerInspectorViewModel::ServerInspectorViewModel(QObject* parent)
    : QObject(parent),
      subscription_({Field::servers, Field::discoveredServers, Field::selectedServerID, Field::checkingServerIDs,
                     Field::activatingServerIDs, Field::signingInServerIDs, Field::isWorkspaceBusy,
                     Field::serverHealthCheckPhases},
                    [this](Field) { refresh(); }) {}

ServerInspectorViewModel::~ServerInspectorViewModel() = default;

// The snapshot is rebuilt before storeChanged goes out, so a handler of that signal already reads
// the new store's values. With a null bridge refresh clears the snapshot, even for a named
// subject.
void ServerInspectorViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    refresh();
    emit storeChanged();
}

void ServerInspectorViewModel::setSubjectID(const QString& id) {
    if (subjectID_ == id) return;
    subjectID_ = id;
    refresh();
    emit subjectIDChanged();
}

// Returns a copy, which snapshot then takes over. An empty subject follows the selection; any
// other is compared with the text form of each server's id, and one that matches none gives
// nullopt, which refresh treats differently from a cleared selection.
std::optional<MCPServer> ServerInspectorViewModel::shownServer() const {
    if (!store_) return std::nullopt;
    const AppStore& store = store_->appStore();
    if (subjectID_.isEmpty()) return store.selectedServer();
    const std::string subject = subjectID_.toStdString();
    for (const MCPServer& server : store.servers())
        if (server.id().text() == subject) return server;
    return std::nullopt;
}

// Needs a non-null store_; refresh meets this because shownServer finds no server without one. The
// id is copied first, since the server itself is moved into the result at the end.
std::shared_ptr<const ServerInspectorViewModel::Selected> ServerInspectorViewModel::snapshot(MCPServer server) const {
    const AppStore& store = store_->appStore();
    const UUID id = server.id();
    auto clients = store.configuredClientNames(server);
    const auto phase = store.serverHealthCheckPhases().find(id);
    Inspector::ActionState actions{
        .signingIn = store.signingInServerIDs().contains(id),
        .activating = store.activatingServerIDs().contains(id),
        .checking = store.checkingServerIDs().contains(id),
        .readiness = readiness(server, clients),
        .failure = ServerFailureClassifier::failureKind(server),
    };
    // The moves come last because readiness and the failure kind above still read server and
    // clients.
    return std::make_shared<const Selected>(Selected{
        std::move(server), std::move(clients), std::move(actions),
        phase == store.serverHealthCheckPhases().end() ? std::nullopt : std::optional(phase->second)});
}

// A found server replaces the whole snapshot. Without a store, or with nothing selected, the
// snapshot is cleared. A named server that vanished while the store is present returns early,
// leaving selected_ as it was and sending no signal; a named one with no earlier snapshot has
// nothing to keep, so changed is still sent.
void ServerInspectorViewModel::refresh() {
    auto server = shownServer();
    // A named server that went keeps its last drawing.
    if (!server && !subjectID_.isEmpty() && selected_ && store_) return;
    selected_ = server ? snapshot(std::move(*server)) : nullptr;
    // Only the inspector that follows the selection logs. A refresh also runs for changes the
    // summary does not contain, such as a check moving from connecting to listing tools, so the
    // text is compared with the last one logged to avoid repeats. Clearing the selection does not
    // reset that text, so choosing the same unchanged server again logs nothing.
    if (selected_ && subjectID_.isEmpty()) {
        std::string summary = shownSummary(selected_->server);
        if (summary != loggedSummary_) ViewLog::serverInspectorShows(summary);
        loggedSummary_ = std::move(summary);
    }
    emit changed();
}

bool ServerInspectorViewModel::hasServer() const { return selected_ != nullptr; }
QString ServerInspectorViewModel::serverID() const { return selected_ ? qt(selected_->server.id().text()) : QString(); }
QString ServerInspectorViewModel::name() const { return selected_ ? qt(selected_->server.name) : QString(); }
QString ServerInspectorViewModel::category() const { return selected_ ? qt(selected_->server.category) : QString(); }

QString ServerInspectorViewModel::purpose() const {
    return selected_ ? qt(selected_->server.purposeDescription()) : QString();
}

bool ServerInspectorViewModel::isActive() const { return selected_ && selected_->server.isActive; }
bool ServerInspectorViewModel::isDiscovered() const { return selected_ && selected_->server.isDiscovered; }

// With no server the empty category matches no word, so the general "server.rack" symbol comes
// back rather than an empty name.
QString ServerInspectorViewModel::summaryIcon() const {
    return qt(Inspector::summaryIcon(selected_ ? selected_->server.category : std::string()));
}

QStringList ServerInspectorViewModel::tabs() const {
    return selected_ ? qtList(Inspector::tabs(selected_->server.isDiscovered)) : QStringList();
}

QString ServerInspectorViewModel::actionForm() const {
    return selected_ ? formName(Inspector::actionForm(selected_->server)) : QString();
}

// Asked of the store at the moment of the call, not taken from the snapshot, as being busy
// concerns the workspace and not one server.
bool ServerInspectorViewModel::manageDisabled() const { return store_ && store_->appStore().isWorkspaceBusy(); }

QString ServerInspectorViewModel::primaryTitle() const {
    return selected_ ? qt(Inspector::primaryActionTitle(selected_->actions)) : QString();
}

QString ServerInspectorViewModel::primarySymbol() const {
    return selected_ ? qt(Inspector::primaryActionSymbol(selected_->server, selected_->actions)) : QString();
}

bool ServerInspectorViewModel::primaryQuiet() const {
    return selected_ && selected_->actions.readiness == ServerReadinessState::ready;
}

// Only a running check disables the button. A sign-in alone leaves it enabled, as the press that
// cancels it needs.
bool ServerInspectorViewModel::primaryDisabled() const { return selected_ && selected_->actions.checking; }

QString ServerInspectorViewModel::phaseText() const {
    return selected_ && selected_->phase ? qt(Inspector::phase(*selected_->phase).text) : QString();
}

QString ServerInspectorViewModel::phaseSymbol() const {
    return selected_ && selected_->phase ? qt(Inspector::phase(*selected_->phase).symbol) : QString();
}

QString ServerInspectorViewModel::statusValue() const {
    if (!selected_) return {};
    return qt(Inspector::status(selected_->actions.readiness, selected_->server.lastCheckedAt.has_value()).value);
}

QString ServerInspectorViewModel::statusTone() const {
    if (!selected_) return {};
    return toneName(Inspector::status(selected_->actions.readiness, selected_->server.lastCheckedAt.has_value()).tone);
}

QString ServerInspectorViewModel::readinessDetail() const {
    if (!selected_) return {};
    return qt(Inspector::readinessDetail(selected_->actions.readiness, selected_->clients,
                                         selected_->server.healthDetail));
}

QString ServerInspectorViewModel::clientsValue() const {
    return selected_ ? qt(Inspector::clientsValue(selected_->clients.size())) : QString();
}

QString ServerInspectorViewModel::lastCheckedValue() const {
    return selected_ ? qt(Inspector::lastCheckedValue(selected_->server.lastCheckedAt)) : QString();
}

// A start-up time without a last check is not shown. A measured 0 still gives "0 ms", since the
// test is for presence, not for the number.
QString ServerInspectorViewModel::startupValue() const {
    if (!selected_ || !selected_->server.lastCheckedAt || !selected_->server.startupMilliseconds) return {};
    return qt(Inspector::startupValue(*selected_->server.startupMilliseconds));
}

QString ServerInspectorViewModel::transport() const { return selected_ ? qt(selected_->server.transport) : QString(); }

QString ServerInspectorViewModel::launchLine() const {
    return selected_ ? qt(Inspector::launchLine(selected_->server.command)) : QString();
}

QString ServerInspectorViewModel::workingDirectory() const {
    return selected_ ? qt(selected_->server.workingDirectory) : QString();
}

QStringList ServerInspectorViewModel::secretNames() const {
    return selected_ ? qtList(selected_->server.secretNames) : QStringList();
}

QStringList ServerInspectorViewModel::sourceClients() const {
    return selected_ ? qtList(selected_->server.sourceClients) : QStringList();
}

QStringList ServerInspectorViewModel::sourcePaths() const {
    return selected_ ? qtList(selected_->server.sourcePaths) : QStringList();
}

QString ServerInspectorViewModel::toolsTitle() const {
    return qt(Tools::groupTitle(selected_ ? selected_->server.tools.size() : 0));
}

bool ServerInspectorViewModel::hasTools() const { return selected_ && !selected_->server.tools.empty(); }

int ServerInspectorViewModel::enabledToolCount() const {
    return selected_ ? static_cast<int>(Tools::counts(selected_->server.tools).enabled) : 0;
}

int ServerInspectorViewModel::disabledToolCount() const {
    return selected_ ? static_cast<int>(Tools::counts(selected_->server.tools).disabled) : 0;
}

QString ServerInspectorViewModel::toolsExplanation() const {
    return qt(Tools::explanation(selected_ && selected_->server.lastCheckedAt.has_value()));
}

QVariantList ServerInspectorViewModel::shownTools() const {
    QVariantList rows;
    if (!selected_) return rows;
    const auto& tools = selected_->server.tools;
    for (std::size_t index = 0; index < Tools::shownCount(tools.size()); ++index) {
        const MCPTool& tool = tools[index];
        const Tools::RowTexts texts = Tools::rowTexts(tool);
        // QML reads the entries by these keys, so they must stay in step with the view. Switching
        // a tool takes its name, not its id.
        rows.append(QVariantMap{
            {QStringLiteral("id"), qt(tool.id().text())},
            {QStringLiteral("name"), qt(tool.name)},
            {QStringLiteral("summary"), qt(tool.summary)},
            {QStringLiteral("enabled"), tool.enabled},
            {QStringLiteral("accessibleName"), qt(texts.accessibilityLabel)},
            {QStringLiteral("switchLabel"), qt(texts.switchLabel)},
            {QStringLiteral("switchValue"), qt(texts.switchValue)},
            {QStringLiteral("switchHint"), qt(texts.switchHint)},
            {QStringLiteral("tooltip"), qt(texts.tooltip)},
        });
    }
    return rows;
}

QString ServerInspectorViewModel::toolsLimitNote() const {
    if (!selected_) return {};
    const auto note = Tools::limitNote(selected_->server.tools.size());
    return note ? qt(*note) : QString();
}

QVariantMap ServerInspectorViewModel::toolsEmpty() const {
    if (!selected_) return {};
    const Tools::EmptyState state = Tools::emptyState(selected_->server);
    return {
        {QStringLiteral("symbol"), qt(state.symbol)},
        {QStringLiteral("tone"), toneName(state.tone)},
        {QStringLiteral("title"), qt(state.title)},
        {QStringLiteral("detail"), qt(state.detail)},
    };
}

// Passes through the enum, so the answer is a known tab name whatever text comes in: "Tools" with
// isDiscovered true gives "Overview".
QString ServerInspectorViewModel::shownTab(const QString& chosen, bool isDiscovered) {
    return tabName(Inspector::shownTab(chosen.toStdString(), isDiscovered));
}

// Decides from the snapshot that also gave the button its title, not from the store's state at the
// press. The id is copied out, so it stays valid if the store call brings a refresh that replaces
// selected_.
void ServerInspectorViewModel::runPrimaryAction() {
    if (!store_ || !selected_) return;
    const UUID id = selected_->server.id();
    AppStore& store = store_->appStore();
    switch (Inspector::primaryAction(selected_->actions)) {
    case Inspector::PrimaryAction::cancelSignIn:
        store.cancelServerSignIn(id);
        return;
    case Inspector::PrimaryAction::checkAndActivate:
        store.startServerCheck(id, true);
        return;
    case Inspector::PrimaryAction::check:
        store.startServerCheck(id, false);
        return;
    }
}

// Does not test the action form, so offering this only for "connect" is up to the view. With a
// named subject the snapshot can outlast the server, so the store may receive an id it no longer
// lists.
void ServerInspectorViewModel::connectPackage() {
    if (store_ && selected_) store_->appStore().adoptGlobalNPMServer(selected_->server.id());
}

void ServerInspectorViewModel::manage() {
    if (store_ && selected_) store_->appStore().adoptDiscoveredServer(selected_->server.id());
}

void ServerInspectorViewModel::deactivate() {
    if (store_ && selected_) store_->appStore().deactivateServer(selected_->server.id());
}

void ServerInspectorViewModel::edit() {
    if (store_ && selected_) store_->appStore().beginEditingServer(selected_->server.id());
}

void ServerInspectorViewModel::duplicate() {
    if (store_ && selected_) store_->appStore().duplicateServer(selected_->server.id());
}

void ServerInspectorViewModel::remove() {
    if (store_ && selected_) store_->appStore().requestServerRemoval(selected_->server.id());
}

// Leaves the snapshot alone: the switch's new state arrives through refresh once the store's
// servers change.
void ServerInspectorViewModel::setToolEnabled(const QString& toolName, bool enabled) {
    if (store_ && selected_) store_->appStore().setTool(toolName.toStdString(), enabled, selected_->server.id());
}

// Flips the store's flag, so a call while the inspector is hidden shows it. Needs a bridge but no
// server.
void ServerInspectorViewModel::hide() {
    if (store_) store_->appStore().setShowInspector(!store_->appStore().showInspector());
}

} // namespace velmo
