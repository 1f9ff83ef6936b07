/*
 * Presents the store's deployment status, counts and busy flag to the sync-state popover. No
 * values are cached: each getter builds a fresh DeploymentStateContent from the store, so one
 * changed() signal covers all the derived properties. The subscription emits it when one of the
 * three watched fields changes, and setStore() when the source itself is replaced.
 */
#include "ui/clients/DeploymentStateViewModel.h"

#include "ui/bridge/StoreBridge.h"
#include "ui/clients/DeploymentStateContent.h"

namespace velmo {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Without a bridge the defaults apply: status deployed, both counts 0 and not busy, so both
// buttons are off.
DeploymentStateContent contentOf(StoreBridge* bridge) {
    if (!bridge) return {};
    const AppStore& store = bridge->appStore();
    // Filled by position, so the order must follow the struct's fields; swapping the two counts
    // would still compile.
    return {store.deploymentStatus(), store.workspaceSummary().serverCount, store.workspaceSummary().backupCount,
            store.isWorkspaceBusy()};
}

} // namespace

DeploymentStateViewModel::DeploymentStateViewModel(QObject* parent)
    : QObject(parent),
      subscription_({AppStore::Field::deploymentStatus, AppStore::Field::workspaceSummary, AppStore::Field::isWorkspaceBusy},
                    [this](AppStore::Field) { emit changed(); }) {}

DeploymentStateViewModel::~DeploymentStateViewModel() = default;

void DeploymentStateViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    subscription_.watch(store ? &store->appStore() : nullptr);
    emit storeChanged();
    // Every value is read through store_, so a new store can change them all without any watched
    // field changing.
    emit changed();
}

QString DeploymentStateViewModel::statusSymbol() const { return qt(contentOf(store_).statusSymbol()); }

QString DeploymentStateViewModel::statusText() const { return qt(contentOf(store_).statusText()); }

QVariantList DeploymentStateViewModel::rows() const {
    QVariantList list;
    for (const auto& row : contentOf(store_).rows())
        list.append(QVariantMap{{QStringLiteral("title"), qt(row.title)},
                                {QStringLiteral("detail"), qt(row.detail)},
                                {QStringLiteral("symbol"), qt(row.symbol)}});
    return list;
}

bool DeploymentStateViewModel::canRestoreLatest() const { return contentOf(store_).canRestoreLatest(); }

bool DeploymentStateViewModel::canReviewChanges() const { return contentOf(store_).canReviewChanges(); }

void DeploymentStateViewModel::restoreLatest() {
    if (!store_) return;
    store_->restoreLatestCodexBackup(false);
    store_->appStore().setShowDeploymentState(false);
}

void DeploymentStateViewModel::reviewChanges() {
    if (!store_) return;
    store_->appStore().setShowDeploymentState(false);
    store_->prepareCodexPreview();
}

} // namespace velmo
