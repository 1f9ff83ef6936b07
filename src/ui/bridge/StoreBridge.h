#pragma once

// moc needs neither the store nor the models (and cannot read <concepts>,
// which they bring in).
#ifndef Q_MOC_RUN
#include "ui/bridge/RecordListModel.h"
#include "store/AppStore.h"
#endif
#include "ui/bridge/StoreFieldList.h"
#include "ui/bridge/HostedSingleton.h"

#include <QAbstractItemModel>
#include <functional>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The store as QML sees it: one property per row of the store's field
// table, each with its change signal (generated from AppStoreFields.def,
// through the list macro moc can read, so the bridge never falls behind
// the store), list models of the store's records and of its filtered
// lists, the store's computed values, and its operations. Values arrive as
// BridgeValue makes them; a view that sets a property sets the store's
// value, and the change comes back through the store's observer like any
// other. Operations take ids and texts: the bridge finds the record the
// id names and does nothing when there is none (the row went away while
// the view still showed it). The global shortcut's command reaches the
// views as openCommandBarRequested. QML knows it as the singleton Store of
// the Velmo module.
//
// The operations live by feature in StoreBridge<Feature>.cpp, as the store's do.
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
    Q_PROPERTY(QAbstractItemModel* profileModel READ profileModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* instructionTargetModel READ instructionTargetModel CONSTANT)
    // The lists the pages show under the search text.
    Q_PROPERTY(QAbstractItemModel* filteredServers READ filteredServers CONSTANT)
    Q_PROPERTY(QAbstractItemModel* filteredSecrets READ filteredSecrets CONSTANT)
    Q_PROPERTY(QAbstractItemModel* filteredPrompts READ filteredPrompts CONSTANT)
    // Computed values, each told when a value it is computed from changes.
    Q_PROPERTY(QVariant selectedServer READ selectedServer NOTIFY selectedServerChanged)
    Q_PROPERTY(QVariant selectedSecret READ selectedSecret NOTIFY selectedSecretChanged)
    Q_PROPERTY(QVariant selectedPrompt READ selectedPrompt NOTIFY selectedPromptChanged)
    Q_PROPERTY(QVariant selectedSkill READ selectedSkill NOTIFY selectedSkillChanged)
    Q_PROPERTY(QVariant routerServer READ routerServer NOTIFY serversChanged)
    Q_PROPERTY(int activeServerCount READ activeServerCount NOTIFY serversChanged)
    // The Codex restore points of the workspace.
    Q_PROPERTY(int backupCount READ backupCount NOTIFY workspaceSummaryChanged)
    Q_PROPERTY(QStringList managedSyncClients READ managedSyncClients CONSTANT)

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
    QAbstractItemModel* profileModel() { return &profiles_; }
    QAbstractItemModel* instructionTargetModel() { return &instructionTargets_; }
    QAbstractItemModel* filteredServers() { return &filteredServers_; }
    QAbstractItemModel* filteredSecrets() { return &filteredSecrets_; }
    QAbstractItemModel* filteredPrompts() { return &filteredPrompts_; }

    QVariant selectedServer() const;
    QVariant selectedSecret() const;
    QVariant selectedPrompt() const;
    QVariant selectedSkill() const;
    QVariant routerServer() const;
    int activeServerCount() const;
    int backupCount() const;
    static QStringList managedSyncClients();

    // The shell's actions (StoreBridgeShellActions.cpp).
    bool hasPlayedAppEntrance() const { return store_.hasPlayedAppEntrance(); }
    void setHasPlayedAppEntrance(bool played) { store_.setHasPlayedAppEntrance(played); }
    int workspaceIssueCount() const { return issues_.rowCount(); }
    Q_INVOKABLE void confirmPendingServerRemoval();
    // After the key editor closed.
    Q_INVOKABLE void continuePendingSecretSaveFollowUp();
    // The key removal alert's two destructive choices, on the pending secret.
    Q_INVOKABLE void detachAndDeletePendingSecret();
    Q_INVOKABLE void deletePendingSecret();
    Q_INVOKABLE void activateProfile(const QString& id);
    // The actions several surfaces offer, each the store's one operation.
    Q_INVOKABLE void openIssuesFeed();
    // A Section case; a number of none changes nothing.
    Q_INVOKABLE void chooseSection(int section);
    Q_INVOKABLE void beginNewPrompt();
    Q_INVOKABLE void toggleInspector();

    // Servers (StoreBridgeServers.cpp). `environment` and `headers` are
    // maps of texts; an empty transport lets the store choose.
    Q_INVOKABLE void refreshDiscovery();
    Q_INVOKABLE void addServer(const QString& name, const QString& command, const QString& workingDirectory,
                               const QVariantMap& environment, const QVariantMap& headers,
                               const QString& transport);
    Q_INVOKABLE void beginEditingServer(const QString& id);
    Q_INVOKABLE void updateServer(const QString& id, const QString& name, const QString& command,
                                  const QString& workingDirectory);
    Q_INVOKABLE void duplicateServer(const QString& id);
    Q_INVOKABLE void requestServerRemoval(const QString& id);
    Q_INVOKABLE void startServerCheck(const QString& id, bool activateOnSuccess);
    // The remedy of the server's last failure, as its check classified it.
    Q_INVOKABLE void actOnFailure(const QString& serverID);
    Q_INVOKABLE void revealDeployment(const QString& id);
    Q_INVOKABLE void signIntoServer(const QString& id);
    Q_INVOKABLE void cancelServerSignIn(const QString& id);
    Q_INVOKABLE void adoptGlobalNPMServer(const QString& id);
    Q_INVOKABLE void adoptDiscoveredServer(const QString& id);
    Q_INVOKABLE void deactivateServer(const QString& id);
    Q_INVOKABLE void setTool(const QString& toolName, bool enabled, const QString& serverID);
    Q_INVOKABLE QStringList configuredClientNames(const QString& serverID) const;
    // The failure's headline and remedy for a checked server; null when its
    // last check found nothing to classify.
    Q_INVOKABLE QVariant failureOf(const QString& serverID) const;
    // Sorted afresh on each call: the attach sheet asks when it opens.
    Q_INVOKABLE QVariantList attachableServers() const;
    Q_INVOKABLE static QString availableCopyName(const QString& baseName, const QStringList& taken);

    // Clients and their deployment (StoreBridgeClients.cpp). Clients go
    // by their display name.
    Q_INVOKABLE void previewClient(const QString& clientName);
    Q_INVOKABLE void importClient(const QString& clientName);
    Q_INVOKABLE void syncClient(const QString& clientName);
    Q_INVOKABLE void restoreClient(const QString& clientName);
    Q_INVOKABLE void unwireClient(const QString& clientName);
    Q_INVOKABLE void restartClient(const QString& clientName);
    Q_INVOKABLE void applyClientPreview(const QString& clientName);
    Q_INVOKABLE void dismissClientPreview(const QString& clientName);
    Q_INVOKABLE void prepareCodexPreview();
    Q_INVOKABLE void applyCodexPreview();
    Q_INVOKABLE void restoreLatestCodexBackup(bool markUnwired);
    Q_INVOKABLE void toggleWiring(const QString& clientID);
    Q_INVOKABLE void ejectFromAllClients();
    Q_INVOKABLE void exportDiagnostics();
    Q_INVOKABLE void setClientRoutingMode(const QString& mode, const QString& clientName);
    Q_INVOKABLE void enableRoutedMode();
    Q_INVOKABLE int backupCountFor(const QString& clientName) const;
    Q_INVOKABLE bool hasPendingChanges(const QString& clientName) const;
    Q_INVOKABLE bool isClientImported(const QString& clientName) const;
    Q_INVOKABLE bool isClientExternallyChanged(const QString& clientName) const;
    // Null while the client has no record of the kind.
    Q_INVOKABLE QVariant lastSuccessfulSync(const QString& clientName) const;
    Q_INVOKABLE QVariant driftSummary(const QString& clientName) const;
    Q_INVOKABLE QVariant restartCandidateAppNames(const QString& clientName) const;
    Q_INVOKABLE static QString reloadInstruction(const QString& clientName);
    Q_INVOKABLE static QStringList clientNameAliases(const QString& clientName);

    // Keys and projects (StoreBridgeSecrets.cpp). Keys go by their id,
    // except where the store works on the keyring name.
    Q_INVOKABLE bool keychainContains(const QString& name) const;
    Q_INVOKABLE QString usageSummary(const QString& secretID) const;
    Q_INVOKABLE QString rotationSummary(const QString& secretID) const;
    Q_INVOKABLE QString expirationSummary(const QString& secretID) const;
    // The readiness label ("Missing" ... "Ready") and its sentence.
    Q_INVOKABLE QString secretReadiness(const QString& secretID) const;
    Q_INVOKABLE QString secretReadinessHelp(const QString& secretID) const;
    // A new key, its editor prefilled with the name when one is given.
    Q_INVOKABLE void beginAddingSecret(const QString& environmentName = QString());
    Q_INVOKABLE void beginEditingSecret(const QString& secretID);
    // The editor's fields by the names of the draft (displayName, provider,
    // name, value, lifecycleEnvironment, owner, purpose, billingLabel,
    // allowedClients, note, rotationIntervalDays, expiresAt, followUp,
    // allowEmptyValue); false, and nothing saved, when one does not fit.
    Q_INVOKABLE bool saveSecret(const QVariantMap& draft);
    Q_INVOKABLE void requestDeleteSecret(const QString& secretID);
    Q_INVOKABLE void deleteSecret(const QString& name);
    Q_INVOKABLE void detachAndDeleteSecret(const QString& secretID);
    Q_INVOKABLE void validateSecret(const QString& secretID);
    Q_INVOKABLE void allowSecret(const QString& name, const QString& clientName);
    Q_INVOKABLE void repairKeychainWorkerAccess();
    Q_INVOKABLE void refreshSecretNotificationPermission();
    Q_INVOKABLE void beginAttachingSecret(const QString& secretID);
    Q_INVOKABLE void attachSecretToServer(const QString& secretID, const QString& serverID,
                                          const QString& environmentName);
    // A usage by its id as keyUsageByName and projectUsageByName list it.
    Q_INVOKABLE void detachSecretUsage(const QString& usageID);
    Q_INVOKABLE void beginAddingMissingSecret(const QString& name);
    Q_INVOKABLE void beginResolvingMissingSecret(const QString& name);
    Q_INVOKABLE void relinkMissingSecret(const QString& missingEnvironmentName, const QString& toKeychainName);
    Q_INVOKABLE void detachMissingSecretFromAll(const QString& name);
    Q_INVOKABLE void beginAttachingSecretToProject(const QString& secretID);
    // An empty existingProjectID makes a new project of the name and path.
    Q_INVOKABLE void attachSecretToProject(const QString& secretID, const QString& existingProjectID,
                                           const QString& projectName, const QString& projectPath,
                                           const QString& lifecycleEnvironment, const QString& envFileName,
                                           const QString& environmentName);
    Q_INVOKABLE void detachSecretProjectUsage(const QString& usageID);
    Q_INVOKABLE void syncProject(const QString& projectID);

    // Skills (StoreBridgeSkills.cpp). Marketplace skills go by their
    // catalog id.
    Q_INVOKABLE void loadSelectedSkillDetail();
    Q_INVOKABLE void importInstalledSkills();
    Q_INVOKABLE void installSkill(const QString& fromURL);
    Q_INVOKABLE void clearSkillURLInstallStatus();
    Q_INVOKABLE void removeSkill(const QString& skillID);
    Q_INVOKABLE void syncSkillsToClients();
    Q_INVOKABLE void revealSelectedSkillFolder();
    Q_INVOKABLE void refreshSkillMarketplace(bool includeLive, bool force);
    Q_INVOKABLE bool isMarketplaceSkillInstalled(const QString& skillID) const;
    Q_INVOKABLE void checkMarketplaceSkillUpdate(const QString& skillID);
    Q_INVOKABLE void installMarketplaceSkill(const QString& skillID);
    Q_INVOKABLE void updateMarketplaceSkill(const QString& skillID);

    // Prompts and instructions (StoreBridgePrompts.cpp). Instruction
    // targets go by their client's name.
    Q_INVOKABLE void beginEditingPrompt(const QString& promptID);
    Q_INVOKABLE void beginUsingPrompt(const QString& promptID);
    // The editor's fields (name, summary, body, tags, scope,
    // availableClients, favorite, enabled) over the prompt being edited,
    // or over a new one.
    Q_INVOKABLE void savePrompt(const QVariantMap& fields);
    Q_INVOKABLE void deletePrompt(const QString& promptID);
    Q_INVOKABLE void duplicatePrompt(const QString& promptID);
    Q_INVOKABLE void exportPrompt(const QString& promptID);
    Q_INVOKABLE void importPromptLibrary();
    // An empty client name copies the prompt's own text. True when the
    // clipboard took it.
    Q_INVOKABLE bool copyPromptText(const QString& text, const QString& promptID, const QString& clientName,
                                    bool keepRendererInSync);
    Q_INVOKABLE void refreshInstructions();
    Q_INVOKABLE void saveCanonicalInstructions(const QString& text);
    Q_INVOKABLE void adoptInstructionTarget(const QString& clientName);
    Q_INVOKABLE void applyInstructions(const QString& clientName);
    Q_INVOKABLE void restoreInstructionBackup(const QString& clientName);

    // Overview, profiles, onboarding, audit and settings
    // (StoreBridgeWorkspace.cpp).
    Q_INVOKABLE void openWorkspaceIssue(const QString& issueID);
    Q_INVOKABLE void dismissConfigurationConflict(const QString& conflictID);
    Q_INVOKABLE void resolveConflictKeepingIncoming(const QString& conflictID);
    Q_INVOKABLE void refreshContextSavings();
    Q_INVOKABLE void beginAddingProfile();
    Q_INVOKABLE void beginAddingCurrentSetupProfile();
    Q_INVOKABLE void beginEditingProfile(const QString& profileID);
    // The editor's fields (name, summary, serverNames) over the profile
    // being edited, or over a new one.
    Q_INVOKABLE void saveProfile(const QVariantMap& fields);
    Q_INVOKABLE void createAndActivateProfile(const QVariantMap& fields);
    Q_INVOKABLE void deleteProfile(const QString& profileID);
    Q_INVOKABLE void prepareOnboardingPreview();
    Q_INVOKABLE void runOnboardingImport(const QStringList& clientNames, bool importSkills, bool importSecrets);
    // Then shows `nextSection` (a Section case); an unknown case shows the
    // overview.
    Q_INVOKABLE void completeOnboarding(int nextSection);
    Q_INVOKABLE void reopenOnboarding();
    Q_INVOKABLE void runSecurityAudit(bool announce, bool force);
    Q_INVOKABLE void beginAuditFix(const QString& clientName);
    Q_INVOKABLE void setGlobalShortcut(const QString& id);

signals:
    void workspaceIssueCountChanged();
    void selectedServerChanged();
    void selectedSecretChanged();
    void selectedPromptChanged();
    void selectedSkillChanged();
    // Every delivery of the global shortcut's command: the command bar opens.
    void openCommandBarRequested();
#define VELMO_BRIDGE_SIGNAL(Type, name, Name, initial) void name##Changed();
    VELMO_STORE_FIELD_LIST(VELMO_BRIDGE_SIGNAL)
#undef VELMO_BRIDGE_SIGNAL

private:
    void storeChanged(AppStore::Field field);
    void updateModels(std::optional<AppStore::Field> field);
    // What a model of filtered rows was last brought up to date from: its
    // list field's revision and its filter's other input's (or 0).
    struct RowsSource {
        AppStore::Revision list = 0;
        AppStore::Revision other = 0;
    };
    // The rows of a filtered list that changed in place since it was given
    // for these revisions of its list and its other input (the store's
    // answer for that list).
    using ChangedRows = std::function<const std::vector<std::size_t>*(AppStore::Revision, AppStore::Revision)>;
    // The filtered rows of the list field `list`, whose records are `all`.
    template <class Record>
    struct FilteredRows {
        AppStore::Field list;
        const std::vector<Record>& all;
        const std::vector<Record>& rows;
        AppStore::Revision other;
        ChangedRows changedRows;
    };
    template <class Record>
    void updateFilteredRows(RecordListModel<Record>& model, std::optional<RowsSource>& source,
                            const FilteredRows<Record>& next);
    void announceComputedValues(AppStore::Field field);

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
    RecordListModel<CanonicalProfile> profiles_;
    RecordListModel<InstructionTarget> instructionTargets_;
    RecordListModel<MCPServer> filteredServers_;
    std::optional<RowsSource> serversSource_;
    std::optional<RowsSource> filteredServersSource_;
    RecordListModel<ManagedSecret> filteredSecrets_;
    std::optional<RowsSource> filteredSecretsSource_;
    RecordListModel<ManagedPrompt> filteredPrompts_;
    std::optional<RowsSource> filteredPromptsSource_;
};

} // namespace velmo
