#pragma once

#include "ui/bridge/RecordListModel.h"
#include "ui/bridge/StoreFieldList.h"
#include "store/AppStore.h"
#include "ui/bridge/HostedSingleton.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The store as QML sees it: one property per row of the store's field
// table, each with its change signal (generated from AppStoreFields.def,
// through the list macro moc can read, so the bridge never falls behind
// the store), list models of the store's
// records, and the store's operations. Values arrive as BridgeValue makes
// them; a view that sets a property sets the store's value, and the change
// comes back through the store's observer like any other. The global
// shortcut's command reaches the views as openCommandBarRequested. QML
// knows it as the singleton Store of the Velmo module.
class StoreBridge : public QObject, public HostedSingleton<StoreBridge> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Store)
    QML_SINGLETON
#define VELMO_BRIDGE_PROPERTY(Type, name, Name, initial) \
    Q_PROPERTY(QVariant name READ name WRITE set##Name NOTIFY name##Changed)
    VELMO_STORE_FIELD_LIST(VELMO_BRIDGE_PROPERTY)
#undef VELMO_BRIDGE_PROPERTY
    // Read and set by the root view's launch sequence only; nobody is told.
    Q_PROPERTY(bool hasPlayedAppEntrance READ hasPlayedAppEntrance WRITE setHasPlayedAppEntrance)
    // The number of items in the attention queue (the issue model's rows).
    Q_PROPERTY(int workspaceIssueCount READ workspaceIssueCount NOTIFY workspaceIssueCountChanged)
    Q_PROPERTY(QAbstractItemModel* serverModel READ serverModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* clientModel READ clientModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* secretModel READ secretModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* projectModel READ projectModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* promptModel READ promptModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* skillModel READ skillModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* marketplaceSkillModel READ marketplaceSkillModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* activityModel READ activityModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* issueModel READ issueModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* conflictModel READ conflictModel CONSTANT)

public:
    explicit StoreBridge(AppStore& store, QObject* parent = nullptr);
    ~StoreBridge() override;

    AppStore& appStore() { return store_; }

#define VELMO_BRIDGE_ACCESSORS(Type, name, Name, initial) \
    QVariant name() const;                              \
    void set##Name(const QVariant& value);
    VELMO_STORE_FIELD_LIST(VELMO_BRIDGE_ACCESSORS)
#undef VELMO_BRIDGE_ACCESSORS

    QAbstractItemModel* serverModel() { return &servers_; }
    QAbstractItemModel* clientModel() { return &clients_; }
    QAbstractItemModel* secretModel() { return &secrets_; }
    QAbstractItemModel* projectModel() { return &projects_; }
    QAbstractItemModel* promptModel() { return &prompts_; }
    QAbstractItemModel* skillModel() { return &skills_; }
    QAbstractItemModel* marketplaceSkillModel() { return &marketplaceSkills_; }
    QAbstractItemModel* activityModel() { return &activity_; }
    QAbstractItemModel* issueModel() { return &issues_; }
    QAbstractItemModel* conflictModel() { return &conflicts_; }

    Q_INVOKABLE void refreshDiscovery();

    // The shell's actions (StoreBridgeShellActions.cpp).
    bool hasPlayedAppEntrance() const { return store_.hasPlayedAppEntrance(); }
    void setHasPlayedAppEntrance(bool played) { store_.setHasPlayedAppEntrance(played); }
    int workspaceIssueCount() const { return issues_.rowCount(); }
    Q_INVOKABLE void confirmPendingServerRemoval();
    Q_INVOKABLE void beginAddingSecret();
    // After the key editor closed.
    Q_INVOKABLE void continuePendingSecretSaveFollowUp();
    // The key removal alert's two destructive choices, on the pending secret.
    Q_INVOKABLE void detachAndDeletePendingSecret();
    Q_INVOKABLE void deletePendingSecret();
    Q_INVOKABLE void activateProfile(const QString& id);
    // The actions several surfaces offer, each the store's one operation.
    Q_INVOKABLE void openIssuesFeed();

signals:
    void workspaceIssueCountChanged();
    // Every delivery of the global shortcut's command: the command bar opens.
    void openCommandBarRequested();
#define VELMO_BRIDGE_SIGNAL(Type, name, Name, initial) void name##Changed();
    VELMO_STORE_FIELD_LIST(VELMO_BRIDGE_SIGNAL)
#undef VELMO_BRIDGE_SIGNAL

private:
    void storeChanged(AppStore::Field field);
    void updateModels(std::optional<AppStore::Field> field);

    AppStore& store_;
    AppStore::ObserverID observer_;
    CommandBus::ObserverID commandObserver_;
    RecordListModel<MCPServer> servers_;
    RecordListModel<AgentClient> clients_;
    RecordListModel<ManagedSecret> secrets_;
    RecordListModel<ManagedProject> projects_;
    RecordListModel<ManagedPrompt> prompts_;
    RecordListModel<ManagedSkill> skills_;
    RecordListModel<MarketplaceSkill> marketplaceSkills_;
    RecordListModel<ActivityEvent> activity_;
    RecordListModel<WorkspaceIssue> issues_;
    RecordListModel<ConfigurationConflict> conflicts_;
};

} // namespace velmo
