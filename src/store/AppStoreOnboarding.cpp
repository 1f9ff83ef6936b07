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
    OnboardingImportSelection selection;
    std::vector<std::string> clientNames; // sorted
    std::int64_t importedServerCount = 0;
    std::set<std::string> importedSecretNames;
    std::vector<std::string> errors;
    std::int64_t importedSkillCount = 0;
    std::string backupPath;
    // What the user is told of incoming keys stored under a name of their
    // own; empty when none was.
    std::string renamedSecretsNotice;
};

namespace {

using State = OnboardingImportProgress::State;

std::string clientRowID(const std::string& name)
{
    return "client-" + name;
}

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
    if (const auto adapter = AppStore::genericAdapter(clientName, home, root))
        return adapter->configurationURL();
    return std::nullopt;
}

struct ClientImport {
    ClientImportResult result;
    std::vector<std::pair<std::string, std::string>> renamedSecrets;
};

ClientImport importOnboardingClient(const std::string& clientName, const CanonicalWorkspaceService& workspace,
                                    const std::filesystem::path& home)
{
    const auto file = knownConfigurationURL(clientName, home, workspace.rootURL());
    if (!file)
        throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, clientName);
    const KeyringCollisions collisions;
    auto result = importClientFile(clientName, *file, workspace, collisions.lookup());
    auto renamed = collisions.renamed(result.secrets);
    return {std::move(result), std::move(renamed)};
}

struct VerifiedWorkspace {
    CanonicalWorkspaceSummary summary;
    std::vector<std::string> secretNames;
    std::vector<ManagedSecret> secrets;
    std::vector<ManagedSkill> skills;
};

} // namespace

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

void AppStore::runOnboardingImport(OnboardingImportSelection selection)
{
    if (refusedWhileBusy())
        return;
    setIsWorkspaceBusy(true);
    setOnboardingSummary(std::nullopt);
    setConfigurationConflicts({});
    setWorkspaceError(std::nullopt);
    auto run = std::make_shared<OnboardingRun>();
    run->clientNames.assign(selection.clientNames.begin(), selection.clientNames.end());
    run->selection = std::move(selection);
    setOnboardingProgress(initialProgress(run->clientNames, run->selection.importSkills));
    runOnboardingBackup(std::move(run));
}

// Each step hands its work to a background thread before it shows its row
// running, so the work does not wait for the window to take in the row.
void AppStore::runOnboardingBackup(std::shared_ptr<OnboardingRun> run)
{
    std::vector<std::filesystem::path> files;
    for (const auto& name : run->clientNames) {
        if (auto file = configurationURL(name))
            files.push_back(std::move(*file));
    }
    const OnboardingBackupService backups{workspaceService()};
    const auto now = environment_.runtime.wallNow();
    continueInBackground(
        TaskPriority::userInitiated, [backups, files, now] { return backups.createInitialBackup(files, now).string(); },
        [this, run](WorkspaceOperationResult<std::string> folder) {
            if (!folder.isSuccess()) {
                const auto message = "Backup failed: " + folder.failureMessage();
                run->errors = {message};
                updateOnboardingProgress("backup", State::failed, message);
                setIsWorkspaceBusy(false);
                setOnboardingSummary(OnboardingImportSummary{workspaceSummary_, 0, 0, 0, "", run->errors});
                return;
            }
            run->backupPath = folder.value();
            // The row names the folder as the rest of the window names paths,
            // from ~; the summary keeps it whole, to be opened or copied.
            updateOnboardingProgress("backup", State::completed, workspaceService().displayPath(run->backupPath));
            runOnboardingClient(run, 0);
        });
    updateOnboardingProgress("backup", State::running, "Saving private copies with owner-only permissions");
}

void AppStore::runOnboardingClient(std::shared_ptr<OnboardingRun> run, std::size_t index)
{
    if (index == run->clientNames.size()) {
        runOnboardingSkills(std::move(run));
        return;
    }
    const auto name = run->clientNames[index];
    continueInBackground(
        TaskPriority::userInitiated,
        [name, workspace = workspaceService(), home = environment_.home] { return importOnboardingClient(name, workspace, home); },
        [this, run, index, name](WorkspaceOperationResult<ClientImport> imported) {
            if (!imported.isSuccess()) {
                const auto message = name + ": " + imported.failureMessage();
                run->errors.push_back(message);
                updateOnboardingProgress(clientRowID(name), State::failed, message);
                runOnboardingClient(run, index + 1);
                return;
            }
            auto result = std::move(imported.value().result);
            auto renamedNotice = KeyringCollisions::notice(imported.value().renamedSecrets, name);
            run->importedServerCount += result.importedServerCount;
            setConfigurationConflicts(merging(configurationConflicts_, result.conflicts));
            storeOnboardingSecrets(run, index, std::move(result), std::move(renamedNotice));
        });
    updateOnboardingProgress(clientRowID(name), State::running, "Reading " + name + " configuration");
}

void AppStore::storeOnboardingSecrets(std::shared_ptr<OnboardingRun> run, std::size_t index, ClientImportResult result,
                                      std::string renamedNotice)
{
    const auto name = run->clientNames[index];
    const auto completed = std::to_string(result.importedServerCount) + " servers · " +
                           std::to_string(result.conflicts.size()) + " conflicts";
    // Without a value to store the keyring is not asked.
    if (!run->selection.importSecrets || result.secrets.empty()) {
        updateOnboardingProgress(clientRowID(name), State::completed, completed);
        runOnboardingClient(run, index + 1);
        return;
    }
    // The importer named every secret so that it never takes the name of a
    // different stored value: saving replaces at most an equal one.
    continueInBackground(
        TaskPriority::userInitiated,
        [secrets = result.secrets, vault = StoreServices::vault(environment_), name] {
            const KeychainSecretStore keyring;
            std::vector<std::string> stored;
            for (const auto& secret : secrets) {
                keyring.save(secret.name, secret.value);
                vault.noteImportedSecret(secret.name, name);
                stored.push_back(secret.name);
            }
            return stored;
        },
        [this, run, index, name, completed,
         renamedNotice = std::move(renamedNotice)](WorkspaceOperationResult<std::vector<std::string>> stored) {
            if (!stored.isSuccess()) {
                const auto message = name + ": " + stored.failureMessage();
                run->errors.push_back(message);
                updateOnboardingProgress(clientRowID(name), State::failed, message);
            } else {
                run->importedSecretNames.insert(stored.value().begin(), stored.value().end());
                run->renamedSecretsNotice += renamedNotice;
                updateOnboardingProgress(clientRowID(name), State::completed, completed);
            }
            runOnboardingClient(run, index + 1);
        });
}

void AppStore::runOnboardingSkills(std::shared_ptr<OnboardingRun> run)
{
    if (!run->selection.importSkills) {
        runOnboardingVerification(std::move(run));
        return;
    }
    continueInBackground(
        TaskPriority::utility, [skills = StoreServices::skills(environment_)] { return skills.importInstalledSkills(); },
        [this, run](WorkspaceOperationResult<SkillLibrarySyncResult> imported) {
            if (imported.isSuccess()) {
                run->importedSkillCount = imported.value().importedCount;
                updateOnboardingProgress("skills", State::completed,
                                         std::to_string(imported.value().importedCount) + " imported · " +
                                             std::to_string(imported.value().skippedExistingCount) + " already present");
            } else {
                const auto message = "Skills: " + imported.failureMessage();
                run->errors.push_back(message);
                updateOnboardingProgress("skills", State::failed, message);
            }
            runOnboardingVerification(run);
        });
    updateOnboardingProgress("skills", State::running, "Copying installed skill folders");
}

void AppStore::runOnboardingVerification(std::shared_ptr<OnboardingRun> run)
{
    continueInBackground(
        TaskPriority::utility,
        [workspace = workspaceService(), vault = StoreServices::vault(environment_),
         skills = StoreServices::skills(environment_)] {
            // The files are read while the keyring answers.
            auto summary = std::async(std::launch::async, [&workspace] { return workspace.summary(); });
            auto canonicalSkills = std::async(std::launch::async, [&skills] { return skills.loadCanonicalSkills(); });
            VerifiedWorkspace verified;
            verified.secretNames = KeychainSecretStore().names();
            verified.secrets = vault.loadMerged(verified.secretNames);
            verified.summary = summary.get();
            verified.skills = canonicalSkills.get();
            return verified;
        },
        [this, run](WorkspaceOperationResult<VerifiedWorkspace> verified) {
            const auto secretCount = static_cast<std::int64_t>(run->importedSecretNames.size());
            if (!verified.isSuccess()) {
                const auto message = "Workspace verification: " + verified.failureMessage();
                run->errors.push_back(message);
                updateOnboardingProgress("finish", State::failed, message);
                setOnboardingSummary(OnboardingImportSummary{workspaceSummary_, run->importedServerCount,
                                                             run->importedSkillCount, secretCount, run->backupPath,
                                                             run->errors});
                runOnboardingAudit(run);
                return;
            }
            auto& workspace = verified.value();
            setWorkspaceSummary(workspace.summary);
            setStoredSecretNames(std::move(workspace.secretNames));
            setManagedSecrets(std::move(workspace.secrets));
            setSkills(std::move(workspace.skills));
            refreshServerInventory();
            // The servers are in the workspace now, not yet in the other clients' files.
            if (run->importedServerCount > 0)
                setDeploymentStatus(DeploymentStatus::pending);
            updateOnboardingProgress("finish", State::completed, "Workspace verified");
            setOnboardingSummary(OnboardingImportSummary{workspace.summary, run->importedServerCount,
                                                         run->importedSkillCount, secretCount, run->backupPath,
                                                         run->errors});
            recordActivity("First-run import completed",
                           std::to_string(run->importedServerCount) + " servers · " +
                               std::to_string(run->importedSkillCount) + " skills · " + std::to_string(secretCount) +
                               " secrets",
                           "checkmark.seal.fill");
            runOnboardingAudit(run);
        });
    updateOnboardingProgress("finish", State::running, "Verifying canonical files");
}

void AppStore::runOnboardingAudit(std::shared_ptr<OnboardingRun> run)
{
    const auto descriptors = MCPDiscoveryService::clientDescriptors(environment_.home, environment_.systemRoot);
    continueInBackground(
        TaskPriority::utility,
        [home = environment_.home, descriptors] { return SecurityAuditService(home).audit(descriptors); },
        [this, run](WorkspaceOperationResult<SecurityAuditReport> audited) {
            // The audit reports its own trouble in the report; an exception
            // here counts as a scan of nothing.
            auto report = audited.isSuccess() ? std::move(audited.value()) : SecurityAuditReport{};
            report.completedAt = environment_.runtime.wallNow();
            auto progress = SecurityAuditTexts::progressDetail(report);
            auto title = SecurityAuditTexts::activityTitle(report);
            auto detail = SecurityAuditTexts::activityDetail(report);
            auto symbol = SecurityAuditTexts::activitySymbol(report);
            setAuditReport(std::move(report));
            updateOnboardingProgress("audit", State::completed, std::move(progress));
            recordActivity(std::move(title), std::move(detail), std::move(symbol));
            if (!run->renamedSecretsNotice.empty())
                setWorkspaceNotice(run->renamedSecretsNotice.substr(1));
            setIsWorkspaceBusy(false);
        });
    updateOnboardingProgress("audit", State::running, "Scanning client configs");
}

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
    if (row == rows.end())
        return;
    row->state = state;
    setOnboardingProgress(rows);
    row->detail = std::move(detail);
    setOnboardingProgress(std::move(rows));
}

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

void AppStore::reopenOnboarding()
{
    setOnboardingSummary(std::nullopt);
    setOnboardingProgress({});
    setShowOnboarding(true);
    prepareOnboardingPreview();
}

} // namespace velmo
