/*
 * Turns the store's servers into the rows, counts and overlay the page binds to, and turns row
 * actions back into store calls. A change of a watched store field reaches the subscription's
 * callback, which runs reselect when the selection moved and rebuild for the other fields. rebuild
 * is the only place that replaces the rows, so setStore and setFilter run it before they emit
 * their own signals. Actions find the server by id in the store's whole list and change the store,
 * not the rows.
 */
#include "ui/servers/ServersViewModel.h"

#include "discovery/ServerInventoryFilter.h"
#include "mcp/ServerFailureClassifier.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/servers/ServerRowContent.h"
#include "ui/servers/ServersPageContent.h"
#include "ui/bridge/ViewLog.h"

#include <algorithm>

namespace velmo {
namespace {

using Field = AppStore::Field;

// There is no default case, so a compiler can warn when a new kind lacks a name. The empty string
// covers values outside the enum.
std::string trailingKindName(ServerRowContent::Trailing kind) {
    switch (kind) {
    case ServerRowContent::Trailing::working:
        return "working";
    case ServerRowContent::Trailing::ready:
        return "ready";
    case ServerRowContent::Trailing::connect:
        return "connect";
    case ServerRowContent::Trailing::manage:
        return "manage";
    case ServerRowContent::Trailing::syncClients:
        return "syncClients";
    case ServerRowContent::Trailing::remedy:
        return "remedy";
    case ServerRowContent::Trailing::activate:
        return "activate";
    }
    return {};
}

// Shared by row and performTrailing, so a button's look and its action are derived from the same
// inputs. A check and an activation both count as working.
ServerRowContent::RowState rowState(const AppStore& store, const MCPServer& server) {
    const UUID& id = server.id();
    return {
        .working = store.checkingServerIDs().contains(id) || store.activatingServerIDs().contains(id),
        .ready = readiness(server, store.configuredClientNames(server)) == ServerReadinessState::ready,
        .signingIn = store.signingInServerIDs().contains(id),
        .workspaceBusy = store.isWorkspaceBusy(),
        .failure = ServerFailureClassifier::failureKind(server),
    };
}

ServerListModel::Row row(const AppStore& store, const MCPServer& server) {
    const auto look = ServerRowContent::trailing(server, rowState(store, server));
    return {
        .id = server.id().text(),
        .name = server.name,
        .description = ServerRowContent::description(server),
        .iconName = ServerRowContent::iconName(server.category),
        .isActive = server.isActive,
        .selected = store.selectedServerID() == server.id(),
        .stateKey = look.stateKey,
        .trailingKind = trailingKindName(look.kind),
        .title = look.title,
        .tooltip = look.tooltip,
        .enabled = look.enabled,
        .accessibilityLabel = look.accessibilityLabel,
    };
}

// Accepts any index: -3 gives the first case, one past the end the last. The cases must not be
// empty, or the upper bound would be -1, below the lower bound 0.
ServerInventoryFilter filterAt(int index) {
    const auto cases = allCases<ServerInventoryFilter>();
    return cases[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(cases.size()) - 1))];
}

// Null for text that is no UUID and for an unknown id. The result points into `servers`, so it
// holds only while that vector lives unchanged.
const MCPServer* serverWithID(const std::vector<MCPServer>& servers, const QString& id) {
    const auto parsed = UUID::parse(id.toStdString());
    if (!parsed) return nullptr;
    const auto found =
        std::find_if(servers.begin(), servers.end(), [&](const MCPServer& server) { return server.id() == *parsed; });
    return found == servers.end() ? nullptr : &*found;
}

} // namespace

// subscription_ is declared last in the class, so the members its callback uses are built before
// it and destroyed after it.
ServersViewModel::ServersViewModel(QObject* parent)
    : QObject(parent),
      subscription_({Field::servers, Field::discoveredServers, Field::searchText, Field::checkingServerIDs,
                     Field::activatingServerIDs, Field::signingInServerIDs, Field::isWorkspaceBusy,
                     Field::selectedServerID, Field::isDiscovering, Field::discoverySummary},
                    [this](Field field) { field == Field::selectedServerID ? reselect() : rebuild(); }) {}

ServersViewModel::~ServersViewModel() = default;

// A null store is allowed: rebuild then leaves no rows, no overlay and a store count of 0.
void ServersViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    rebuild();
    emit storeChanged();
}

void ServersViewModel::setFilter(int filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    rebuild();
    emit filterChanged();
}

// The order is that of allCases, which filterAt also indexes; the two must agree for a picked
// index to mean the option shown.
QStringList ServersViewModel::filterOptions() {
    QStringList options;
    for (const auto filter : allCases<ServerInventoryFilter>()) options.append(QString::fromUtf8(rawValue(filter)));
    return options;
}

// Counts the rows left by search and filter, not the store: with 5 servers of which 2 pass, this
// says "2 MCP servers" while storeServerCount is 5.
QString ServersViewModel::countText() const {
    return QString::fromStdString(ServersPageContent::countText(static_cast<std::size_t>(count())));
}

QString ServersViewModel::emptyTitle() const {
    return QString::fromStdString(ServersPageContent::emptyFilteredTitle(filterAt(filter_)));
}

void ServersViewModel::rebuild() {
    std::vector<ServerListModel::Row> rows;
    QString overlay;
    int storeCount = 0;
    if (store_) {
        const AppStore& store = store_->appStore();
        const ServerInventoryFilter filter = filterAt(filter_);
        for (const MCPServer& server : store.filteredServers()) {
            // For `all` the condition stops here, before readiness is worked out, and every server
            // the search left gets a row.
            if (filter != ServerInventoryFilter::all &&
                !includes(filter, readiness(server, store.configuredClientNames(server))))
                continue;
            rows.push_back(row(store, server));
        }
        // Judged by the whole store, not by the rows: a filter that leaves nothing brings no
        // "noServers", and emptyTitle has the words for that case.
        switch (ServersPageContent::overlay(store.isDiscovering(), store.discoverySummary(), !store.servers().empty())) {
        case ServersPageContent::Overlay::none:
            break;
        case ServersPageContent::Overlay::loading:
            overlay = QStringLiteral("loading");
            break;
        case ServersPageContent::Overlay::noServers:
            overlay = QStringLiteral("noServers");
            break;
        }
        storeCount = static_cast<int>(store.servers().size());
    }
    // Rows, overlay and store count are all stored before the signals, because their handlers read
    // them back through the getters. The selection is signalled too, since a filter can move the
    // selected server from row 4 to row 1 or drop it.
    rows_.setRows(std::move(rows));
    overlay_ = overlay;
    storeServerCount_ = storeCount;
    emit contentChanged();
    emit selectionChanged();
    // Each count once, also one that a change made elsewhere brings.
    if (const QString count = countText(); store_ && count != loggedCountText_) {
        loggedCountText_ = count;
        ViewLog::serversPageShows(count.toStdString());
    }
}

void ServersViewModel::reselect() {
    if (!store_) return;
    const auto& selectedID = store_->appStore().selectedServerID();
    // No selection is passed on as an empty id.
    rows_.select(selectedID ? selectedID->text() : std::string());
    emit selectionChanged();
}

int ServersViewModel::selectedIndex() const {
    const auto& rows = rows_.rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [](const ServerListModel::Row& row) { return row.selected; });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// The index counts the filtered rows, not the store's servers, so it is first turned into an id.
// An index out of range, such as -1, does nothing.
void ServersViewModel::selectAt(int index) {
    const auto& rows = rows_.rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    select(QString::fromStdString(rows[static_cast<std::size_t>(index)].id));
}

// Searches the store's full list, so a server the filter hides can be selected as well. An unknown
// id leaves both the selection and the inspector as they were.
void ServersViewModel::select(const QString& serverID) {
    if (!store_) return;
    AppStore& store = store_->appStore();
    const MCPServer* server = serverWithID(store.servers(), serverID);
    if (!server) return;
    store.setSelectedServerID(server->id());
    store.setShowInspector(true);
}

void ServersViewModel::performTrailing(const QString& serverID) {
    if (!store_) return;
    AppStore& store = store_->appStore();
    const MCPServer* found = serverWithID(store.servers(), serverID);
    if (!found) return;
    // A copy, so that nothing below depends on a pointer into the store's list while the store is
    // being changed.
    const MCPServer server = *found;
    const auto state = rowState(store, server);
    // The kind is worked out afresh from the store rather than taken from the row, so a click acts
    // on the present state; a server that is working or ready is left alone.
    switch (ServerRowContent::trailing(server, state).kind) {
    case ServerRowContent::Trailing::working:
    case ServerRowContent::Trailing::ready:
        return;
    case ServerRowContent::Trailing::connect:
        store.adoptGlobalNPMServer(server.id());
        return;
    case ServerRowContent::Trailing::manage:
        store.adoptDiscoveredServer(server.id());
        return;
    case ServerRowContent::Trailing::syncClients:
        store.revealDeployment(server.id());
        return;
    case ServerRowContent::Trailing::remedy:
        // During a sign-in the remedy is to cancel it. Otherwise state.failure must be set, so
        // trailing may choose this kind only for a sign-in or a failure.
        if (state.signingIn)
            store.cancelServerSignIn(server.id());
        else
            store.actOnFailure(*state.failure, server.id());
        return;
    case ServerRowContent::Trailing::activate:
        store.startServerCheck(server.id(), true);
        return;
    }
}

} // namespace velmo
