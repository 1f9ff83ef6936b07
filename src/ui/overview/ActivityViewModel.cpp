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

std::size_t feedCount(const AppStore& store) {
    switch (store.activityFeed()) {
    case WorkspaceActivityFeed::issues:
        return store.workspaceIssues().size();
    case WorkspaceActivityFeed::configuration:
        return store.activity().size();
    case WorkspaceActivityFeed::routedCalls:
        return store.routedActivity().size();
    }
    return 0;
}

} // namespace

ActivityViewModel::~ActivityViewModel() {
    if (observed_) observed_->removeObserver(observer_);
}

void ActivityViewModel::setStore(StoreBridge* bridge) {
    if (bridge_ == bridge) return;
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
    if (field == Field::activityFeed && shown_ && observed_->activityFeed() == WorkspaceActivityFeed::routedCalls)
        observed_->loadRoutedActivity();
    if (field == Field::routedActivity && shown_)
        qCDebug(overviewLog, "Activity page: %d routed calls", routedCallCount());
    constexpr Field shownFrom[] = {Field::activityFeed, Field::activity,          Field::routedActivity,
                                   Field::servers,      Field::clients,           Field::discoveryWarnings,
                                   Field::deploymentStatus, Field::workspaceSummary};
    if (std::find(std::begin(shownFrom), std::end(shownFrom), field) != std::end(shownFrom)) emit changed();
}

QString ActivityViewModel::feedCountText() const {
    const AppStore* store = appStore();
    if (!store) return {};
    return text(ActivityContent::feedCountText(store->activityFeed(), feedCount(*store)));
}

QString ActivityViewModel::scopeLabel() const {
    const AppStore* store = appStore();
    return store ? text(ActivityContent::scopeLabel(store->activityFeed())) : QString();
}

QString ActivityViewModel::routedEmptyBody() const {
    const AppStore* store = appStore();
    return store ? text(ActivityContent::routedEmptyBody(store->routerServer().has_value())) : QString();
}

int ActivityViewModel::routedCallCount() const {
    const AppStore* store = appStore();
    return store ? static_cast<int>(store->routedActivity().size()) : 0;
}

void ActivityViewModel::appear() {
    AppStore* store = appStore();
    if (!store || shown_) return;
    shown_ = true;
    store->loadRoutedActivity();
}

} // namespace velmo
