/*
 * Keeps the overview page's properties in step with the store and carries the page's actions back
 * to it. A store change schedules one update for the next turn of the event loop, which rebuilds
 * every tile and signals those whose value differs. Clock ticks refresh only the security tile,
 * whose text ages by itself. Routed calls are loaded when the page appears and are held here, not
 * read from the store on each update.
 */
#include "ui/overview/OverviewViewModel.h"

#include "store/AppStore.h"
#include "ui/bridge/BridgeEnumerations.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/bridge/ViewLog.h"
#include "ui/overview/OverviewSearchContent.h"
#include "ui/overview/OverviewTileValues.h"
#include "ui/overview/RelativeTimeClock.h"

#include <QTimer>

namespace velmo {
namespace {

// Replaces the value and tells its signal only when it changed.
template <class Value, class Signal>
void assign(OverviewViewModel* model, Value& current, Value next, Signal signal) {
    // The new value is in place before the signal goes out, so handlers that read the property see
    // it.
    if (current == next) return;
    current = std::move(next);
    emit(model->*signal)();
}

} // namespace

OverviewViewModel::OverviewViewModel(QObject* parent) : QObject(parent) {
    // The last scan's relative time follows the shared clock.
    connect(&RelativeTimeClock::shared(), &RelativeTimeClock::ticked, this, &OverviewViewModel::updateSecurity);
}

OverviewViewModel::~OverviewViewModel() { forget(); }

void OverviewViewModel::setStore(StoreBridge* bridge) {
    if (bridge_ == bridge) return;
    // Has to come before observe(), which overwrites the store pointer and the observer handle
    // needed to unregister.
    forget();
    bridge_ = bridge;
    observe();
    update();
    emit storeChanged();
}

AppStore* OverviewViewModel::appStore() const { return bridge_ ? &bridge_->appStore() : nullptr; }

void OverviewViewModel::observe() {
    observed_ = appStore();
    if (observed_)
        observer_ = observed_->addObserver([this](AppStore::Field, AppStore::Revision) { scheduleUpdate(); });
}

void OverviewViewModel::forget() {
    // Uses the remembered store, since the bridge may already have been replaced.
    if (observed_) observed_->removeObserver(observer_);
    observed_ = nullptr;
}

// Three fields changed in one turn lead to one update. The timer is tied to this object, so it
// does not fire after destruction.
void OverviewViewModel::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    QTimer::singleShot(0, this, [this] { update(); });
}

void OverviewViewModel::update() {
    // Cleared before the store check, or an update without a store would block all later ones.
    updateScheduled_ = false;
    const AppStore* store = appStore();
    if (!store) return;
    const auto now = RelativeTimeClock::now();
    const bool searching = OverviewSearchContent::isSearching(store->searchText());
    QVariantList rows = searching ? OverviewTileValues::searchRows(*store) : QVariantList();
    // Two properties share one signal, so both are set before it is sent.
    if (searching != searching_ || rows != searchRows_) {
        searching_ = searching;
        searchRows_ = std::move(rows);
        emit searchChanged();
    }
    assign(this, attention_, OverviewTileValues::attention(*store), &OverviewViewModel::attentionChanged);
    QVariantMap routed = OverviewTileValues::routed(*store, routedCalls_, now, OverviewTileValues::startOfDay(now));
    // Compared before the assignment below moves the map away, so the log gets a line only when
    // the tile changes.
    if (routed != routed_)
        qCDebug(overviewLog, "Routed tile: %s%s", qPrintable(routed.value(QStringLiteral("callCountLabel")).toString()),
                routed.value(QStringLiteral("measured")).toBool() ? "" : " (shown once measured)");
    assign(this, routed_, std::move(routed), &OverviewViewModel::routedChanged);
    assign(this, servers_, OverviewTileValues::servers(*store), &OverviewViewModel::serversChanged);
    assign(this, clients_, OverviewTileValues::clients(*store), &OverviewViewModel::clientsChanged);
    assign(this, recentActivity_, OverviewTileValues::recentActivity(*store),
           &OverviewViewModel::recentActivityChanged);
    updateSecurity();
}

void OverviewViewModel::updateSecurity() {
    if (const AppStore* store = appStore())
        assign(this, security_, OverviewTileValues::security(*store, RelativeTimeClock::now()),
               &OverviewViewModel::securityChanged);
}

void OverviewViewModel::appear() {
    AppStore* store = appStore();
    if (!store) return;
    store->refreshContextSavings();
    // The page's own list; the result reaches it only while it exists.
    store->loadRoutedActivity([page = QPointer<OverviewViewModel>(this)](std::vector<RoutedActivityEntry> calls) {
        // The page may be gone by the time the calls arrive, and they are then dropped.
        if (!page) return;
        page->routedCalls_ = std::move(calls);
        page->update();
    });
}

void OverviewViewModel::openSection(int section) {
    AppStore* store = appStore();
    // A number that matches no section leaves the selection as it is.
    const auto shown = qmlCase<AppSection>(section);
    if (store && shown) store->setSelection(*shown);
}

// The kinds are the words written by kindName in OverviewTileValues, and an unknown one does
// nothing. The bridge needs no check of its own here, because a store is only found through it.
void OverviewViewModel::pressAttentionRow(const QString& kind, const QString& id) {
    AppStore* store = appStore();
    if (!store) return;
    if (kind == QLatin1String("fileAccess")) {
        store->openBlockedClientFolder();
    } else if (kind == QLatin1String("credentials")) {
        store->setSelection(AppSection::audit);
    } else if (kind == QLatin1String("conflict")) {
        bridge_->resolveConflictKeepingIncoming(id);
    } else if (kind == QLatin1String("issue")) {
        bridge_->openWorkspaceIssue(id);
    }
}

// The other answer to a conflict, where pressing the row itself keeps the incoming definition.
void OverviewViewModel::keepCurrentDefinition(const QString& conflictID) {
    if (bridge_) bridge_->dismissConfigurationConflict(conflictID);
}

void OverviewViewModel::openIssuesFeed() {
    if (AppStore* store = appStore()) store->openIssuesFeed();
}

} // namespace velmo
