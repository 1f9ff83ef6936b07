/*
 * Connects the settings page to the store, the workspace folder and the updater. The diagnostics
 * switch and the restore point text are cached and reread by refresh(), which also runs when a new
 * store is set. The keychain repair state is worked out on each read and announced when the
 * servers change. Actions that need the store do nothing without one.
 */
#include "ui/settings/SettingsViewModel.h"

#include "router/RouterDiagnosticsConfiguration.h"
#include "store/AppStore.h"
#include "store/Opener.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/settings/SettingsContent.h"
#include "ui/shell/AppUpdater.h"
#include "workspace/RestorePoints.h"

#include <filesystem>
#include <system_error>

namespace velmo {
namespace {

// Best effort: a folder that cannot be made is still handed to the file
// manager, which says what it finds.
void makeFolder(const std::filesystem::path& folder) {
    // Passing an error code picks the overload that reports file system errors through it instead
    // of throwing.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

} // namespace

void SettingsViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    // Disconnect before store_ is replaced, or the old store's server changes would still trigger
    // this page's signal.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) connect(store_, &StoreBridge::serversChanged, this, &SettingsViewModel::keychainRepairChanged);
    emit storeChanged();
    emit keychainRepairChanged();
    // Comes after store_ is set, since refresh() reads the workspace folder of the current store.
    refresh();
}

bool SettingsViewModel::needsKeychainRepair() const {
    return store_ && SettingsContent::needsKeychainRepair(store_->appStore().visibleServers());
}

bool SettingsViewModel::hasUpdater() { return AppUpdater::shared().canCheckForUpdates(); }

QString SettingsViewModel::updatesDetail() {
    return QString::fromStdString(SettingsContent::updatesRow(hasUpdater()).detail);
}

QString SettingsViewModel::updatesAction() {
    return QString::fromStdString(SettingsContent::updatesRow(hasUpdater()).action);
}

void SettingsViewModel::refresh() {
    if (!store_) return;
    const std::filesystem::path& root = store_->appStore().environment().workspaceRoot;
    routerDiagnosticsEnabled_ = RouterDiagnosticsConfiguration(root).isEnabled();
    emit routerDiagnosticsChanged();
    // Counts in the same "backups" folder that revealRestorePoints opens; the two must be changed
    // together.
    restorePointsDetail_ = QString::fromStdString(
        SettingsContent::restorePointsDetail(countRestorePoints(root / "backups")));
    emit restorePointsChanged();
}

void SettingsViewModel::setRouterDiagnosticsEnabled(bool enabled) {
    if (!store_) return;
    AppStore& store = store_->appStore();
    try {
        RouterDiagnosticsConfiguration(store.environment().workspaceRoot).setEnabled(enabled);
        // Reached only if setEnabled did not throw, so the cached value keeps its old state after
        // a failure and the signal below makes the switch read it again.
        routerDiagnosticsEnabled_ = enabled;
    } catch (const std::exception& error) {
        store.setWorkspaceError(SettingsContent::routerDiagnosticsFailure(error.what()));
    }
    // Told either way: a switch the user moved goes back when it failed.
    emit routerDiagnosticsChanged();
}

void SettingsViewModel::revealWorkspace() {
    if (!store_) return;
    AppStore& store = store_->appStore();
    const std::filesystem::path& root = store.environment().workspaceRoot;
    // The folder is made first so that a workspace not yet written to can still be shown.
    makeFolder(root);
    store.revealInFileManager(root, "Velmo could not show the workspace folder in the file manager.");
}

void SettingsViewModel::revealRestorePoints() {
    if (!store_) return;
    AppStore& store = store_->appStore();
    const std::filesystem::path backups = store.environment().workspaceRoot / "backups";
    makeFolder(backups);
    store.openFolder(backups, "Velmo could not open the restore points folder.");
}

void SettingsViewModel::runUpdatesAction() {
    // With an updater the check needs no store; only the download page goes through it, so without
    // both nothing happens.
    if (hasUpdater()) return AppUpdater::shared().checkForUpdates();
    if (store_)
        store_->appStore().openURL(std::string(SettingsContent::downloadPageURL),
                                   "Velmo could not open the download page in the browser.");
}

QString SettingsViewModel::ejectTitle(bool ejecting) {
    return QString::fromStdString(SettingsContent::ejectRow(ejecting).title);
}

QString SettingsViewModel::ejectAction(bool ejecting) {
    return QString::fromStdString(SettingsContent::ejectRow(ejecting).action);
}

QString SettingsViewModel::appearanceChoice(const QString& setting) {
    // Goes through std::string because SettingsContent uses no Qt types; an unknown setting comes
    // back as "dark".
    return QString::fromStdString(SettingsContent::appearanceChoice(setting.toStdString()));
}

} // namespace velmo
