#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The settings page's own input and output: the restore points it counts,
// the router diagnostics switch over its marker file, the Keychain access
// notice, and revealing the workspace folders, all under the store's
// workspace root.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString restorePointsDetail READ restorePointsDetail NOTIFY restorePointsChanged)
    Q_PROPERTY(bool routerDiagnosticsEnabled READ routerDiagnosticsEnabled NOTIFY routerDiagnosticsChanged)
    Q_PROPERTY(bool needsKeychainRepair READ needsKeychainRepair NOTIFY keychainRepairChanged)
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT)
    Q_PROPERTY(QString updatesDetail READ updatesDetail CONSTANT)
    Q_PROPERTY(QString updatesAction READ updatesAction CONSTANT)

public:
    explicit SettingsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    QString restorePointsDetail() const { return restorePointsDetail_; }
    bool routerDiagnosticsEnabled() const { return routerDiagnosticsEnabled_; }
    bool needsKeychainRepair() const;
    static bool hasUpdater();
    static QString updatesDetail();
    static QString updatesAction();

    // Each time the page comes on screen: the marker file, then the count.
    Q_INVOKABLE void refresh();
    // Switches the marker; on failure the switch keeps its old position and
    // the store's error says why.
    Q_INVOKABLE void setRouterDiagnosticsEnabled(bool enabled);
    Q_INVOKABLE void revealWorkspace();
    Q_INVOKABLE void revealRestorePoints();
    // "Check Now" with an updater, else the download page.
    Q_INVOKABLE void runUpdatesAction();

    Q_INVOKABLE static QString ejectTitle(bool ejecting);
    Q_INVOKABLE static QString ejectAction(bool ejecting);
    // "dark", "light" or "system" for the segmented control.
    Q_INVOKABLE static QString appearanceChoice(const QString& setting);

signals:
    void storeChanged();
    void restorePointsChanged();
    void routerDiagnosticsChanged();
    void keychainRepairChanged();

private:
    QPointer<StoreBridge> store_;
    QString restorePointsDetail_;
    bool routerDiagnosticsEnabled_ = false;
};

} // namespace velmo
