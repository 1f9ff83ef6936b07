/*
 * Runs the first-time setup: it previews what is installed, imports the chosen clients' servers,
 * secrets and skills, and reports each step as a progress row. An import starts on the main
 * executor, does its work in one background job and posts every outcome back, where the show
 * methods update the store. They share one OnboardingRun, whose selection and client names stay
 * fixed once the job has started, while its totals are changed only on the main executor. The
 * backup must succeed before anything is imported; later failures are collected and the run goes
 * on. The workspace stays busy until the audit is shown, or until the backup has failed.
 */
#include "store/AppStore.h"

#include "adapters/ClientAdapterError.h"
#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/ClientImportResult.h"
#include "discovery/MCPDiscoveryService.h"
#include "discovery/OnboardingBackupService.h"
#include "platform/Paths.h"
#include "platform/PlatformTerms.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecurityAuditService.h"
#include "store/AppStoreContinuation.h"
#include "store/AppStoreOperation.h"
#include "store/ClientFileImport.h"
#include "store/Preferences.h"
#include "store/SecurityAuditTexts.h"
#include "store/StoreServices.h"

#include <algorithm>
#include <future>

namespace velmo {

// What one import carries from step to step.
struct AppStore::OnboardingRun {
    // Read by the background job without a lock, as are the client names below, so neither may
    // change after runOnboardingSteps has been called.
    OnboardingImportSelection selection;
    std::vector<std::string> clientNames; // sorted
    std::int64_t importedServerCount = 0;
    // A set, so a name stored for two clients counts once in the summary.
    std::set<std::string> importedSecretNames;
    std::vector<std::string> errors;
    std::int64_t importedSkillCount = 0;
    std::string backupPath;
    // What the user is told of incoming keys stored under a name of their
    // own; empty when none was.
    std::string renamedSecretsNotice;
};

// A client's servers as the import took them, with the keys that went in
// under a name of their own: {the taken name, the name the value got}.
struct OnboardingClientImport {
    ClientImportResult result;
    std::vector<std::pair<std::string, std::string>> renamedSecrets;
};

// One client's step: its import, and the names the keyring stored when
// there were values to store.
struct OnboardingClientOutcome {
    WorkspaceOperationResult<OnboardingClientImport> imported;
    // Empty means that no storing was attempted: the import failed, it had no secrets, or they
    // were not wanted. A storing that was tried and failed is held here as a failure, so the two
    // cases stay apart.
    std::optional<WorkspaceOperationResult<std::vector<std::string>>> stored;
};

// What is read back after the imports. It is collected as a whole in the background and then
// applied in one go, so a failed reading leaves the store's earlier lists untouched.
struct VerifiedOnboardingWorkspace {
    CanonicalWorkspaceSummary summary;
    std::vector<std::string> secretNames;
    std::vector<ManagedSecret> secrets;
    std::vector<ManagedSkill> skills;
};

namespace {

using State = OnboardingImportProgress::State;

// The prefix keeps client rows apart from the fixed ones: a client called "skills" gets the id
// "client-skills" and not the id of the skills row.
std::string clientRowID(const std::string& name)
{
    return "client-" + name;
}

// Builds the rows in the order in which the steps run. The ids must match those given to
// updateOnboardingProgress, which ignores an id it can't find. Two clients give six rows: backup,
// the two clients, skills, finish and audit. When skills are not wanted their row starts as
// completed, because no later step touches it.
std::vector<OnboardingImportProgress> initialProgress(const std::vector<std::string>& clientNames, bool importSkills)
{
    std::vector<OnboardingImportProgress> rows;
    rows.emplace_back("backup", "Create recovery backup", "Copy selected client configurations before importing",
                      State::pending);
    for (const auto& name : clientNames)
        rows.emplace_back(clientRowID(name), "Import " + name, "Read servers and preserve client-specific settings",
                          State::pending);
    rows.emplace_back("skills", "Import installed skills",
                      importSkills ? "Copy selected skills into the canonical library" : "Skipped by choice",
                      importSkills ? State::pending : State::completed);
    rows.emplace_back("finish", "Verify local workspace",
                      PlatformTerms::localize("Reload the canonical inventory and Keychain metadata"), State::pending);
    rows.emplace_back("audit", "Scan for exposed credentials", "Check client configs for plaintext secrets",
                      State::pending);
    return rows;
}

// The file of a client the store itself knows how to import.
std::optional<std::filesystem::path> knownConfigurationURL(const std::string& clientName,
                                                           const std::filesystem::path& home,
                                                           const std::filesystem::path& root)
{
    if (clientName == "OpenAI Codex")
        return home / ".codex" / "config.toml";
    if (clientName == "Claude Desktop")
        return Paths::claudeDesktopConfiguration(home);
    if (clientName == "Claude Code")
        return Paths::claudeCodeConfiguration(home);
    // The clients named above are settled first; other names are looked up among the generic
    // adapters. An empty result means that the store has no importer for the name, which
    // importOnboardingClient turns into an error.
    if (const auto adapter = AppStore::genericAdapter(clientName, home, root))
        return adapter->configurationURL();
    return std::nullopt;
}

// A background body's outcome, whatever it throws turned into the failure.
template <class Body>
auto outcomeOf(Body body)
{
    return AppStoreDetail::runBody(body);
}

OnboardingClientImport importOnboardingClient(const std::string& clientName, const CanonicalWorkspaceService& workspace,
                                              const std::filesystem::path& home)
{
    const auto file = knownConfigurationURL(clientName, home, workspace.rootURL());
    if (!file)
        throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, clientName);
    // The same object serves the whole import: the importer asks its lookup while choosing names,
    // and afterwards it tells which of the resulting secrets were renamed.
    const KeyringCollisions collisions;
    auto result = importClientFile(clientName, *file, workspace, collisions.lookup());
    // Worked out in a statement of its own because the return moves result away. Placed inside the
    // braces after that move, the call would read a list already emptied.
    auto renamed = collisions.renamed(result.secrets);
    return {std::move(result), std::move(renamed)};
}

// The importer named every secret so that it never takes the name of a
// different stored value: saving replaces at most an equal one.
std::vector<std::string> storeImportedSecrets(const std::vector<ImportedSecret>& secrets, const SecretVaultService& vault,
                                              const std::string& clientName)
{
    const KeychainSecretStore keyring;
    std::vector<std::string> stored;
    for (const auto& secret : secrets) {
        // The value is saved before the vault notes where it came from, so an exception from save
        // leaves no note for a value that was not stored. It also ends the loop: values saved
        // earlier in the loop stay in the keyring, but the caller gets a failure instead of their
        // names.
        keyring.save(secret.name, secret.value);
        vault.noteImportedSecret(secret.name, clientName);
        stored.push_back(secret.name);
    }
    return stored;
}

// The client's import, then its values into the keyring when it had some
// and they are to be imported.
OnboardingClientOutcome clientStep(const std::string& clientName, bool importSecrets,
                                   const CanonicalWorkspaceService& workspace, const std::filesystem::path& home,
                                   const SecretVaultService& vault)
{
    // Import and storing are caught separately, so a keyring failure doesn't lose the result of an
    // import that has already been made. showOnboardingClient can then still count its servers.
    OnboardingClientOutcome outcome{outcomeOf([&] { return importOnboardingClient(clientName, workspace, home); }),
                                    std::nullopt};
    if (outcome.imported.isSuccess() && importSecrets && !outcome.imported.value().result.secrets.empty())
        outcome.stored =
            outcomeOf([&] { return storeImportedSecrets(outcome.imported.value().result.secrets, vault, clientName); });
    return outcome;
}

VerifiedOnboardingWorkspace verifiedWorkspace(const CanonicalWorkspaceService& workspace, const SecretVaultService& vault,
                                              const SkillSyncService& skills)
{
    // The files are read while the keyring answers.
    auto summary = std::async(std::launch::async, [&workspace] { return workspace.summary(); });
    auto canonicalSkills = std::async(std::launch::async, [&skills] { return skills.loadCanonicalSkills(); });
    VerifiedOnboardingWorkspace verified;
    verified.secretNames = KeychainSecretStore().names();
    // Needs the keyring's names first, so these two calls stay in order on this thread.
    verified.secrets = vault.loadMerged(verified.secretNames);
    // An exception from either task is thrown again by get, and the caller's outcomeOf turns it
    // into a failed verification.
    verified.summary = summary.get();
    verified.skills = canonicalSkills.get();
    return verified;
}

} // namespace

// Builds the preview from the clients and servers the store already knows, copied at the time of
// the call, and adds the skills found by a background search. If that search fails the preview is
// still shown, with no skills in it. The flag keeps a second search from starting while one is
// running.
void AppStore::prepareOnboardingPreview()
{
    if (isPreparingOnboarding_)
        return;
    setIsPreparingOnboarding(true);
    std::vector<AgentClient> installed;
    std::copy_if(clients_.begin(), clients_.end(), std::back_inserter(installed),
                 [](const AgentClient& client) { return client.state != ClientConnectionState::notInstalled; });
    auto servers = discoveredServers_;
    const auto skills = StoreServices::skills(environment_);
    continueInBackground(
        TaskPriority::utility, [skills] { return skills.discoverInstalledSkills(); },
        [this, installed = std::move(installed), servers = std::move(servers)](
            WorkspaceOperationResult<std::vector<DiscoveredSkill>> found) mutable {
            // The set drops duplicates and sorts: servers using B and A, and another using A, give
            // A, B. The names must be gathered before servers is moved into the preview below.
            std::set<std::string> names;
            for (const auto& server : servers)
                names.insert(server.secretNames.begin(), server.secretNames.end());
            OnboardingPreview preview;
            preview.installedClients = std::move(installed);
            preview.servers = std::move(servers);
            if (found.isSuccess())
                preview.skills = std::move(found.value());
            preview.secretNames.assign(names.begin(), names.end());
            setOnboardingPreview(std::move(preview));
            setIsPreparingOnboarding(false);
        });
}

// Starts an import unless the workspace is busy. The busy flag set here is cleared by
// showOnboardingAudit, or by showOnboardingBackup when the backup fails.
void AppStore::runOnboardingImport(OnboardingImportSelection selection)
{
    if (refusedWhileBusy())
        return;
    // Shared ownership, because the background job and the outcomes it posts go on using the run
    // after this method has returned.
    auto run = std::make_shared<OnboardingRun>();
    // The names are copied out before the selection is moved on the next line.
    run->clientNames.assign(selection.clientNames.begin(), selection.clientNames.end());
    run->selection = std::move(selection);
    // The steps start before anything is told: the window takes in the
    // changes below while the backup is made, and the steps' outcomes,
    // shown on this thread, come after them.
    runOnboardingSteps(run);
    setIsWorkspaceBusy(true);
    setOnboardingSummary(std::nullopt);
    // showOnboardingClient adds each client's conflicts to this list, so it must start empty or an
    // earlier run's conflicts would be mixed in.
    setConfigurationConflicts({});
    setWorkspaceError(std::nullopt);
    setOnboardingProgress(initialProgress(run->clientNames, run->selection.importSkills));
    updateOnboardingProgress("backup", State::running, "Saving private copies with owner-only permissions");
}

// The steps run one after another on one background thread, from the
// backup to the audit, and each outcome is shown on the main executor as it
// comes: the work never waits for the window to take in a row. Only what
// the steps need is taken along; the run's counts and errors are kept on
// the main executor.
void AppStore::runOnboardingSteps(std::shared_ptr<OnboardingRun> run)
{
    // Looked up here and not in the job, because configurationURL reads the store's client list. A
    // name without a known file adds nothing to the backup.
    std::vector<std::filesystem::path> files;
    for (const auto& name : run->clientNames) {
        if (auto file = configurationURL(name))
            files.push_back(std::move(*file));
    }
    // Posts a step to the main executor and drops it if the store is gone by then. The lifetime is
    // tested when the step runs, not when it is posted, since the store may go away in between.
    // The background job must therefore not use its captured this directly, only pass it on to
    // steps posted through here.
    const auto show = [&runtime = environment_.runtime, lifetime = std::weak_ptr<char>(lifetime_)](StoreRuntime::Job step) {
        runtime.postToMain([lifetime, step = std::move(step)] {
            if (!lifetime.expired())
                step();
        });
    };
    const auto progress = [this, show](std::string id, State state, std::string detail) {
        show([this, id = std::move(id), state, detail = std::move(detail)]() mutable {
            updateOnboardingProgress(id, state, std::move(detail));
        });
    };
    // The services, paths and time in the capture list are made on the calling thread, before the
    // job begins, so the job works on its own copies and doesn't read the store's members.
    environment_.runtime.runInBackground(
        TaskPriority::userInitiated,
        [this, run, show, progress, files = std::move(files), now = environment_.runtime.wallNow(),
         workspace = workspaceService(), home = environment_.home, vault = StoreServices::vault(environment_),
         skills = StoreServices::skills(environment_),
         descriptors = MCPDiscoveryService::clientDescriptors(environment_.home, environment_.systemRoot)] {
            const auto& selection = run->selection;
            const OnboardingBackupService backups{workspace};
            auto backup = outcomeOf([&] { return backups.createInitialBackup(files, now).string(); });
            // Kept apart because backup is moved into the posted step, while the job still has to
            // decide whether to go on.
            const bool backedUp = backup.isSuccess();
            show([this, run, backup = std::move(backup)] { showOnboardingBackup(*run, backup); });
            if (!backedUp)
                return;
            // Clients are handled one by one, and one that fails doesn't stop the next. Each
            // client's secrets are stored before the next import begins looking for name
            // collisions. The posted step takes the index and not the loop's reference, and finds
            // the name again in the shared run.
            for (std::size_t index = 0; index < run->clientNames.size(); ++index) {
                const auto& name = run->clientNames[index];
                progress(clientRowID(name), State::running, "Reading " + name + " configuration");
                auto outcome = clientStep(name, selection.importSecrets, workspace, home, vault);
                show([this, run, index, outcome = std::move(outcome)]() mutable {
                    showOnboardingClient(*run, index, std::move(outcome));
                });
            }
            if (selection.importSkills) {
                progress("skills", State::running, "Copying installed skill folders");
                auto imported = outcomeOf([&] { return skills.importInstalledSkills(); });
                show([this, run, imported = std::move(imported)] { showOnboardingSkills(*run, imported); });
            }
            progress("finish", State::running, "Verifying canonical files");
            // Runs even when some clients or the skills failed, so the summary reflects what did
            // reach the workspace.
            auto verified = outcomeOf([&] { return verifiedWorkspace(workspace, vault, skills); });
            show([this, run, verified = std::move(verified)]() mutable { showOnboardingVerification(*run, std::move(verified)); });
            progress("audit", State::running, "Scanning client configs");
            auto audited = outcomeOf([&] { return SecurityAuditService(home).audit(descriptors); });
            // This step must be reached on every path past the backup, since it clears the busy
            // flag. That is why the steps before it run inside outcomeOf: an exception becomes a
            // failed row and doesn't end the job.
            show([this, run, audited = std::move(audited)]() mutable { showOnboardingAudit(*run, std::move(audited)); });
        });
}

// A failed backup ends the run here. No later step will be posted, so this method itself clears
// the busy flag and sets a summary with zero counts, no backup path and the one error.
void AppStore::showOnboardingBackup(OnboardingRun& run, const WorkspaceOperationResult<std::string>& folder)
{
    if (!folder.isSuccess()) {
        const auto message = "Backup failed: " + folder.failureMessage();
        run.errors = {message};
        updateOnboardingProgress("backup", State::failed, message);
        setIsWorkspaceBusy(false);
        setOnboardingSummary(OnboardingImportSummary{workspaceSummary_, 0, 0, 0, "", run.errors});
        return;
    }
    run.backupPath = folder.value();
    // The row names the folder as the rest of the window names paths, from
    // ~; the summary keeps it whole, to be opened or copied.
    updateOnboardingProgress("backup", State::completed, workspaceService().displayPath(run.backupPath));
}

void AppStore::showOnboardingClient(OnboardingRun& run, std::size_t index, OnboardingClientOutcome outcome)
{
    const auto& name = run.clientNames[index];
    if (!outcome.imported.isSuccess()) {
        const auto message = name + ": " + outcome.imported.failureMessage();
        run.errors.push_back(message);
        updateOnboardingProgress(clientRowID(name), State::failed, message);
        return;
    }
    auto& imported = outcome.imported.value();
    const auto& result = imported.result;
    // Counted before the secrets are looked at, because the servers are already in the workspace.
    // With three servers and a failing keyring, the total grows by three, the row shows the
    // failure and no secret names are added.
    run.importedServerCount += result.importedServerCount;
    setConfigurationConflicts(merging(configurationConflicts_, result.conflicts));
    const auto completed = std::to_string(result.importedServerCount) + " servers · " +
                           std::to_string(result.conflicts.size()) + " conflicts";
    // Nothing had to be stored, so the import alone decides the row.
    if (!outcome.stored) {
        updateOnboardingProgress(clientRowID(name), State::completed, completed);
        return;
    }
    if (!outcome.stored->isSuccess()) {
        const auto message = name + ": " + outcome.stored->failureMessage();
        run.errors.push_back(message);
        updateOnboardingProgress(clientRowID(name), State::failed, message);
        return;
    }
    run.importedSecretNames.insert(outcome.stored->value().begin(), outcome.stored->value().end());
    // The notices of several clients are joined as they come. The first character of the joined
    // text is cut off when showOnboardingAudit shows it.
    run.renamedSecretsNotice += KeyringCollisions::notice(imported.renamedSecrets, name);
    updateOnboardingProgress(clientRowID(name), State::completed, completed);
}

void AppStore::showOnboardingSkills(OnboardingRun& run, const WorkspaceOperationResult<SkillLibrarySyncResult>& imported)
{
    if (imported.isSuccess()) {
        run.importedSkillCount = imported.value().importedCount;
        updateOnboardingProgress("skills", State::completed,
                                 std::to_string(imported.value().importedCount) + " imported · " +
                                     std::to_string(imported.value().skippedExistingCount) + " already present");
    } else {
        const auto message = "Skills: " + imported.failureMessage();
        run.errors.push_back(message);
        updateOnboardingProgress("skills", State::failed, message);
    }
}

// Puts what was read back into the store and sets the summary. On failure the summary carries the
// store's earlier workspace summary with this run's counts and errors. Either way the workspace
// stays busy, as the audit is still to come.
void AppStore::showOnboardingVerification(OnboardingRun& run, WorkspaceOperationResult<VerifiedOnboardingWorkspace> verified)
{
    const auto secretCount = static_cast<std::int64_t>(run.importedSecretNames.size());
    if (!verified.isSuccess()) {
        const auto message = "Workspace verification: " + verified.failureMessage();
        run.errors.push_back(message);
        updateOnboardingProgress("finish", State::failed, message);
        setOnboardingSummary(OnboardingImportSummary{workspaceSummary_, run.importedServerCount, run.importedSkillCount,
                                                     secretCount, run.backupPath, run.errors});
        return;
    }
    auto& workspace = verified.value();
    // Copied, while the lists below are moved, because the onboarding summary further down needs
    // it again.
    setWorkspaceSummary(workspace.summary);
    setStoredSecretNames(std::move(workspace.secretNames));
    setManagedSecrets(std::move(workspace.secrets));
    setSkills(std::move(workspace.skills));
    refreshServerInventory();
    // The servers are in the workspace now, not yet in the other clients' files.
    if (run.importedServerCount > 0)
        setDeploymentStatus(DeploymentStatus::pending);
    updateOnboardingProgress("finish", State::completed, "Workspace verified");
    setOnboardingSummary(OnboardingImportSummary{workspace.summary, run.importedServerCount, run.importedSkillCount,
                                                 secretCount, run.backupPath, run.errors});
    recordActivity("First-run import completed",
                   std::to_string(run.importedServerCount) + " servers · " + std::to_string(run.importedSkillCount) +
                       " skills · " + std::to_string(secretCount) + " secrets",
                   "checkmark.seal.fill");
}

void AppStore::showOnboardingAudit(OnboardingRun& run, WorkspaceOperationResult<SecurityAuditReport> audited)
{
    // The audit reports its own trouble in the report; an exception here
    // counts as a scan of nothing.
    auto report = audited.isSuccess() ? std::move(audited.value()) : SecurityAuditReport{};
    // Stamped here so that the empty report standing in for a failed audit has a time as well.
    report.completedAt = environment_.runtime.wallNow();
    // The four texts are taken from the report before it is moved into the store.
    auto progress = SecurityAuditTexts::progressDetail(report);
    auto title = SecurityAuditTexts::activityTitle(report);
    auto detail = SecurityAuditTexts::activityDetail(report);
    auto symbol = SecurityAuditTexts::activitySymbol(report);
    setAuditReport(std::move(report));
    updateOnboardingProgress("audit", State::completed, std::move(progress));
    recordActivity(std::move(title), std::move(detail), std::move(symbol));
    // The test also guards the cut: substr(1) throws on an empty string. For a run without renamed
    // keys the notice on show is left alone.
    if (!run.renamedSecretsNotice.empty())
        setWorkspaceNotice(run.renamedSecretsNotice.substr(1));
    // Comes last, so no other guarded action can start before this run's results are all in the
    // store.
    setIsWorkspaceBusy(false);
}

// A path the store works out itself wins over the one in the client's row. The row is the fallback
// for names without a known importer, and the result is empty when the row is missing or has no
// path.
std::optional<std::filesystem::path> AppStore::configurationURL(const std::string& clientName) const
{
    if (auto known = knownConfigurationURL(clientName, environment_.home, environment_.workspaceRoot))
        return known;
    const auto row = std::find_if(clients_.begin(), clients_.end(),
                                  [&clientName](const AgentClient& client) { return client.name == clientName; });
    if (row == clients_.end() || !row->configPath)
        return std::nullopt;
    return std::filesystem::path(*row->configPath);
}

void AppStore::updateOnboardingProgress(const std::string& id, OnboardingImportProgress::State state, std::string detail)
{
    auto rows = onboardingProgress_;
    const auto row = std::find_if(rows.begin(), rows.end(), [&id](const OnboardingImportProgress& r) { return r.id() == id; });
    // An unknown id is ignored. That also covers an update arriving after reopenOnboarding has
    // emptied the rows.
    if (row == rows.end())
        return;
    row->state = state;
    // The rows are set twice, first with the new state and the old detail, then with both new.
    // This first call must not move rows, because row still points into it.
    setOnboardingProgress(rows);
    row->detail = std::move(detail);
    setOnboardingProgress(std::move(rows));
}

// Records that setup is done, leaves the onboarding view for the given section and then runs the
// start-up loads one after another on this store.
void AppStore::completeOnboarding(AppSection nextSection)
{
    environment_.preferences.setBool(PreferenceKeys::onboardingCompleted, true);
    setSelection(nextSection);
    setShowOnboarding(false);
    setWorkspaceNotice("Setup is complete. Review each supported client before its first sync.");
    // The same loads as a start-up after completed setup, so the profiles,
    // instructions, routing modes and savings show now rather than only
    // after the next launch.
    for (const auto& refresh : startupRefreshes())
        refresh.run(*this);
}

// Clears the last run's summary and rows before showing the view, so it doesn't open on old
// results. The earlier preview stays in place until the new one is ready.
void AppStore::reopenOnboarding()
{
    setOnboardingSummary(std::nullopt);
    setOnboardingProgress({});
    setShowOnboarding(true);
    prepareOnboardingPreview();
}

} // namespace velmo
