/*
 * Ties managed projects to the keys they use and keeps their env files and the store's lists in
 * step. Attaching, detaching and syncing read the saved list in the background, work on the
 * affected project, save the list and read it back. The result reaches the store through
 * applyProjects, which also rebuilds the index from key name to the projects using it. All this
 * work names the secrets document as its lane, so each body starts from the list on disk and not
 * from the copy in memory. The three operations on a single project also share the workspace busy
 * flag.
 */
#include "store/AppStore.h"

#include "platform/Text.h"
#include "secrets/ProjectEnvironmentError.h"
#include "store/AppStoreOperation.h"
#include "store/SecretNames.h"
#include "store/SecretWithdrawal.h"
#include "store/StoreServices.h"

#include <algorithm>

namespace velmo {
namespace {

using Projects = std::vector<ManagedProject>;

// The saved list, as the service orders it, and the project just synced.
struct SyncedProject {
    // The synced project travels beside the list, because the list is read back in the service's
    // order and the old index may no longer point at it.
    Projects projects;
    ManagedProject project;
};

// The project may have been removed since the caller saw its id. The throw ends the body before
// anything is saved, and perform reports it as a failure.
std::size_t projectWithID(const Projects& projects, const UUID& id)
{
    const auto found =
        std::find_if(projects.begin(), projects.end(), [&](const ManagedProject& project) { return project.id == id; });
    if (found == projects.end())
        throw ProjectEnvironmentError::invalidProjectPath();
    return static_cast<std::size_t>(found - projects.begin());
}

// Puts the synced project in its place (at the end for a new one), saves
// the list once and reads it back in the service's order.
SyncedProject saved(const ProjectEnvironmentService& service, Projects projects, std::size_t place,
                    ManagedProject synced)
{
    // A place equal to the size means a new project: with three projects, place 1 replaces the
    // second and place 3 appends a fourth.
    if (place < projects.size())
        projects[place] = synced;
    else
        projects.push_back(synced);
    // The list is given away here, which is why synced was copied into it above and is moved only
    // in the return.
    service.saveProjects(std::move(projects));
    return {service.loadProjects(), std::move(synced)};
}

std::string lastPathComponent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // "/work/app" gives "app". The root is returned whole, since cutting after its slash would
    // leave an empty name.
    return slash == std::string::npos || path == "/" ? path : path.substr(slash + 1);
}

std::string envFileNameOrDefault(const std::string& typed)
{
    const std::string name = Text::trimmed(typed);
    // A name made of blanks counts as empty and also becomes ".env".
    return name.empty() ? ".env" : name;
}

// "<project> needs attention: <message>" unless the file was written.
std::optional<std::string> attentionNotice(const ManagedProject& project)
{
    // The empty result lets callers fall back to their own success text with value_or.
    if (project.lastSyncStatus == ProjectSyncStatus::synced)
        return std::nullopt;
    return project.name + " needs attention: " + project.lastSyncMessage;
}

} // namespace

void AppStore::applyProjects(std::vector<ManagedProject> projects)
{
    // Must come first: refreshProjectUsage builds its index from managedProjects_, and in the
    // other order it would describe the old list.
    setManagedProjects(std::move(projects));
    refreshProjectUsage();
}

void AppStore::refreshManagedProjects()
{
    // Clears nothing, so a refresh leaves the messages of an earlier operation on screen.
    perform({.clears = Clears::nothing, .document = secretsDocument()},
            [environment = environment_] { return StoreServices::projects(environment).auditProjects(); },
            [this](Projects projects) { applyProjects(std::move(projects)); });
}

void AppStore::refreshProjectUsage()
{
    // Built from scratch each time, so a key that lost its last binding drops out of the index. A
    // project that binds one key to two variables gets two entries under that key.
    SecretProjectUsages usage;
    for (const auto& project : managedProjects_) {
        for (const auto& binding : project.keyBindings)
            usage[binding.keychainName].push_back({project.id, project.name, project.path, project.envFileName,
                                                   project.lifecycleEnvironment, binding.keychainName,
                                                   binding.environmentName, project.lastSyncStatus,
                                                   project.lastSyncMessage, project.lastSyncedAt});
    }
    // Entries of one project are ordered by variable name, so a key bound there twice lists its
    // variables alphabetically.
    for (auto& [name, list] : usage)
        std::stable_sort(list.begin(), list.end(), [](const SecretProjectUsage& a, const SecretProjectUsage& b) {
            if (a.projectName == b.projectName)
                return Text::localizedCaseInsensitiveCompare(a.environmentName, b.environmentName) < 0;
            return Text::localizedCaseInsensitiveCompare(a.projectName, b.projectName) < 0;
        });
    setProjectUsageByName(std::move(usage));
}

void AppStore::beginAttachingSecretToProject(const ManagedSecret& secret)
{
    setSelectedSecretID(secret.id);
    setAttachingProjectSecret(secret);
    // Raised last, when the selection and the secret to attach are already in place.
    setShowProjectAttachment(true);
}

void AppStore::attachSecretToProject(const ManagedSecret& secret, ProjectAttachment attachment)
{
    // Cleaned once, before the checks, so that the checks and the background body work with the
    // same values.
    const std::string variable = SecretNames::normalized(attachment.environmentName);
    const std::string typedPath = Text::trimmed(attachment.projectPath);
    // Blank input ends the call without a message and before the busy flag is taken.
    if (variable.empty() || typedPath.empty())
        return;
    // Checked before anything is written: the sync would refuse the name
    // only after the project list had been read and changed.
    if (!SecretNames::isValidVariableName(variable)) {
        setWorkspaceError(SecretNames::invalidVariableNameMessage(variable));
        return;
    }
    // The time is read once here, so a new project's creation time, its update time and the
    // binding's time are identical. The secret itself is not captured, only its normalized name.
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, keychainName = SecretNames::normalized(secret.environmentName), variable,
             typedPath, attachment = std::move(attachment), now = environment_.runtime.wallNow()] {
                const auto service = StoreServices::projects(environment);
                // Read from disk inside the lane, so that changes saved by earlier operations are
                // kept when the list is written back.
                auto projects = service.loadProjects();
                const std::string path = ManagedProject::standardizedPath(typedPath, environment.home);
                const std::string name = Text::trimmed(attachment.projectName);
                // Matching goes by id alone, never by path. Without an id, or with one that is no
                // longer in the list, the search ends at end() and the attachment creates a new
                // project.
                const auto existing = std::find_if(projects.begin(), projects.end(), [&](const ManagedProject& project) {
                    return attachment.existingProjectID && project.id == *attachment.existingProjectID;
                });
                // An index is kept because the list is moved later. For a new project it equals
                // the size, which saved() takes as the order to append.
                const auto place = static_cast<std::size_t>(existing - projects.begin());
                ManagedProjectFields fields;
                if (existing == projects.end()) {
                    // Without a typed name the folder names the project: "/work/app" becomes
                    // "app".
                    fields.name = name.empty() ? lastPathComponent(path) : name;
                    fields.createdAt = now;
                } else {
                    // Starting from the existing project preserves what is not set below, such as
                    // its creation time and its bindings for other variables.
                    fields = *existing;
                    fields.name = name;
                }
                fields.path = path;
                fields.lifecycleEnvironment = attachment.lifecycleEnvironment;
                fields.envFileName = envFileNameOrDefault(attachment.envFileName);
                fields.updatedAt = now;
                // One binding per variable: the new secret replaces the old.
                std::erase_if(fields.keyBindings, [&](const ProjectSecretBinding& binding) {
                    return Text::equalsIgnoringCase(binding.environmentName, variable);
                });
                fields.keyBindings.push_back({keychainName, variable, now});
                // Synced before saving, so the stored project carries the outcome of this sync. If
                // the sync throws, the saved list stays untouched.
                ManagedProject synced = service.syncProject(ManagedProject(std::move(fields)), keychainValue);
                return saved(service, std::move(projects), place, std::move(synced));
            },
            [this, shownName = secret.environmentName, variable](SyncedProject result) {
                applyProjects(std::move(result.projects));
                setShowProjectAttachment(false);
                setAttachingProjectSecret(std::nullopt);
                // Still valid after the move above, which took only the list out of result.
                const ManagedProject& project = result.project;
                // The binding is saved even when the env file was not written. The sheet closes in
                // both cases, and the notice then carries the sync message instead of the success
                // text.
                setWorkspaceNotice(attentionNotice(project).value_or(shownName + " attached to " + project.name +
                                                                      " as " + variable + "."));
                recordActivity("API key attached to project",
                               shownName + " -> " + project.name + " \u00B7 " + project.envFileName,
                               "folder.badge.gearshape");
            });
}

void AppStore::detachSecretProjectUsage(const SecretProjectUsage& usage)
{
    // usage is copied, because the caller's reference may point into an index that is rebuilt
    // before the body runs.
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, usage] {
                const auto service = StoreServices::projects(environment);
                auto projects = service.loadProjects();
                // Looked up in the list just read; a project removed meanwhile throws here, before
                // its env file is touched.
                const auto place = projectWithID(projects, usage.projectID);
                ManagedProject synced =
                    detachFromProject(environment, projects[place], SecretNames::normalized(usage.keychainName),
                                      SecretNames::normalized(usage.environmentName));
                return saved(service, std::move(projects), place, std::move(synced));
            },
            [this, variable = usage.environmentName](SyncedProject result) {
                applyProjects(std::move(result.projects));
                const std::string& project = result.project.name;
                setWorkspaceNotice(variable + " detached from " + project + ".");
                recordActivity("Project key detached", variable + " removed from " + project, "folder.badge.minus");
            });
}

void AppStore::syncProject(const UUID& id)
{
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = secretsDocument()},
            [environment = environment_, id] {
                const auto service = StoreServices::projects(environment);
                auto projects = service.loadProjects();
                const auto place = projectWithID(projects, id);
                // An outcome other than synced is still returned and saved, so the project's
                // status and message survive a restart.
                ManagedProject synced = service.syncProject(projects[place], keychainValue);
                return saved(service, std::move(projects), place, std::move(synced));
            },
            [this](SyncedProject result) {
                applyProjects(std::move(result.projects));
                const ManagedProject& project = result.project;
                setWorkspaceNotice(
                    attentionNotice(project).value_or(project.name + " " + project.envFileName + " synced."));
            });
}

void AppStore::syncProjectsUsingSecret(const std::string& name)
{
    // Normalized once and used both for matching the bindings and for the texts shown afterwards.
    const std::string key = SecretNames::normalized(name);
    if (key.empty())
        return;
    struct Resynced {
        Projects projects;
        std::size_t syncedCount = 0;
    };
    perform({.clears = Clears::nothing, .document = secretsDocument()},
            [environment = environment_, key] {
                const auto service = StoreServices::projects(environment);
                auto projects = service.loadProjects();
                std::size_t syncedCount = 0;
                for (auto& project : projects) {
                    // A project that binds the key to several variables is still synced once,
                    // since one match is enough.
                    const bool binds = std::any_of(
                        project.keyBindings.begin(), project.keyBindings.end(),
                        [&](const ProjectSecretBinding& binding) { return Text::equalsIgnoringCase(binding.keychainName, key); });
                    if (!binds)
                        continue;
                    // Replaced in place, so the order is kept and one save after the loop covers
                    // every project.
                    project = service.syncProject(project, keychainValue);
                    // Counts the projects whose file was really written: of three that use the
                    // key, one failure leaves 2.
                    syncedCount += project.lastSyncStatus == ProjectSyncStatus::synced ? 1 : 0;
                }
                service.saveProjects(std::move(projects));
                return Resynced{service.loadProjects(), syncedCount};
            },
            [this, key](Resynced result) {
                applyProjects(std::move(result.projects));
                // The list has been applied by now, so failed projects show their new status. With
                // no project synced there is nothing to announce.
                if (result.syncedCount == 0)
                    return;
                const std::string count = std::to_string(result.syncedCount);
                setWorkspaceNotice(key + " updated in " + count + (result.syncedCount == 1 ? " project." : " projects."));
                recordActivity("Project env files synced", key + " -> " + count + " projects",
                               "arrow.triangle.2.circlepath");
            });
}

} // namespace velmo
