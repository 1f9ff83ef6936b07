#pragma once

#include "libraries/ProfileService.h"
#include "store/AppStoreValues.h"
#include "store/CommandBus.h"
#include "store/FilteredListCache.h"
#include "store/InventoryLoadOrder.h"
#include "store/ObserverList.h"
#include "store/RequestGeneration.h"
#include "store/SearchQuery.h"
#include "store/StoreEnvironment.h"
#include "store/StoreCommand.h"
#include "store/StoreRuntime.h"
#include "store/WorkspaceOperationResult.h"
#include "store/WorkspaceWriteLanes.h"
#include "workspace/ServerFolderLook.h"
#include "workspace/ServerFolderSnapshot.h"
#include "workspace/WorkspaceIssue.h"

// The argument and result types of the secrets and projects blocks.
#include "store/ProjectAttachment.h"
#include "store/SecretDraft.h"
#include "store/SecretReadiness.h"

// The argument of the onboarding import.
#include "store/OnboardingImportSelection.h"

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <future>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmo {

// Services that the start-up, discovery, status and inventory members name.
class CanonicalWorkspaceService;
class ClientConfigurationAdapter;
class ClientFileReads;
struct CanonicalMCPServer;
struct DiscoveryResult;
struct ClientImportResult;
struct OnboardingClientOutcome;
struct SkillLibrarySyncResult;
struct VerifiedOnboardingWorkspace;
// Health checks.
class ServerFailureKind;
struct MCPProbeResult;
struct ServerHealthSnapshot;

// What the client synchronisation names (ClientFamily.h,
// adapters/ClientSyncMetadataService.h).
enum class ClientFamily;
class ClientSyncMetadataService;

// The one object that owns everything the windows and the menu-bar panel
// present. Screens read its values and call its operations, never the
// services. It lives on the main executor of its runtime and changes its
// values only there; each operation copies what it needs, runs the service
// calls in the background, and applies the result back on the main
// executor (see perform, in AppStoreOperation.h).
//
// Every presented value is a row of AppStoreFields.def: a getter name(), a
// setter setName() that tells the observers only when the value changes,
// and an enumerator of Field. Observers hear which field changed and the
// store's revision after the change. Computed values (visibleServers,
// workspaceIssues, filtered*, selected*) are member functions; the lists
// of servers, secrets and prompts and the attention queue are kept until an input of theirs
// changes and handed out by reference, valid until the store's next change.
//
// The class is split by feature: this header and AppStore.cpp hold the
// state and its observation, AppStoreWorkspace.cpp the deployment status,
// activity feed and attention queue, AppStoreFilters.cpp the selection and
// list filters, AppStoreDiscovery.cpp the discovery refresh.
class AppStore {
public:
    enum class Field {
#define VELMO_STORE_FIELD(Type, name, Name, initial) name,
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
    };
    static constexpr std::size_t fieldCount = 0
#define VELMO_STORE_FIELD(Type, name, Name, initial) +1
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
        ;
    using Revision = std::uint64_t;
    using ObserverID = ObserverList<Field, Revision>::ID;

    // The activity feed keeps this many events, the newest; the drift
    // monitor logs every few seconds, so the feed may not grow for ever.
    static constexpr std::size_t activityLimit = 1000;

    // Reads the onboarding flag from the preferences; starts nothing.
    explicit AppStore(StoreEnvironment environment);
    ~AppStore();
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    const StoreEnvironment& environment() const { return environment_; }

    // -- Observation --------------------------------------------------------

    // The observer is called on the main executor after each change.
    ObserverID addObserver(std::function<void(Field, Revision)> observer);
    void removeObserver(ObserverID id);
    // Counts every change of a presented value since the store was made.
    Revision revision() const { return revision_; }
    // The field's name as the table spells it ("searchText").
    static std::string_view fieldName(Field field);
    // The store's revision at the field's last change (0 before any).
    Revision fieldRevision(Field field) const { return fieldRevisions_[static_cast<std::size_t>(field)]; }
    // The positions of a list field whose records differ between the
    // field's revision `since` and now, when the one change since then kept
    // the list's length; null when that is not known.
    const std::vector<std::size_t>* changedPositionsSince(Field field, Revision since) const;

    // -- Presented values ---------------------------------------------------

#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                                \
    const Type& name() const { return name##_; }                                                                    \
    void set##Name(Type value) { assign(name##_, std::move(value), Field::name); }
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD

    // Set by the root view the first time its launch sequence plays; tells
    // nobody.
    bool hasPlayedAppEntrance() const { return hasPlayedAppEntrance_; }
    void setHasPlayedAppEntrance(bool played) { hasPlayedAppEntrance_ = played; }

    // -- Actions several surfaces offer (AppStoreCommands.cpp) --------------
    // The toolbar, the command bar, the menu and the tray panel all call
    // these, so the surfaces cannot drift apart.

    // The prompt editor for a new, empty prompt, on the prompts page.
    void beginNewPrompt();
    // The activity page on its feed of workspace issues.
    void openIssuesFeed();
    // A section chosen in the sidebar (a click, or Up and Down there): the
    // page shows it and the search text empties, also when that page was
    // already shown, so the command bar closes and the pages list
    // everything.
    void chooseSection(AppSection section);
    // Shows or hides the inspector on a page that has one; nothing on the
    // other pages.
    void toggleInspector();
    // Shows, in the file manager, the folder of the first blocked client's
    // refused configuration file, where its permissions are changed;
    // nothing once every file can be read.
    void openBlockedClientFolder();
    // Hand a target to the desktop; when the desktop does not open it, the
    // `failure` sentence becomes workspaceError.
    void openURL(const std::string& url, std::string failure);
    void openFolder(const std::filesystem::path& folder, std::string failure);
    void revealInFileManager(const std::filesystem::path& item, std::string failure);

    // -- Deployment status and attention queue (AppStoreWorkspace.cpp) ------

    // False unless the status is pending; then true for a client not synced
    // since the status became pending.
    bool hasPendingChanges(std::string_view clientName) const;
    // Deployed once no client's row offers a sync for the latest change;
    // pending while one does, so the toolbar agrees with the rows.
    void settleDeploymentStatus();
    // The issues of the visible servers, the clients and the discovery
    // warnings, led by "pending-sync" while changes wait for the clients.
    const std::vector<WorkspaceIssue>& workspaceIssues() const;
    // Goes where the issue points; the target is not checked for existence.
    void openWorkspaceIssue(const WorkspaceIssue& issue);

    // -- Selection and list filters (AppStoreFilters.cpp) -------------------

    // The server rows without the router's own entry.
    const std::vector<MCPServer>& visibleServers() const;
    // The remembered row while it is visible, else the first visible row.
    std::optional<MCPServer> selectedServer() const;
    const std::vector<MCPServer>& filteredServers() const;
    // The rows of visibleServers() (filteredServers()) that changed in
    // place between the rows given for the servers' revision `since` (and
    // the search's `search`) and those given last; null when rows came or
    // went, or that is not known. Asked after the list itself.
    const std::vector<std::size_t>* visibleServerRowsChangedSince(Revision since) const;
    const std::vector<std::size_t>* filteredServerRowsChangedSince(Revision since, Revision search) const;
    // The clients whose files define a server of this name (any case),
    // in the user's order.
    std::vector<std::string> configuredClientNames(const MCPServer& server) const;
    // The secrets (prompts) the search keeps, kept like the server lists.
    const std::vector<ManagedSecret>& filteredSecrets() const;
    // The revision of the secrets filter's inputs besides the secrets: the
    // later of the search's and the projects' usages'.
    Revision secretFilterRevision() const;
    // As filteredServerRowsChangedSince, for the secrets' revision `since`
    // and secretFilterRevision() `filter` (the prompts' and the search's
    // revisions for the prompts).
    const std::vector<std::size_t>* filteredSecretRowsChangedSince(Revision since, Revision filter) const;
    // The remembered secret (found also when the search hides it), else
    // the first filtered secret, else the first secret.
    std::optional<ManagedSecret> selectedSecret() const;
    const std::vector<ManagedPrompt>& filteredPrompts() const;
    const std::vector<std::size_t>* filteredPromptRowsChangedSince(Revision since, Revision search) const;
    std::size_t activeServerCount() const;
    // Every server a key can be attached to: all of `servers`, by name in
    // the user's collation (letter case aside); equal names keep their order.
    std::vector<MCPServer> attachableServers() const;

    // -- Discovery (AppStoreDiscovery.cpp) ----------------------------------

    // Scans the clients' files and the global npm packages in the
    // background and publishes the clients, the discovered servers and the
    // summary; does nothing while a scan runs. Then points managed servers
    // at the global npm executables found, probes which client files the
    // system keeps from this user, and starts the refreshes that follow a
    // scan.
    void refreshDiscovery();
    // When setup is to show, begins the scan of refreshDiscovery() at once,
    // in the background, before start(): setup's discovery step waits on
    // it (npm alone answers in about a sixth of a second) while start()
    // waits for the first frame. The next refresh takes this scan over
    // rather than scanning again, and nothing is published before that
    // refresh. Does nothing once the store has started, or twice.
    void scanAheadOfStart();
    // Corrects the connection and sync state of every client row from the
    // sync records and the clients changed outside Velmo; rows are neither
    // added, removed nor reordered.
    void applyClientSyncState();
    // True when a client changed outside Velmo goes by one of the name's
    // aliases (letter case aside).
    bool isClientExternallyChanged(std::string_view clientName) const;
    // The names one client goes by: "Devin Desktop" and "Windsurf" are one
    // client (in that order); any other name stands alone.
    static std::vector<std::string> clientNameAliases(std::string_view clientName);
    // Of the secret variable names a client would receive, those its
    // allow-lists keep from it, in code-point order. The first secret whose
    // variable matches a name (any case) decides.
    static std::vector<std::string> disallowedSecretNames(const std::vector<std::string>& names,
                                                          std::string_view clientName,
                                                          const std::vector<ManagedSecret>& metadata);
    // Gives each managed server whose command is the bare name of a global
    // npm executable found by discovery that executable's full path. True
    // when servers were changed and saved; any failure gives false.
    static bool reconcileGlobalNPMCommands(const std::vector<MCPServer>& discovered,
                                           const CanonicalWorkspaceService& workspace);

    // -- Workspace status and conflicts (AppStoreWorkspaceStatus.cpp) -------

    // Recounts the workspace summary and every client's backups in the
    // background; a failure goes to workspaceError and keeps the old values.
    void refreshWorkspaceStatus();
    // Removes every conflict with the same server name and incoming client.
    void dismissConfigurationConflict(const ConfigurationConflict& conflict);
    // Stores the incoming client's definition in place of the canonical
    // one (keeping its id and joining source clients and references);
    // credentials it still holds in plain text go to the keyring first.
    void resolveConflictKeepingIncoming(const ConfigurationConflict& conflict);
    // The current conflicts with the new batch merged in (a conflict of the
    // same key replaced, others appended), ordered by server name
    // (case-insensitive, locale-aware, stable).
    static std::vector<ConfigurationConflict> merging(std::vector<ConfigurationConflict> current,
                                                      const std::vector<ConfigurationConflict>& incoming);
    // The adapter of "Cursor", "Visual Studio Code", "Devin Desktop" or
    // "Windsurf" (exact names) for the client's file under `home`; none for
    // any other name.
    static std::unique_ptr<ClientConfigurationAdapter> genericAdapter(std::string_view clientName,
                                                                      const std::filesystem::path& home,
                                                                      const std::filesystem::path& workspaceRoot);
    // The clients the store imports and syncs.
    static const std::set<std::string>& managedSyncClients();

    // -- Server inventory (AppStoreInventory.cpp) ---------------------------

    // Rebuilds `servers` in the background: repairs the router entry and
    // legacy GitHub servers, lays stored health or cached tools over the
    // canonical servers, keeps checks newer than what is stored, and
    // appends the discovered servers the workspace does not manage. Servers
    // that cannot be loaded leave the shown rows alone and name the file in
    // workspaceError. Rebuilds run one after the other on the servers'
    // lane and the newest wins (InventoryLoadOrder).
    void refreshServerInventory();
    // Something in the workspace folder changed, maybe servers/ by another
    // process: a moment later (a burst of changes gives one look) the
    // store looks at the folder in the background and rebuilds the
    // inventory unless only its own writes changed it since the rows were
    // read.
    void noteServersFolderChanged();
    // How long a look at the changed folder waits for more changes.
    static constexpr std::chrono::milliseconds serversFolderSettling{200};
    // A stored definition as an inventory row, unchecked.
    static MCPServer model(const CanonicalMCPServer& definition);
    // "Browser", "Source Control", "Deployment", "Documentation",
    // "Database", "Apple Native" by the first keyword rule that matches the
    // name and display command, else "Utility".
    static std::string inferCategory(std::string_view name, std::string_view command);

    // -- Start-up, menu commands and global shortcut (AppStoreStartup.cpp,
    //    AppStoreCommands.cpp) -----------------------------------------------

    // Runs start-up once, right after the store is made: the global
    // shortcut, the notification permission, discovery, the worker copy and
    // the login shell's PATH in the background, the refreshes of a
    // completed onboarding, the drift monitor, the reminder delivery and
    // the menu commands. A second call does nothing.
    void start();
    // One refresh that start-up runs once onboarding is complete.
    struct StartupRefresh {
        std::string_view name;
        void (*run)(AppStore&);
    };
    // The thirteen, in the order start-up runs them.
    static const std::vector<StartupRefresh>& startupRefreshes();
    // (Re)starts the drift loop: every driftInterval on the monotonic
    // clock, while the store exists, one check of the synced client files.
    void startDriftMonitoring();
    static constexpr std::chrono::seconds driftInterval{5};
    // Reminders are due at whole minutes; looking twice a minute shows each
    // within half a minute of its time.
    static constexpr std::chrono::seconds reminderDeliveryInterval{30};
    // Answers the menu commands from the command bus while the store exists.
    void observeMenuCommands();
    // Registers the shortcut with that id (unknown ids: "option-space"),
    // shows the registration's status and remembers the choice, also when
    // the registration was refused.
    void setGlobalShortcut(std::string_view id);

    // -- Server editing (AppStoreServerEditing.cpp) -------------------------
    //
    // New, edited and duplicated servers are stored switched off: only a
    // healthy check or a profile switches a server on. No client file is
    // written; the clients receive the change at their next sync.

    // Stores a server typed or pasted into the add sheet in place of a
    // stored one of the same name (letter case aside). Its row shows and is
    // selected at once; a failed save takes the row back and says why. A
    // credential pasted into a variable or header goes to the keyring and
    // the definition refers to it. A given transport ("sse") is kept.
    void addServer(const std::string& name, const std::string& command, const std::string& workingDirectory,
                   const std::map<std::string, std::string>& environment,
                   const std::map<std::string, std::string>& headers, const std::optional<std::string>& transport);
    // Opens the edit sheet on a stored server's row; a discovered row, or
    // no row, does nothing.
    void beginEditingServer(const UUID& id);
    // Stores the new name, command and folder under the same id (one file,
    // under the new name), switched off, and forgets its last health check.
    void updateServer(const UUID& id, const std::string& name, const std::string& command,
                      const std::string& workingDirectory);
    // Stores a switched-off copy under the first free copy name; the
    // selection stays.
    void duplicateServer(const UUID& id);
    // The base name with " copy", else with " copy 2", " copy 3" ...: the
    // first that is not taken (letter case aside). Never the base name.
    static std::string availableCopyName(std::string_view baseName, const std::vector<std::string>& taken);

    // -- Server removal (AppStoreRemoval.cpp) --------------------------------

    // Asks for confirmation of removing the row; an id no row has cancels
    // an earlier request.
    void requestServerRemoval(const UUID& id);
    // Removes the pending row's server from the workspace, then its entries
    // in the other JSON clients' files (never those it was imported from).
    // When its file cannot be deleted, no client file is touched.
    void confirmPendingServerRemoval();

    // -- Security audit (AppStoreAudit.cpp) -----------------------------------

    // Scans every client's files for plain-text credentials. Without force
    // it does nothing while a scan runs; of overlapping scans only the
    // newest one's report counts. A result is logged when announced, when
    // it is the first, or when the number of findings changed. The files a
    // discovery scan just read (`scanned`) are audited as it read them.
    void runSecurityAudit(bool announce, bool force, std::shared_ptr<const ClientFileReads> scanned = {});
    // Imports the client's configuration, then opens its preview in
    // security-fix mode; a client that cannot be fixed here does nothing.
    void beginAuditFix(const std::string& clientName);

    // -- Profiles (AppStoreProfiles.cpp) ----------------------------------------
    //
    // profiles.json is written on its own lane, the refresh included, so
    // two saves never lose each other and a refresh never lands over a
    // later change.

    // An unreadable library shows no profiles and says nothing.
    void refreshProfiles();
    void beginAddingProfile();
    // The editor on a new profile of the stored servers that are on, named
    // "Current setup copy" (or the next free copy name); with none on, the
    // reason goes to workspaceError and the editor stays shut.
    void beginAddingCurrentSetupProfile();
    void beginEditingProfile(const CanonicalProfile& profile);
    // Stores the profile without activating it: which servers are on stays.
    void saveProfile(const CanonicalProfile& profile);
    // Stores the new profile, then activates it.
    void createAndActivateProfile(const CanonicalProfile& profile);
    // Which servers are on stays, also for the active profile.
    void deleteProfile(const CanonicalProfile& profile);
    // Switches on exactly the stored servers the profile names (the router
    // entry stays on) and marks the change for the clients; does nothing
    // while the workspace is busy.
    void activateProfile(const UUID& id);

    // -- Routed mode, routing modes and savings (AppStoreRouting.cpp) ----------

    // The first row that runs the router.
    std::optional<MCPServer> routerServer() const;
    // Adds the router entry ("velmo-router", switched on, the worker copy
    // with "--router") unless a row runs the router. A stored server of
    // that name that does not run the router is reported, not taken for it.
    void enableRoutedMode();
    // Stores the client's mode in routing.json (direct: no entry), adding
    // the router entry first when routing without one.
    void setClientRoutingMode(ClientRoutingMode mode, const std::string& clientName);
    void refreshClientRoutingModes();
    // Recomputes the estimate, records today's savings when the router
    // spares at least one token, and reloads the history.
    void refreshContextSavings();
    // Switches one tool of a server on or off in its stored definition, then
    // in its row and its health snapshot.
    void setTool(const std::string& toolName, bool enabled, const UUID& serverID);
    // Reads the newest routed calls off the main thread and hands them to
    // `deliver` on the main executor. The list belongs to whoever asked (each
    // page keeps its own); every load delivers, so of overlapping loads the
    // one that finishes last is what its asker keeps.
    void loadRoutedActivity(std::function<void(std::vector<RoutedActivityEntry>)> deliver);
    static constexpr std::size_t routedActivityLimit = 200;

    // -- Client synchronisation: families and dispatch
    //    (AppStoreClientDispatch.cpp) ---------------------------------------
    //
    // Every client action exists once per family (ClientFamily.h): Codex
    // ("OpenAI Codex"), Claude Desktop, Claude Code and the generic clients
    // (Cursor, Visual Studio Code, Devin Desktop also called Windsurf). The
    // entry points below take a client's display name, compared exactly, and
    // route it to its family's action; a name without a family is ignored.

    using ClientAdapterHandle = std::shared_ptr<const ClientConfigurationAdapter>;

    void previewClient(std::string_view clientName);
    // `onSuccess` runs after a successful import has been applied, never
    // after a failure or for a name without a family.
    void importClient(std::string_view clientName, std::function<void()> onSuccess = {});
    void syncClient(std::string_view clientName);
    void restoreClient(std::string_view clientName);
    void unwireClient(std::string_view clientName);
    // Apply and dismiss act only on the preview of the client they name: a
    // generic slot that holds another client's preview is left alone, and
    // an unknown name does nothing.
    void applyClientPreview(std::string_view clientName);
    void dismissClientPreview(std::string_view clientName);
    // From the store's counts only; touches no file.
    std::int64_t backupCount(std::string_view clientName) const;
    // The command bar's wiring switch for a client row. Codex previews once
    // the workspace has servers (else imports); the Claude clients run their
    // primary action; a wired generic row pauses, an unwired one opens its
    // preview, since only an apply wires a client.
    void toggleWiring(const UUID& clientID);
    // Imports the client the first time, previews it afterwards.
    void performClaudePrimaryAction();
    void performClaudeCodePrimaryAction();
    // How the client loads a changed configuration, in one sentence.
    static std::string reloadInstruction(std::string_view clientName);

    // -- Client import (AppStoreClientImport.cpp) ---------------------------
    //
    // Merges the client's servers into the workspace and moves the
    // credentials found in its file into the keyring.

    void importCodexConfiguration(std::function<void()> onSuccess = {});
    void importClaudeConfiguration(std::function<void()> onSuccess = {});
    void importClaudeCodeConfiguration(std::function<void()> onSuccess = {});
    void importGenericClient(ClientAdapterHandle adapter, std::function<void()> onSuccess = {});
    // The sentence an import notice ends with for skipped launcher entries.
    static std::string orphanedLauncherNote(std::vector<std::string> names);

    // -- Deployment preview (AppStoreClientPreview.cpp) ---------------------
    //
    // Builds what the client's file would become, marks the secrets it needs
    // that the keyring lacks or the client may not use, and shows it. Writes
    // nothing.

    void prepareCodexPreview();
    void prepareClaudePreview();
    void prepareClaudeCodePreview();
    // Unless asked to present it, a preview that changes nothing and needs
    // no secret is reported as up to date instead of shown.
    void prepareGenericPreview(ClientAdapterHandle adapter, bool presentWhenUnchanged);

    // -- Apply and verify (AppStoreClientApply.cpp) -------------------------
    //
    // Writes the shown preview (refused when the file changed since, or
    // while the preview lists secrets the client may not use), verifies it,
    // and records the verified sync.

    void applyCodexPreview();
    void applyClaudePreview();
    void applyClaudeCodePreview();
    // The generic slot's preview, for the client it was made for.
    void applyGenericClientPreview();

    // -- Client sync (AppStoreClientSync.cpp) -------------------------------
    //
    // One step: a client changed outside Velmo, or one whose secrets need
    // attention, gets its preview; a matching file is verified; any other
    // is written and verified.

    void syncCodexClient();
    void syncClaudeClient();
    void syncClaudeCodeClient();

    // -- Restore and unwire (AppStoreClientRestore.cpp) ---------------------
    //
    // Restore puts the newest backup back; unwire gives the file as it was
    // before Velmo's first write, with the entries the user added since.

    void restoreLatestCodexBackup(bool markUnwired);
    void restoreLatestClaudeBackup(bool markUnwired);
    void restoreLatestClaudeCodeBackup(bool markUnwired);

    // -- Sync records and drift (AppStoreDriftAudit.cpp) --------------------
    //
    // Loads the client sync records and applies them to the client rows.
    void refreshClientSyncMetadata();
    void auditClientConfigurationChanges();

    // The last verified sync under one of the name's aliases (exact).
    std::optional<Dates::TimePoint> lastSuccessfulSync(std::string_view clientName) const;
    // The drift of the first client whose name is an alias (any case).
    std::optional<std::string> driftSummary(std::string_view clientName) const;
    // Whether the workspace lists the client, by any alias and any case.
    bool isClientImported(std::string_view clientName) const;

    // -- Eject (AppStoreEject.cpp) ------------------------------------------

    // Unwires every imported managed client, one after the other, and sums
    // up whether Velmo can be uninstalled.
    void ejectFromAllClients();

    // -- Client restart (AppStoreClientRestart.cpp) -------------------------

    // Quits the client's running application (it may refuse), waits for it,
    // opens it again and checks that it runs. Clients without a desktop
    // application are left alone.
    void restartClient(const std::string& clientName);
    // The names of the programs restartClient would quit and reopen for the
    // client, in the table's order; none for a client without a desktop
    // application (Claude Code, Codex and Devin Desktop on Linux).
    std::optional<std::vector<std::string>> restartCandidateAppNames(std::string_view clientName) const;
    static constexpr int restartQuitPolls = 40;
    static constexpr std::chrono::milliseconds restartQuitPollInterval{250};
    static constexpr std::chrono::seconds restartPause{1};
    static constexpr int restartReopenAttempts = 3;

    // -- Diagnostics (AppStoreDiagnostics.cpp) ------------------------------

    // Builds the redacted report from the store's state and saves it where
    // the save dialog answers (0600).
    void exportDiagnostics();
    static constexpr std::size_t diagnosticsRoutedCallLimit = 200;
    static constexpr int diagnosticsDebugLineLimit = 50;
    static constexpr std::size_t diagnosticsActivityLimit = 10;

    // -- Secrets: inventory, editor, deletion and checks (AppStoreSecrets.cpp)
    //
    // Every keyring call runs in the background: an unlock prompt of the
    // keyring must never freeze the window.

    // Reloads the keyring's names and the merged metadata, then the key
    // usage, then the reminders; a failure changes nothing and says nothing.
    void refreshSecretNames();
    // refreshSecretNames(), the key usage refreshed after it only when
    // `refreshingKeyUsage` (start-up refreshes the key usage on its own).
    void loadSecretNames(bool refreshingKeyUsage);
    void refreshSecretNotificationPermission();
    // Plans the reminders of the secrets shown now.
    void reconcileSecretReminders();
    // Rebuilds keyUsageByName from the servers' bindings; unreadable servers
    // count as none.
    void refreshKeyUsage();
    // Each binding of the servers under its keyring name, by server name
    // then variable: what keyUsageByName holds for those servers.
    static SecretServerUsages keyUsage(const std::vector<CanonicalMCPServer>& servers);
    // Whether the keyring holds the name, letter case ignored; reads only
    // storedSecretNames.
    bool keychainContains(std::string_view name) const;
    // The managed keys whose value the keyring holds: what "keys in the
    // keyring" counts wherever it is shown.
    std::size_t keysWithValueCount() const;
    std::string usageSummary(const ManagedSecret& secret) const;
    std::string rotationSummary(const ManagedSecret& secret) const;
    std::string expirationSummary(const ManagedSecret& secret) const;
    SecretReadiness secretReadiness(const ManagedSecret& secret) const;

    // Opens the editor on a new secret, with a proposed name.
    void beginAddingSecret(std::optional<std::string> environmentName);
    void beginEditingSecret(const ManagedSecret& secret);
    // Stores the value (when typed) and the metadata; the editor closes
    // only once both are stored. A name that is not a valid variable name
    // is refused with the sentence that says so.
    void saveSecret(SecretDraft draft);
    // Called when the editor has gone: opens the attach sheet chosen at the
    // last save, once.
    void continuePendingSecretSaveFollowUp();
    // Always asks first: opens the delete warning, in use or not.
    void requestDeleteSecret(const ManagedSecret& secret);
    // Removes the keyring item and the metadata. Projects that bind the
    // secret keep their binding (so they report the missing key), but the
    // value leaves their env files.
    void deleteSecret(const std::string& name);
    // Removes every use by servers and projects, then the secret.
    void detachAndDeleteSecret(const ManagedSecret& secret);
    // The local format check, then the provider's live check; the outcome
    // goes into the metadata.
    void validateSecret(const ManagedSecret& secret);
    // Adds the client to the secret's allowed clients and clears the open
    // preview's flag for it.
    void allowSecret(const std::string& name, const std::string& clientName);
    // Nothing to repair here: the worker runs as the same user and reads
    // the keyring as the application does. Checks the keyring answers.
    void repairKeychainWorkerAccess();

    // -- Secrets on servers (AppStoreSecretServers.cpp) ---------------------

    void beginAttachingSecret(const ManagedSecret& secret);
    // Binds the secret to the variable on the server (one binding per
    // variable), adopting a server only discovered in a client's file.
    void attachSecretToServer(const ManagedSecret& secret, const UUID& serverID, const std::string& environmentName);
    void detachSecretUsage(const SecretServerUsage& usage);
    // From a deployment preview the key sheets show over it, which keeps
    // its page; from anywhere else the API Keys page comes up behind them.
    void beginAddingMissingSecret(const std::string& name);
    void beginResolvingMissingSecret(const std::string& name);
    // Points every use of the missing name at the keyring secret.
    void relinkMissingSecret(const std::string& missingEnvironmentName, const std::string& toKeychainName);
    void detachMissingSecretFromAll(const std::string& name);

    // -- Projects (AppStoreProjects.cpp) --------------------------------------

    // Reloads the projects (marking vanished folders), then their usage.
    void refreshManagedProjects();
    // Rebuilds projectUsageByName from managedProjects, at once.
    void refreshProjectUsage();
    void beginAttachingSecretToProject(const ManagedSecret& secret);
    // Binds the secret to the variable in a new or existing project and
    // writes that project's env file.
    void attachSecretToProject(const ManagedSecret& secret, ProjectAttachment attachment);
    // Removes the binding; its variable leaves the env file even when
    // another key of the project is missing.
    void detachSecretProjectUsage(const SecretProjectUsage& usage);
    void syncProject(const UUID& id);
    // Rewrites the env files of every project that binds the name; takes
    // no busy flag.
    void syncProjectsUsingSecret(const std::string& name);

    // -- Skill library (AppStoreSkills.cpp) -----------------------------------

    // The remembered skill, else the first.
    std::optional<ManagedSkill> selectedSkill() const;
    // Reads the selected skill's SKILL.md and deployment unless the shown
    // detail is already that skill's; a late result for a skill no longer
    // selected is dropped.
    void loadSelectedSkillDetail();
    void refreshSkillLibrary();
    void importInstalledSkills();
    void installSkill(const std::string& fromURL);
    void clearSkillURLInstallStatus();
    void removeSkill(const ManagedSkill& skill);
    // Copies the library into every client's skill folder, then re-reads
    // the detail, whose per-client state the copy changed.
    void syncSkillsToClients();

    // -- Skill marketplace (AppStoreMarketplace.cpp) --------------------------

    // The cache, else the curated list, merged, while the list is empty;
    // then, when asked, the live catalog (8 pages) in the background, or
    // the curated list when that fails.
    void refreshSkillMarketplace(bool includeLive, bool force);
    bool isMarketplaceSkillInstalled(const MarketplaceSkill& skill) const;
    // One check per skill at a time.
    void checkMarketplaceSkillUpdate(const MarketplaceSkill& skill);
    void installMarketplaceSkill(const MarketplaceSkill& skill);
    void updateMarketplaceSkill(const MarketplaceSkill& skill);

    // -- Prompt library (AppStorePrompts.cpp) ---------------------------------
    //
    // prompts.json is written on its own lane, the refresh's seeding
    // included, so a refresh never lands over a later change.

    void refreshPromptLibrary();
    // The remembered prompt, else the first filtered, else the first.
    std::optional<ManagedPrompt> selectedPrompt() const;
    void beginEditingPrompt(const ManagedPrompt& prompt);
    void beginUsingPrompt(const ManagedPrompt& prompt);
    void savePrompt(const ManagedPrompt& prompt);
    void deletePrompt(const ManagedPrompt& prompt);
    // Counts a use only once the clipboard took the text; true when it did.
    bool copyPromptText(const std::string& text, const ManagedPrompt& prompt, std::optional<std::string> clientName,
                        bool keepRendererInSync);
    // Asks for a file, then adds the prompts it holds.
    void importPromptLibrary();
    void duplicatePrompt(const ManagedPrompt& prompt);
    // Asks for a destination, then writes the prompt there (0600).
    void exportPrompt(const ManagedPrompt& prompt);
    // The clipboard's text, empty when it holds none: the start values of
    // the prompt renderer.
    std::string pasteboardText() const;

    // -- Instructions (AppStoreInstructions.cpp) ------------------------------

    void refreshInstructions();
    void saveCanonicalInstructions(const std::string& text);
    // Makes the client's file the canonical document.
    void adoptInstructionTarget(const InstructionTarget& target);
    // Writes the canonical document into the client's file, backing the
    // old one up; closes the review sheet whatever the outcome.
    void applyInstructions(const InstructionTarget& target);
    void restoreInstructionBackup(const InstructionTarget& target);

    // -- Health checks and activation (AppStoreHealthChecks.cpp) --------------
    //
    // One check per server at a time; checks of different servers overlap.
    // The keyring is read in one batch before anything starts, so a missing
    // key never launches the server.

    // Does nothing for no row, a discovered row, the router's entry, or a
    // server already being checked.
    void startServerCheck(const UUID& id, bool activateOnSuccess);
    // The remedy the row offers for its failure.
    void actOnFailure(const ServerFailureKind& kind, const UUID& serverID);
    // Sends the user to the clients page to deploy a healthy server.
    void revealDeployment(const UUID& id);
    // What a background check hands back to the main executor.
    struct ServerProbeOutcome;

    // -- Server sign-in (AppStoreSignIn.cpp) -----------------------------------

    // Starts the browser sign-in of a remote server, then checks it with
    // activation; a second request while one runs cancels it. Does nothing
    // while the workspace is busy.
    void signIntoServer(const UUID& id);
    void cancelServerSignIn(const UUID& id);

    // -- Onboarding import (AppStoreOnboarding.cpp) ----------------------------
    //
    // The import reads client files and writes only the workspace, the
    // keyring, the secret notes and the skill library, behind a private
    // backup of the selected clients' files. Only a failed backup stops it;
    // every other failure marks its row and the import goes on.

    // Reads what onboarding would import, in the background.
    void prepareOnboardingPreview();
    void runOnboardingImport(OnboardingImportSelection selection);
    void completeOnboarding(AppSection nextSection);
    // Shows the flow again; the completion flag stays as it is.
    void reopenOnboarding();

    // -- Adopting discovered servers (AppStoreAdoption.cpp) --------------------
    //
    // Adoption only reads client files: the adopted server is stored switched
    // off, and the client keeps its entry until its next sync.

    void adoptGlobalNPMServer(const UUID& id);
    // Re-reads the entry from the client's file in a private throw-away
    // workspace, moves its plain-text secrets into the keyring (never over a
    // different value already stored) and stores the definition.
    void adoptDiscoveredServer(const UUID& id);
    void deactivateServer(const UUID& id);
    // The names among these that the keyring does not hold, in order; an
    // unreadable keyring holds none.
    static std::vector<std::string> unstoredSecretNames(const std::vector<std::string>& names);

private:
    friend class AppStoreTesting;

    // What an operation clears when it starts.
    enum class Clears { nothing, error, errorAndNotice };

    // Whether a field is a Bool, one that can serve as a busy flag.
    static constexpr bool isFlagField(Field field)
    {
        switch (field) {
#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                                \
    case Field::name:                                                                                               \
        return std::is_same_v<Type, bool>;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
        }
        return false;
    }

    // An operation's busy flag: a Bool field of the table, or none. A field
    // of any other type does not compile, so a flag can never name a value
    // that is not a flag.
    class BusyFlag {
    public:
        constexpr BusyFlag() = default;
        constexpr BusyFlag(std::nullopt_t) {}
        consteval BusyFlag(Field field) : field_(field)
        {
            if (!isFlagField(field))
                throw "a busy flag must be a Bool field of the store";
        }
        constexpr explicit operator bool() const { return field_.has_value(); }
        constexpr Field operator*() const { return *field_; }

    private:
        std::optional<Field> field_;
    };

    // How perform runs one operation; see AppStoreOperation.h.
    struct OperationOptions {
        // The feature's busy flag: a call while it is set is refused with
        // the busy warning.
        // None for refreshes, which always run.
        BusyFlag busy{};
        Clears clears = Clears::error;
        TaskPriority priority = TaskPriority::utility;
        // Newest request wins: the result is applied only while no later
        // request of the same counter was made.
        RequestGeneration* generation = nullptr;
        // The workspace document the body writes; bodies that write one
        // document run one after another.
        std::optional<std::filesystem::path> document{};
        // Takes the failure sentence; none: it becomes workspaceError.
        std::function<void(const std::string&)> onFailure{};
    };

    template <class Body, class Apply>
    void perform(OperationOptions options, Body body, Apply apply);
    // The warning a user's action gets when a busy flag refuses it.
    static constexpr std::string_view busyRefusal = "Velmo is still finishing another change. Try again in a moment.";
    // Whether the store-wide busy flag refuses an action now; a refusal is
    // told as the warning notice, never dropped silently.
    bool refusedWhileBusy();

    // Inserts a new event at the front of the feed, timed by the runtime's
    // wall clock, and drops the oldest beyond activityLimit.
    void recordActivity(std::string title, std::string detail, std::string symbol);

    template <class Value>
    void assign(Value& member, Value value, Field field);
    // Counts the change, applies the rules that follow from it and tells
    // the observers.
    void didChange(Field field);
    bool& busyFlag(Field field);
    // Hands the job to the background, on the document's lane when it has one.
    void submit(const OperationOptions& options, StoreRuntime::Job job);

    // -- Start-up and the later steps of operations -------------------------

    // Runs `body` in the background at the priority and hands its outcome
    // (a throw becomes the failure) to `then` on the main executor, unless
    // the store is gone by then. For the steps of an operation that has
    // passed its guard already; see AppStoreContinuation.h.
    template <class Body, class Then>
    void continueInBackground(TaskPriority priority, Body body, Then then);
    // The same on the document's lane, after the work queued there before.
    template <class Body, class Then>
    void continueOnLane(const std::filesystem::path& document, TaskPriority priority, Body body, Then then);
    // The background job of the two above.
    template <class Body, class Then>
    StoreRuntime::Job continuation(Body body, Then then);
    // Runs `tick` every `interval` on the monotonic clock while the store
    // exists, until `token` is cancelled.
    void repeatEvery(std::chrono::milliseconds interval, CancellationToken token, std::function<void()> tick);
    void deliverDueReminders();
    // What one command from the menu does.
    void handleCommand(StoreCommand command);
    // The desktop's answer to an open request: its failure becomes
    // workspaceError, unless the store is gone by then.
    std::function<void(bool opened)> reportingOpenFailure(std::string failure);
    // Whether a deployment preview sheet is asked for.
    bool showsAnyPreview() const;
    // A key now stands behind `name`: no preview counts it missing any more.
    void markSecretSuppliedInPreviews(const std::string& name);
    // A scan's outcome, on the main executor: a failure ends the refresh,
    // a result goes on to the reconciliation.
    void finishScan(WorkspaceOperationResult<DiscoveryResult> scanned);
    // The steps of a discovery refresh after the scan: the npm
    // reconciliation, the published scan and privacy probe, the follow-ups.
    void reconcileDiscovery(DiscoveryResult result);
    void publishDiscovery(DiscoveryResult result, bool commandsChanged);
    // The managed ones of `rows`, then the discovered servers none of them
    // has the name of.
    static std::vector<MCPServer> withDiscovered(const std::vector<MCPServer>& rows,
                                                 const std::vector<MCPServer>& discovered);
    void followDiscovery(const DiscoverySummary& summary, bool commandsChanged,
                         std::shared_ptr<const ClientFileReads> scanned);
    // The workspace service of this store's home and root; during start()
    // it shares the start's one look at servers/.
    CanonicalWorkspaceService workspaceService() const;
    // The look the refreshes begun by start() share; none otherwise.
    std::shared_ptr<ServerFolderLook> startupFolderLook_;
    // The keyring's secret names, listed on a thread of their own from the
    // beginning of start(), so that its D-Bus round trips overlap the other
    // refreshes' reads; taken by the start's secret refresh, none otherwise.
    std::optional<std::shared_future<std::vector<std::string>>> startupKeyringNames_;
    // The scan scanAheadOfStart() began, until a refresh takes it over.
    struct ScanAhead;
    std::shared_ptr<ScanAhead> scanAhead_;
    // Applies the outcome of one inventory rebuild: its rows and the key
    // usage of the servers it read.
    void applyServerInventory(std::vector<MCPServer> rows, SecretServerUsages usage);
    // A rebuild on the servers' lane; a look (`onlyIfChangedElsewhere`)
    // first compares the folder with the one the shown rows were read from
    // and stops when only the store's own writes changed it.
    void loadServerInventory(bool onlyIfChangedElsewhere);
    InventoryLoadOrder inventoryLoads_;
    // The folder as the shown rows were read from it; none before the first.
    std::optional<ServerFolderSnapshot::Stamp> inventoryFolderStamp_;
    bool isServersFolderLookPending_ = false;
    // Tells, once until the keyring takes them, that credentials a load
    // could not move stay in plain text; none: every one was moved.
    void noteCredentialsLeftInPlainText(const std::optional<std::string>& notice);
    bool isCredentialsLeftNoticeShown_ = false;

    // -- Client synchronisation (AppStoreClient*.cpp, AppStoreDriftAudit.cpp,
    //    AppStoreEject.cpp, AppStoreDiagnostics.cpp) -------------------------

    void syncGenericClient(ClientAdapterHandle adapter);
    void restoreGenericBackup(ClientAdapterHandle adapter, bool markUnwired);
    // Marks the client (and its aliases) as synced since the last change and
    // its row as wired and current.
    void updateClientAfterDeployment(const std::string& clientName, std::int64_t serverCount);
    bool awaitsSync(const AgentClient& client) const;
    // "<count> <state>" per state of the secrets, states in code-point order.
    std::vector<std::string> diagnosticsKeyStates() const;

    // The adapter of a JSON family for the client's file under the store's
    // home; none for a name without one.
    ClientAdapterHandle clientAdapter(ClientFamily family, std::string_view clientName) const;
    // The same for any name: Claude Desktop, Claude Code or a generic
    // client; none for Codex and unknown names.
    ClientAdapterHandle jsonClientAdapter(std::string_view clientName) const;
    // The family's preview slot (Codex's excepted for the JSON ones).
    const std::optional<ClientDeploymentPreview>& previewSlot(ClientFamily family) const;
    void presentPreview(ClientFamily family, ClientDeploymentPreview preview);
    void closePreview(ClientFamily family);
    void setBackupCount(ClientFamily family, const std::string& clientName, std::int64_t count);
    // client-sync.json: the records, stamped by the runtime's wall clock,
    // and the lane the store's writes of them run on.
    ClientSyncMetadataService syncMetadata() const;
    std::filesystem::path clientSyncDocument() const;
    void storeSyncRecord(const ClientSyncRecord& record);

    void importJSONClient(ClientFamily family, ClientAdapterHandle adapter, std::function<void()> onSuccess);
    // What an import publishes; Codex has no conflicts and no backup count.
    struct ClientImportOutcome {
        CanonicalWorkspaceSummary summary{};
        std::int64_t importedCount = 0;
        std::optional<std::int64_t> backupCount{};
        std::optional<std::vector<ConfigurationConflict>> conflicts{};
        std::vector<std::string> orphanedLauncherNames{};
    };
    void finishImport(ClientFamily family, const std::string& clientName, ClientImportOutcome outcome,
                      std::function<void()> onSuccess);
    void prepareJSONPreview(ClientFamily family, ClientAdapterHandle adapter, bool presentWhenUnchanged);
    void applyJSONPreview(ClientFamily family, ClientAdapterHandle adapter);
    // The completion of an apply that verified: `backupCount` none for Codex;
    // `plaintextLeft` the credentials a security fix left in plain text.
    void finishApply(ClientFamily family, const std::string& clientName, CanonicalWorkspaceSummary summary,
                     std::optional<std::int64_t> backupCount, const ClientSyncRecord& record, std::int64_t serverCount,
                     const std::vector<std::string>& plaintextLeft);
    void syncDedicatedClient(ClientFamily family);
    void finishSync(ClientFamily family, const std::string& clientName, CanonicalWorkspaceSummary summary,
                    std::optional<std::int64_t> backupCount, const ClientSyncRecord& record, bool written);
    void restoreJSONBackup(ClientFamily family, ClientAdapterHandle adapter, bool markUnwired);
    void finishRestore(ClientFamily family, const std::string& clientName, const std::string& file,
                       const ClientSyncRecord& record, bool unwired);
    void publishDriftDiffs(std::set<std::string> changed, std::set<std::string> newlyChanged);

    struct EjectRun;
    void ejectNext(std::shared_ptr<EjectRun> run);
    void finishEject(const EjectRun& run);

    struct RestartRun;
    void waitForQuit(std::shared_ptr<RestartRun> run, int pollsLeft);
    void reopenClient(std::shared_ptr<RestartRun> run, int attempt);
    void confirmReopened(std::shared_ptr<RestartRun> run, int attempt);
    void retryReopen(std::shared_ptr<RestartRun> run, int attempt);

    void saveDiagnostics(std::string report, std::optional<std::filesystem::path> chosen);

    bool hasStarted_ = false;
    CancellationToken driftMonitoringTask_;
    CancellationToken reminderDeliveryTask_;
    std::optional<CommandBus::ObserverID> menuCommandObserver_;
    // The inventory's own failure, so that a later rebuild that loads takes
    // back only that message and never another operation's.
    std::optional<std::string> inventoryLoadError_;

    // -- Server editing, removal and audits -----------------------------------

    // Stores the flag of a stored server whose row a check or a deactivation
    // has switched already; a failed save says why and switches the row back.
    void persistServerEnabled(const UUID& serverID, bool enabled);
    // Takes the provisional row of an add that could not be saved.
    void withdrawProvisionalServer(const UUID& id, const std::optional<UUID>& previousSelection);
    void removeServer(const UUID& id);
    // Drops the shown report and scans again, superseding a scan in flight;
    // the client-sync previews call it once a security fix is applied.
    void refreshSecurityAuditAfterFix();
    void startSecurityAudit(bool announce, std::shared_ptr<const ClientFileReads> scanned = {});
    void applySecurityAudit(SecurityAuditReport report, bool announce);
    RequestGeneration securityAuditGeneration_;

    // -- Profiles, routing and savings ------------------------------------------

    std::filesystem::path profilesDocument() const;
    // Activation and create-and-activate: the background step, then the
    // profiles and the pending status, the step's own report, and the rows.
    void performProfileActivation(std::function<ProfileService::Activation()> activation,
                                  std::function<void(const ProfileService::Activation&)> report);
    // Records today's savings when the estimate is worth it, then reloads the
    // history; one lane, so the reload sees the record.
    void recordContextSavings(const std::optional<ContextSavingsEstimate>& estimate);
    RequestGeneration contextSavingsGeneration_;

    StoreEnvironment environment_;
    WorkspaceWriteLanes lanes_;
    // Main-executor continuations hold it weakly and do nothing once the
    // store is gone.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
    ObserverList<Field, Revision> observers_;
    Revision revision_ = 0;
    std::array<Revision, fieldCount> fieldRevisions_{};
    // A list field's last change: from the field's revision `from` to `to`,
    // at these positions (none when the length changed or the list was
    // changed in place).
    struct ListChange {
        Revision from = 0;
        Revision to = 0;
        std::optional<std::vector<std::size_t>> positions;
    };
    std::array<ListChange, fieldCount> listChanges_;
    // Set by assign for the change didChange is about to count.
    std::optional<std::vector<std::size_t>> changingPositions_;
    mutable FilteredListCache<MCPServer> visibleServersCache_;
    mutable FilteredListCache<MCPServer> filteredServersCache_;
    mutable FilteredListCache<ManagedSecret> filteredSecretsCache_;
    mutable FilteredListCache<ManagedPrompt> filteredPromptsCache_;
    // The search text as the filters use it, for the search's revision.
    const SearchQuery& searchQuery() const;
    mutable std::optional<std::pair<Revision, SearchQuery>> searchQuery_;
    // The attention queue, for these revisions of the servers and of its
    // other inputs (the clients, the discovery warnings, the deployment
    // status, the workspace summary).
    struct WorkspaceIssues {
        Revision servers = 0;
        std::array<Revision, 4> others{};
        std::vector<WorkspaceIssue> issues;
    };
    mutable std::optional<WorkspaceIssues> workspaceIssuesCache_;
    // The visible servers that ask for attention: the queue's server issues.
    mutable FilteredListCache<MCPServer> attentionServersCache_;
    bool hasPlayedAppEntrance_ = false;
    // Whether the workspace changed since the store started or last became
    // deployed: until then a client not synced since the latest change lacks
    // it, whatever a conflict did to the deployment status.
    bool workspaceChangedSinceStart_ = false;

#define VELMO_STORE_FIELD(Type, name, Name, initial) Type name##_ = initial;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD

    // -- Secrets (AppStoreSecrets.cpp) --------------------------------------

    // The document the secret family's background work queues on: the
    // keyring, the vault and the project list change together (a deletion
    // touches all three), so they take one lane.
    std::filesystem::path secretsDocument() const;
    // Publishes a reload of the keyring's names and the merged metadata.
    void applySecretInventory(std::vector<std::string> names, std::vector<ManagedSecret> secrets);
    void reconcileReminders(std::vector<ManagedSecret> secrets);
    // The chosen follow-up from a successful save until the editor has gone;
    // not presented.
    std::optional<SecretSaveFollowUp> pendingSecretSaveFollowUp_;

    // -- Secrets on servers (AppStoreSecretServers.cpp) ---------------------

    std::filesystem::path serversDocument() const;
    // What follows every change of the servers' bindings.
    void refreshAfterServerBindingsChanged();

    // -- Projects (AppStoreProjects.cpp) --------------------------------------

    // Publishes the saved project list and its usage.
    void applyProjects(std::vector<ManagedProject> projects);

    // -- Skill library (AppStoreSkills.cpp) -----------------------------------

    // How the library's writing actions run: under the workspace's busy
    // flag, at user priority, on the library's lane.
    OperationOptions skillActionOptions(Clears clears) const;
    void applySkillLibrary(std::vector<ManagedSkill> skills, CanonicalWorkspaceSummary summary);

    // -- Skill marketplace (AppStoreMarketplace.cpp) --------------------------

    void loadLiveMarketplace(bool force);
    void applyMarketplaceSkills(std::vector<MarketplaceSkill> skills);
    // Install and update: resolve the document, write it into the library.
    void writeMarketplaceSkill(const MarketplaceSkill& skill, bool replacingExisting);

    // -- Prompt library (AppStorePrompts.cpp) ---------------------------------

    std::filesystem::path promptsDocument() const;

    // -- Instructions (AppStoreInstructions.cpp) ------------------------------

    // How the four writing actions run: under their own busy flag, leaving
    // the workspace's error and notice alone.
    OperationOptions instructionActionOptions() const;

    // -- Health checks and activation (AppStoreHealthChecks.cpp) --------------

    static ServerProbeOutcome probeManagedServer(const CanonicalMCPServer& server,
                                                 const std::map<std::string, std::string>& secretValues,
                                                 const std::function<bool()>& isCancelled,
                                                 const std::function<void()>& willListTools,
                                                 const std::filesystem::path& workspaceRoot);
    static MCPProbeResult probeRemote(const CanonicalMCPServer& server,
                                      const std::map<std::string, std::string>& secretValues,
                                      const std::function<bool()>& isCancelled,
                                      const std::function<void()>& willListTools);
    void applyProbeOutcome(const ServerProbeOutcome& outcome, const UUID& id, bool announce, bool activateOnSuccess);
    void saveHealthSnapshot(const ServerHealthSnapshot& snapshot, const UUID& id);

    // -- Onboarding import (AppStoreOnboarding.cpp) ----------------------------

    struct OnboardingRun;
    // A client's configuration file: the known clients' own, else the path
    // of its client row.
    std::optional<std::filesystem::path> configurationURL(const std::string& clientName) const;
    void updateOnboardingProgress(const std::string& id, OnboardingImportProgress::State state, std::string detail);
    void runOnboardingSteps(std::shared_ptr<OnboardingRun> run);
    // Each step's outcome, shown on the main executor.
    void showOnboardingBackup(OnboardingRun& run, const WorkspaceOperationResult<std::string>& folder);
    void showOnboardingClient(OnboardingRun& run, std::size_t index, OnboardingClientOutcome outcome);
    void showOnboardingSkills(OnboardingRun& run, const WorkspaceOperationResult<SkillLibrarySyncResult>& imported);
    void showOnboardingVerification(OnboardingRun& run, WorkspaceOperationResult<VerifiedOnboardingWorkspace> verified);
    void showOnboardingAudit(OnboardingRun& run, WorkspaceOperationResult<SecurityAuditReport> audited);

    // -- Server sign-in (AppStoreSignIn.cpp) -----------------------------------

    struct SignInOutcome;
    void finishSignIn(const UUID& id, const CanonicalMCPServer& server, const SignInOutcome& outcome);
    void endSignIn(const UUID& id);
    // The running sign-in of each server; not presented.
    std::map<UUID, CancellationToken> serverSignInTasks_;
};

namespace AppStoreDetail {

// Whether a value can be compared for a change. The standard containers
// declare == whatever their elements allow, so they are looked into.
template <class Value>
struct IsComparable : std::bool_constant<std::equality_comparable<Value>> {};
template <class Element>
struct IsComparable<std::vector<Element>> : IsComparable<Element> {};
template <class Element>
struct IsComparable<std::optional<Element>> : IsComparable<Element> {};
template <class Element>
struct IsComparable<std::set<Element>> : IsComparable<Element> {};
template <class Key, class Element>
struct IsComparable<std::map<Key, Element>> : std::bool_constant<IsComparable<Key>::value && IsComparable<Element>::value> {};

template <class Value>
struct IsVector : std::false_type {};
template <class Element>
struct IsVector<std::vector<Element>> : std::true_type {};

} // namespace AppStoreDetail

template <class Value>
void AppStore::assign(Value& member, Value value, Field field)
{
    // Values whose type cannot be compared count as changed on every set.
    if constexpr (AppStoreDetail::IsComparable<Value>::value && AppStoreDetail::IsVector<Value>::value) {
        // A list that keeps its length tells which of its records changed.
        if (member.size() == value.size()) {
            std::vector<std::size_t> positions;
            for (std::size_t position = 0; position < value.size(); ++position)
                if (!(member[position] == value[position]))
                    positions.push_back(position);
            if (positions.empty())
                return;
            changingPositions_ = std::move(positions);
        }
    } else if constexpr (AppStoreDetail::IsComparable<Value>::value) {
        if (member == value)
            return;
    }
    member = std::move(value);
    didChange(field);
}

} // namespace velmo
