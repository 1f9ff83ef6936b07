/*
 * Keeps the store's skills in step with the skill library on disk. The refresh, import, install,
 * remove and sync operations each do their work in the background, reload the library in the same
 * pass and publish it through applySkillLibrary. All of these but the refresh share
 * skillActionOptions, which marks the workspace busy and names the skills directory as the
 * document. The shown detail follows selectedSkill; loadSelectedSkillDetail skips a detail that
 * already has the right name, so a callback that needs it read again clears it first.
 */
#include "store/AppStore.h"

#include "libraries/GitHubSkillInstaller.h"
#include "platform/HTTPClient.h"
#include "platform/Text.h"
#include "store/AppStoreOperation.h"
#include "store/StoreServices.h"

#include <algorithm>

namespace velmo {
namespace {

// Joins the two halves of an activity detail, as in "12 canonical skills · 3 kept".
constexpr std::string_view dot = " \u00B7 ";

// An empty library gives no id, which clears the selection when passed to setSelectedSkillID.
std::optional<UUID> firstSkillID(const std::vector<ManagedSkill>& skills)
{
    return skills.empty() ? std::nullopt : std::optional<UUID>(skills.front().id());
}

// Ignores case and takes the first match; no match gives no id.
std::optional<UUID> skillIDNamed(const std::vector<ManagedSkill>& skills, const std::string& name)
{
    const auto found = std::find_if(skills.begin(), skills.end(),
                                    [&](const ManagedSkill& skill) { return Text::equalsIgnoringCase(skill.name, name); });
    return found == skills.end() ? std::nullopt : std::optional<UUID>(found->id());
}

} // namespace

// The document puts these actions on the library's lane, which loadSelectedSkillDetail stays off
// by naming none.
AppStore::OperationOptions AppStore::skillActionOptions(Clears clears) const
{
    return {.busy = Field::isWorkspaceBusy,
            .clears = clears,
            .priority = TaskPriority::userInitiated,
            .document = StoreServices::workspace(environment_).skillsDirectory()};
}

// Both values come from one reload, so the list and the summary describe the same state.
void AppStore::applySkillLibrary(std::vector<ManagedSkill> skills, CanonicalWorkspaceSummary summary)
{
    setSkills(std::move(skills));
    setWorkspaceSummary(std::move(summary));
}

// With no selection, or one whose skill is gone, the first skill stands in, so the result is empty
// only for an empty library. selectedSkillID_ itself is left as it is.
std::optional<ManagedSkill> AppStore::selectedSkill() const
{
    const auto found = std::find_if(skills_.begin(), skills_.end(),
                                    [&](const ManagedSkill& skill) { return selectedSkillID_ == skill.id(); });
    if (found != skills_.end())
        return *found;
    return skills_.empty() ? std::nullopt : std::optional<ManagedSkill>(skills_.front());
}

void AppStore::loadSelectedSkillDetail()
{
    const auto skill = selectedSkill();
    if (!skill) {
        setSelectedSkillDetail(std::nullopt);
        return;
    }
    // Compares names alone and cannot tell that the files changed; callers that know they did must
    // clear the detail beforehand.
    if (selectedSkillDetail_ && selectedSkillDetail_->name == skill->name)
        return;
    setIsLoadingSkillDetail(true);
    // A read: it does not wait behind a long install on the library's lane.
    perform({.clears = Clears::nothing, .priority = TaskPriority::userInitiated},
            [environment = environment_, name = skill->name]() -> std::optional<SkillDetail> {
                // The loading flag is cleared only in the callback below and no onFailure is
                // given, so a failed read is returned as an empty value instead of thrown.
                try {
                    return StoreServices::skills(environment).loadSkillDetail(name);
                } catch (const std::exception&) {
                    // An unreadable skill shows no detail; the list says it is there.
                    return std::nullopt;
                }
            },
            [this, name = skill->name](std::optional<SkillDetail> detail) {
                setIsLoadingSkillDetail(false);
                // Another skill was selected meanwhile: its own load follows.
                const auto current = selectedSkill();
                // The name was captured when the load began: a detail for one skill that arrives
                // after another was selected is dropped.
                if (current && current->name == name)
                    setSelectedSkillDetail(std::move(detail));
            });
}

// workspaceService() is called before the work goes to the background because it reads
// startupFolderLook_, which start() resets once its refreshes have begun.
void AppStore::refreshSkillLibrary()
{
    perform({.clears = Clears::nothing},
            [environment = environment_, workspace = workspaceService()] {
                return StoreServices::reloadSkillLibrary(environment, workspace);
            },
            [this](StoreServices::SkillLibrary library) {
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                // Only an empty selection is filled. An id whose skill has vanished stays, and
                // selectedSkill falls back to the first skill.
                if (!selectedSkillID_)
                    setSelectedSkillID(firstSkillID(skills_));
                // Without this, a detail of the same name would count as current and not be read
                // again.
                setSelectedSkillDetail(std::nullopt);
                loadSelectedSkillDetail();
            });
}

void AppStore::importInstalledSkills()
{
    perform(skillActionOptions(Clears::errorAndNotice),
            [environment = environment_] {
                auto result = StoreServices::skills(environment).importInstalledSkills();
                // Reloaded after the import, so the published list already holds the imported
                // skills.
                return std::pair{result, StoreServices::reloadSkillLibrary(environment)};
            },
            [this](std::pair<SkillLibrarySyncResult, StoreServices::SkillLibrary> done) {
                auto& [result, library] = done;
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                // Set whatever the count, even when every skill found was already there.
                setDeploymentStatus(DeploymentStatus::pending);
                setWorkspaceNotice("Imported " + std::to_string(result.importedCount) +
                                   " skills into the canonical workspace. " +
                                   std::to_string(result.skippedExistingCount) + " existing skills were kept.");
                recordActivity("Agent skills imported",
                               std::to_string(result.canonicalSkillCount) + " canonical skills" +
                                   std::string(dot) + std::to_string(result.skippedExistingCount) + " kept",
                               "square.and.arrow.down.fill");
            });
}

void AppStore::installSkill(const std::string& fromURL)
{
    // Checked before the install status is touched, so a refused request leaves the status of a
    // running install alone.
    if (refusedWhileBusy())
        return;
    const std::string link = Text::trimmed(fromURL);
    // A link of nothing but whitespace is empty after trimming. It changes the install status only
    // and raises no workspace error.
    if (link.empty()) {
        setSkillURLInstallStatus(SkillURLInstallStatus::failure("Paste a GitHub skill link first."));
        return;
    }
    auto options = skillActionOptions(Clears::errorAndNotice);
    // Replaces the installing status, which would otherwise stay after a failed download or
    // reload.
    options.onFailure = [this](const std::string& message) {
        setSkillURLInstallStatus(SkillURLInstallStatus::failure(message));
        setWorkspaceError(message);
    };
    perform(std::move(options),
            [environment = environment_, link] {
                const GitHubSkillInstaller installer(StoreServices::workspace(environment), HTTPClient::shared(),
                                                     environment.gitHub);
                // If this throws, the reload is skipped and onFailure reports the message.
                ManagedSkill installed = installer.install(link);
                return std::pair{std::move(installed), StoreServices::reloadSkillLibrary(environment)};
            },
            [this](std::pair<ManagedSkill, StoreServices::SkillLibrary> done) {
                auto& [installed, library] = done;
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                // Must follow applySkillLibrary, since the id is looked up in the new skills_.
                setSelectedSkillID(skillIDNamed(skills_, installed.name));
                setDeploymentStatus(DeploymentStatus::pending);
                setSkillURLInstallStatus(
                    SkillURLInstallStatus::success("Installed " + installed.name + ". Sync clients when ready."));
                setWorkspaceNotice(installed.name + " installed from GitHub.");
                recordActivity("Skill installed from URL", installed.name, "terminal.fill");
            });
    // Relies on the callbacks running after perform returns: one that ran inside it would have its
    // success or failure overwritten here.
    setSkillURLInstallStatus(SkillURLInstallStatus::installing());
}

// A running install keeps its status, which its own callback or onFailure replaces at the end.
void AppStore::clearSkillURLInstallStatus()
{
    if (skillURLInstallStatus_.kind() != SkillURLInstallStatus::Kind::installing)
        setSkillURLInstallStatus(SkillURLInstallStatus::idle());
}

// The name is copied into both functions, as the skill reference need not outlive this call.
void AppStore::removeSkill(const ManagedSkill& skill)
{
    perform(skillActionOptions(Clears::error),
            [environment = environment_, name = skill.name] {
                StoreServices::skills(environment).removeCanonicalSkill(name, true);
                return StoreServices::reloadSkillLibrary(environment);
            },
            [this, name = skill.name](StoreServices::SkillLibrary library) {
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                // Moves to the first remaining skill whichever one was selected. After the last
                // skill is removed there is no selection, and the load below clears the detail.
                setSelectedSkillID(firstSkillID(skills_));
                setWorkspaceNotice(name + " removed from Velmo and synced client folders.");
                recordActivity("Skill removed", name, "trash");
                loadSelectedSkillDetail();
            });
}

void AppStore::syncSkillsToClients()
{
    perform(skillActionOptions(Clears::errorAndNotice),
            [environment = environment_] {
                auto result = StoreServices::skills(environment).syncCanonicalSkillsToClients();
                return std::pair{result, StoreServices::reloadSkillLibrary(environment)};
            },
            [this](std::pair<SkillLibrarySyncResult, StoreServices::SkillLibrary> done) {
                auto& [result, library] = done;
                applySkillLibrary(std::move(library.skills), std::move(library.summary));
                // Not simply deployed: syncing skills may leave a client still waiting for the
                // latest change, so every client is asked again.
                settleDeploymentStatus();
                setWorkspaceNotice("Synced " + std::to_string(result.canonicalSkillCount) + " skills to " +
                                   std::to_string(result.deployedClientCount) +
                                   " clients. Restart or reload clients to pick them up.");
                recordActivity("Agent skills synced",
                               std::to_string(result.deployedSkillCount) + " deployments" + std::string(dot) +
                                   std::to_string(result.backedUpSkillCount) + " backups",
                               "arrow.triangle.2.circlepath.circle.fill");
                // The detail shows where the skill is deployed, which the
                // sync has just changed.
                setSelectedSkillDetail(std::nullopt);
                loadSelectedSkillDetail();
            });
}

} // namespace velmo
