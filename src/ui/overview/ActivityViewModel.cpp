/*
 * Keeps the activity page's texts and its routed calls in step with the store. `setStore`
 * registers an observer, `storeFieldChanged` filters its notices into `changed`, and QML then
 * reads the getters again. Routed calls load on the first `appear` with a store, and after that on
 * each turn to their feed; the result arrives through a callback, which also emits `changed`.
 */
#include "ui/overview/ActivityViewModel.h"

#include "store/AppStore.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/overview/ActivityContent.h"
#include "ui/bridge/ViewLog.h"

#include <algorithm>
#include <iterator>

namespace velmo {
namespace {

QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

std::size_t feedCount(const AppStore& store, std::size_t routedCallCount) {
    // Issues and events are counted in the store, routed calls in the page's own list, which the
    // caller passes as a count.
    switch (store.activityFeed()) {
    case WorkspaceActivityFeed::issues:
        return store.workspaceIssues().size();
    case WorkspaceActivityFeed::configuration:
        return store.activity().size();
    case WorkspaceActivityFeed::routedCalls:
        return routedCallCount;
    }
    return 0;
}

} // namespace

ActivityViewModel::~ActivityViewModel() {
    // The observer captures `this`, so it must be gone before the page is. The store must still
    // exist at this point.
    if (observed_) observed_->removeObserver(observer_);
}

void ActivityViewModel::setStore(StoreBridge* bridge) {
    if (bridge_ == bridge) return;
    // Leaves the old store before `observer_` is overwritten, since the id is needed to remove it.
    // `observed_` remembers that store separately because `bridge_` turns null when the bridge is
    // destroyed.
    if (observed_) observed_->removeObserver(observer_);
    bridge_ = bridge;
    observed_ = appStore();
    if (observed_)
        observer_ = observed_->addObserver(
            [this](AppStore::Field field, AppStore::Revision) { storeFieldChanged(static_cast<int>(field)); });
    emit storeChanged();
    emit changed();
}

AppStore* ActivityViewModel::appStore() const { return bridge_ ? &bridge_->appStore() : nullptr; }

// The counts and texts follow the feed and its lists; a turn to the routed
// calls reloads them.
void ActivityViewModel::storeFieldChanged(int changedField) {
    using Field = AppStore::Field;
    const auto field = static_cast<Field>(changedField);
    // Before `appear` has run, a turn to this feed loads nothing; `appear` does the first load
    // itself.
    if (field == Field::activityFeed && shown_ && observed_->activityFeed() == WorkspaceActivityFeed::routedCalls)
        loadRoutedCalls();
    // A getter that comes to read another store field needs that field here, or QML keeps showing
    // the old text.
    constexpr Field shownFrom[] = {Field::activityFeed,      Field::activity,         Field::servers,
                                   Field::clients,           Field::discoveryWarnings, Field::deploymentStatus,
                                   Field::workspaceSummary};
    if (std::find(std::begin(shownFrom), std::end(shownFrom), field) != std::end(shownFrom)) emit changed();
}

QString ActivityViewModel::feedCountText() const {
    const AppStore* store = appStore();
    // Without a store the texts are empty, so QML can bind to them before one is set.
    if (!store) return {};
    return text(ActivityContent::feedCountText(store->activityFeed(),
                                               feedCount(*store, routedCalls_.records().size())));
}

QString ActivityViewModel::scopeLabel() const {
    const AppStore* store = appStore();
    return store ? text(ActivityContent::scopeLabel(store->activityFeed())) : QString();
}

QString ActivityViewModel::routedEmptyBody() const {
    const AppStore* store = appStore();
    return store ? text(ActivityContent::routedEmptyBody(store->routerServer().has_value())) : QString();
}

int ActivityViewModel::routedCallCount() const { return static_cast<int>(routedCalls_.records().size()); }

void ActivityViewModel::appear() {
    // `shown_` stays false while there is no store, so a later call can still load. Once it is
    // set, further calls do nothing.
    if (!appStore() || shown_) return;
    shown_ = true;
    loadRoutedCalls();
}

// The result reaches this page only while it still exists.
void ActivityViewModel::loadRoutedCalls() {
    appStore()->loadRoutedActivity([page = QPointer<ActivityViewModel>(this)](std::vector<RoutedActivityEntry> calls) {
        if (!page) return;
        // The list is replaced before `changed` goes out, so QML reads the new count.
        page->routedCalls_.update(calls);
        qCDebug(overviewLog, "Activity page: %d routed calls", page->routedCallCount());
        emit page->changed();
    });
}

} // namespace velmo
