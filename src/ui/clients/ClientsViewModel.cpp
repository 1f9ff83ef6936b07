/*
 * Builds the clients page's values from the store and keeps the last ones for comparison. Store
 * changes, a new store and a new selection all lead to update(), which filters the clients, picks
 * the selected one, reads each client's facts and turns them into maps for QML. Signals go out
 * only for values that differ. The progress marks are kept apart from the rows, and update() feeds
 * them the store's busy flag and error.
 */
#include "ui/clients/ClientsViewModel.h"

#include "platform/DateText.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/clients/ClientFactsReader.h"
#include "ui/clients/ClientInspectorContent.h"
#include "ui/clients/ClientRowFeedback.h"
#include "ui/bridge/ViewLog.h"

#include <algorithm>

namespace velmo {
namespace {

// The length is passed because a string_view need not end in a null character.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The pointers hold only while the store's client list stays unchanged; update() uses them within
// one call and keeps none.
std::vector<const AgentClient*> filteredClients(const AppStore& store) {
    const QString search = QString::fromStdString(store.searchText());
    std::vector<const AgentClient*> clients;
    for (const AgentClient& client : store.clients())
        if (search.isEmpty() || QString::fromStdString(client.name).contains(search, Qt::CaseInsensitive))
            clients.push_back(&client);
    return clients;
}

// Falls back to the first visible client when the name is empty or filtered out, and to null when
// no client is visible. The fallback is not written to selectedClientName_: with A and B visible
// and C remembered, A is shown, and C returns once the search lets it through.
const AgentClient* selectedClient(const std::vector<const AgentClient*>& clients, const QString& selectedName) {
    const std::string name = selectedName.toStdString();
    for (const AgentClient* client : clients)
        if (!selectedName.isEmpty() && client->name == name) return client;
    return clients.empty() ? nullptr : clients.front();
}

// Shared by the rows and the inspector, so both use the same keys. needsRestart and inSync are not
// passed on to QML.
void addPresentedState(QVariantMap& map, const ClientPresentedState& state) {
    map.insert(QStringLiteral("label"), qt(state.label));
    map.insert(QStringLiteral("detail"), qt(state.detail));
    map.insert(QStringLiteral("tone"), qt(toneName(state.tone)));
    map.insert(QStringLiteral("needsAttention"), state.needsAttention);
}

QVariantMap rowOf(const AgentClient& client, const ClientFacts& facts, bool selected) {
    const ClientRowAction action = ClientRowAction::of(facts);
    QVariantMap row{
        {QStringLiteral("id"), qt(client.id().text())},
        {QStringLiteral("name"), qt(client.name)},
        {QStringLiteral("symbol"), qt(client.symbol)},
        {QStringLiteral("installed"), facts.installed},
        {QStringLiteral("selected"), selected},
        {QStringLiteral("action"), qt(actionName(action.kind))},
        {QStringLiteral("actionProminent"), action.prominent},
        {QStringLiteral("actionTooltip"), qt(action.tooltip)},
    };
    addPresentedState(row, ClientPresentedState::of(facts));
    return row;
}

std::string summaryActionsName(ClientInspectorContent::SummaryActions actions) {
    switch (actions) {
    case ClientInspectorContent::SummaryActions::none: return "none";
    case ClientInspectorContent::SummaryActions::connect: return "connect";
    case ClientInspectorContent::SummaryActions::strip: return "strip";
    }
    return "none";
}

QString lastSyncText(const AppStore& store, const std::string& name) {
    const auto date = store.lastSuccessfulSync(name);
    // Without a successful sync the text is empty, which leaves the wording of that case to QML.
    if (!date) return {};
    return qt(DateText::dateAndTime(*date));
}

QVariantMap inspectorOf(const AppStore& store, const AgentClient& client) {
    const ClientFacts facts = readClientFacts(store, client);
    const std::int64_t backups = store.backupCount(client.name);
    // A client without an entry among the routing modes counts as direct.
    const auto mode = store.clientRoutingModes().find(client.name);
    const auto routing =
        ClientInspectorContent::routing(mode != store.clientRoutingModes().end() && mode->second == ClientRoutingMode::routed);
    QVariantMap map{
        {QStringLiteral("name"), qt(client.name)},
        {QStringLiteral("symbol"), qt(client.symbol)},
        {QStringLiteral("installed"), facts.installed},
        {QStringLiteral("summaryActions"), qt(summaryActionsName(ClientInspectorContent::summaryActions(facts)))},
        {QStringLiteral("lastSync"), lastSyncText(store, client.name)},
        {QStringLiteral("configPath"), qt(client.configPath.value_or(""))},
        {QStringLiteral("showsConfiguration"), ClientInspectorContent::showsConfigurationGroup(facts)},
        {QStringLiteral("backupCount"), static_cast<qlonglong>(backups)},
        {QStringLiteral("backupSummary"), qt(ClientInspectorContent::backupSummary(backups))},
        {QStringLiteral("showsRouting"), ClientInspectorContent::showsRoutingGroup(facts)},
        {QStringLiteral("routed"), routing.routed},
        {QStringLiteral("routingValue"), qt(routing.value)},
        {QStringLiteral("routingDetail"), qt(routing.detail)},
        {QStringLiteral("routingButton"), qt(routing.buttonTitle)},
        {QStringLiteral("routingTarget"), qt(routing.targetMode)},
    };
    addPresentedState(map, ClientPresentedState::of(facts));
    return map;
}

// One count above zero is enough to make this false, which takes the overlay away while discovery
// is still running.
bool discoveryFoundNothing(const DiscoverySummary& summary) {
    return summary.installedClients == 0 && summary.configuredClients == 0 && summary.uniqueServers == 0 &&
           summary.configurationFiles == 0;
}

QString rowName(const QVariant& row) { return row.toMap().value(QStringLiteral("name")).toString(); }
QString rowLabel(const QVariant& row) { return row.toMap().value(QStringLiteral("label")).toString(); }

// What changed between two versions of the rows, for the screens' log.
void logChanges(const QVariantList& before, const QVariantList& after) {
    QStringList names;
    for (const QVariant& row : after) names.append(rowName(row));
    QStringList namesBefore;
    for (const QVariant& row : before) namesBefore.append(rowName(row));
    // The lists are compared in order, so a mere reordering is logged as well.
    if (names != namesBefore) ViewLog::clientsListed(names);
    for (const QVariant& row : after) {
        const auto previous = std::find_if(before.begin(), before.end(),
                                           [&](const QVariant& old) { return rowName(old) == rowName(row); });
        // A row that is new or has another label is logged; a change of only the detail or action
        // is not. Rows that went away show up only through the list of names above.
        if (previous == before.end() || rowLabel(*previous) != rowLabel(row))
            ViewLog::clientState(rowName(row), rowLabel(row));
    }
}

// Stores the value before emitting, so a handler that reads the property back gets the new one. An
// equal value emits nothing, which spares QML needless rebinding.
template <class Value, class Signal>
void assign(ClientsViewModel* model, Value& member, Value value, Signal signal) {
    if (member == value) return;
    member = std::move(value);
    emit(model->*signal)();
}

} // namespace

// The field that changed is ignored: any change recomputes everything, and the comparisons in
// update() hold back needless signals.
ClientsViewModel::ClientsViewModel(QObject* parent)
    : QObject(parent), subscription_([this](AppStore::Field) { update(); }) {}

ClientsViewModel::~ClientsViewModel() = default;

void ClientsViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    emit storeChanged();
    // Fills the page at once instead of waiting for the new store's next change.
    update();
}

void ClientsViewModel::setSelectedClientName(const QString& name) {
    if (selectedClientName_ == name) return;
    selectedClientName_ = name;
    emit selectedClientNameChanged();
    // Both the rows' selected flags and the inspector depend on the name, so both are rebuilt.
    update();
}

ClientRowFeedback* ClientsViewModel::feedbackFor(const QString& clientName) {
    // try_emplace makes an entry only for a new name; a known name gets its existing mark back
    // with its phase intact.
    auto [entry, isNew] = feedback_.try_emplace(clientName, nullptr);
    if (isNew) {
        // The view model is the parent and so the owner. The parent also keeps the QML engine from
        // taking ownership of the object this invokable returns.
        entry->second = new ClientRowFeedback(this);
        // Hands over the current flag as the mark's first value, so that a mark made while the
        // store is busy does not take it for a change. Without a store, the first update() after
        // one is set does this.
        if (store_)
            entry->second->setStoreState(store_->appStore().isWorkspaceBusy(),
                                         store_->appStore().workspaceError().has_value());
    }
    return entry->second;
}

void ClientsViewModel::update() {
    // Also reached when the store was set to null or destroyed, as the QPointer is then null; the
    // values published last stay.
    if (!store_) return;
    const AppStore& store = store_->appStore();
    // Each mark is told, but only one that was pressed and is still working changes its phase.
    for (const auto& [name, feedback] : feedback_)
        feedback->setStoreState(store.isWorkspaceBusy(), store.workspaceError().has_value());
    const auto clients = filteredClients(store);
    const AgentClient* selected = selectedClient(clients, selectedClientName_);
    QVariantList rows;
    for (const AgentClient* client : clients)
        rows.append(rowOf(*client, readClientFacts(store, *client), selected && selected->name == client->name));
    const QString count = QString::number(clients.size()) + (clients.size() == 1 ? QStringLiteral(" client")
                                                                                 : QStringLiteral(" clients"));
    // The count shares the rowsChanged signal, so a difference in either must trigger it.
    const bool rowsDiffer = rows != rows_ || count != countText_;
    // Must come before the move below, which replaces the old rows the log compares against.
    if (rowsDiffer) logChanges(rows_, rows);
    rows_ = std::move(rows);
    countText_ = count;
    // Rows and count are both stored by now, so a handler sees them agree; the inspector still
    // holds its previous value until the next step.
    if (rowsDiffer) emit rowsChanged();
    // With no visible client the map is empty, which is how QML can tell that there is nothing to
    // inspect.
    assign(this, inspector_, selected ? inspectorOf(store, *selected) : QVariantMap{},
           &ClientsViewModel::inspectorChanged);
    assign(this, showsDiscoveryOverlay_, store.isDiscovering() && discoveryFoundNothing(store.discoverySummary()),
           &ClientsViewModel::showsDiscoveryOverlayChanged);
}

} // namespace velmo
