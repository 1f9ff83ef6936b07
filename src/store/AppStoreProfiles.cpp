/*
 * Turns profile requests into background work on the profiles document and puts the outcome into
 * the store's fields. Saving, deleting and activating copy a ProfileService and the values they
 * need into the body, and the list that comes back replaces the one in memory before the activity
 * is recorded. The methods that open the editor run at once and touch nothing but store fields.
 * Activation has a path of its own, because it also switches servers: it holds the workspace busy
 * flag, marks the deployment as pending and reloads the server inventory.
 */
#include "store/AppStore.h"

#include "store/AppStoreOperation.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

// Profile names stand between typographic quotation marks.
std::string quoted(const std::string& name)
{
    return "\u201C" + name + "\u201D";
}

std::string selectedServersDetail(const CanonicalProfile& profile)
{
    // Singular for exactly one: 1 gives "1 server selected", while 0 gives "0 servers selected".
    const auto count = profile.serverNames.size();
    return std::to_string(count) + " server" + (count == 1 ? "" : "s") + " selected";
}

std::string nameInList(const std::vector<CanonicalProfile>& profiles, const UUID& id)
{
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&id](const CanonicalProfile& profile) { return profile.id == id; });
    // An id that is not in the list still yields a readable message, with the word "Profile" in
    // place of the name.
    return found == profiles.end() ? "Profile" : found->name;
}

// Turns a standard exception while reading into an empty list. The refresh then counts as a
// success, so it shows no workspace error and sets an empty list.
std::vector<CanonicalProfile> loadedOrNone(const ProfileService& library)
{
    try {
        return library.loadProfiles();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::filesystem::path AppStore::profilesDocument() const
{
    // The lane is named by the path the service itself reports, so lane and service cannot drift
    // apart.
    return ProfileService(environment_.workspaceRoot).fileURL();
}

void AppStore::refreshProfiles()
{
    // Built here and captured by copy, because the body runs in the background and must not read
    // the store.
    const ProfileService library(environment_.workspaceRoot);
    // A reload takes no busy flag, so it is never refused, and it clears no message that is still
    // on screen.
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = profilesDocument()},
        [library] { return loadedOrNone(library); },
        [this](std::vector<CanonicalProfile> profiles) { setProfiles(std::move(profiles)); });
}

void AppStore::beginAddingProfile()
{
    // Both fields are emptied before the editor is shown, so nothing from an earlier opening is
    // carried into a new profile.
    setEditingProfile(std::nullopt);
    setProfileDraftTemplate(std::nullopt);
    setShowProfileEditor(true);
}

void AppStore::beginEditingProfile(const CanonicalProfile& profile)
{
    // A leftover template is dropped, so the profile being edited is the one source set when the
    // editor opens.
    setProfileDraftTemplate(std::nullopt);
    setEditingProfile(profile);
    setShowProfileEditor(true);
}

void AppStore::beginAddingCurrentSetupProfile()
{
    std::vector<std::string> activeNames;
    for (const auto& row : servers_) {
        // Discovered servers are left out even when they are active; the template is built from
        // managed rows alone.
        if (!row.isDiscovered && row.isActive)
            activeNames.push_back(row.name);
    }
    // Returns before any editor field changes, so a refusal leaves the editor as it was.
    if (activeNames.empty()) {
        setWorkspaceError("Enable at least one managed server before creating a current setup profile.");
        return;
    }
    setEditingProfile(std::nullopt);
    std::vector<std::string> profileNames;
    for (const auto& profile : profiles_)
        profileNames.push_back(profile.name);
    // The names in use are passed along so that the proposed name can avoid them.
    setProfileDraftTemplate(
        ProfileService::currentSetupTemplate(activeNames, availableCopyName("Current setup", profileNames)));
    setShowProfileEditor(true);
}

void AppStore::saveProfile(const CanonicalProfile& profile)
{
    const ProfileService library(environment_.workspaceRoot);
    // upsert hands back the whole list, so no second read is needed after saving.
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = profilesDocument()},
        [library, profile] { return library.upsert(profile); },
        [this, profile](std::vector<CanonicalProfile> profiles) {
            setProfiles(std::move(profiles));
            // The wording comes from the profile that was passed in: three server names give "3
            // servers selected".
            recordActivity("Profile " + quoted(profile.name) + " saved", selectedServersDetail(profile),
                           "person.2.fill");
        });
}

void AppStore::deleteProfile(const CanonicalProfile& profile)
{
    const ProfileService library(environment_.workspaceRoot);
    // The body needs just the id; the name is kept aside for the message, since the new list no
    // longer has to contain the profile.
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = profilesDocument()},
        [library, id = profile.id] { return library.deleteProfile(id); },
        [this, name = profile.name](std::vector<CanonicalProfile> profiles) {
            setProfiles(std::move(profiles));
            recordActivity("Profile " + quoted(name) + " removed", "Server enablement is unchanged", "trash");
        });
}

// The counts are written as they stand: "1 servers enabled".
void AppStore::activateProfile(const UUID& id)
{
    const ProfileService library(environment_.workspaceRoot);
    // Created on the calling side, since workspaceService() belongs to the store and the body may
    // not reach it.
    const auto workspace = workspaceService();
    performProfileActivation([library, workspace, id] { return library.activate(id, workspace); },
                             [this, id](const ProfileService::Activation& activation) {
                                 // The caller gave an id alone, so the name is looked up in the
                                 // list that the activation returned.
                                 const auto name = nameInList(activation.profiles, id);
                                 const auto enabled = std::to_string(activation.enabledCount) + " servers";
                                 setWorkspaceNotice(quoted(name) + " is active: " + enabled +
                                                    " enabled. Sync your clients to deploy it.");
                                 recordActivity("Profile " + quoted(name) + " activated",
                                                enabled + " enabled \u00B7 sync clients to deploy", "person.2.fill");
                             });
}

void AppStore::createAndActivateProfile(const CanonicalProfile& profile)
{
    const ProfileService library(environment_.workspaceRoot);
    const auto workspace = workspaceService();
    performProfileActivation(
        [library, workspace, profile] {
            // Saved first, because activate receives only the id and depends on the profile being
            // stored by then. Both steps run in one body and so share one turn on the lane.
            library.upsert(profile);
            return library.activate(profile.id, workspace);
        },
        [this, name = profile.name](const ProfileService::Activation& activation) {
            const auto enabled = std::to_string(activation.enabledCount) + " servers";
            setWorkspaceNotice(quoted(name) + " is active: " + enabled +
                               " enabled. Review and sync your clients to deploy it.");
            recordActivity("Work mode " + quoted(name) + " created and activated",
                           enabled + " enabled \u00B7 client sync required", "person.2.fill");
        });
}

// profiles.json takes the lane; the servers the activation switches are
// saved under the workspace's own lock, so edits on the servers' lane are
// never lost either.
void AppStore::performProfileActivation(std::function<ProfileService::Activation()> activation,
                                        std::function<void(const ProfileService::Activation&)> report)
{
    // Clears::error removes the old error and warning but leaves the notice until report replaces
    // it.
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = profilesDocument()},
        std::move(activation),
        [this, report = std::move(report)](ProfileService::Activation outcome) {
            // Copied and not moved: report still reads the list in outcome to find the profile's
            // name.
            setProfiles(outcome.profiles);
            setDeploymentStatus(DeploymentStatus::pending);
            report(outcome);
            // The activation changed servers outside the store, so servers_ is stale until this
            // reload. The busy flag has already been released when this step runs.
            refreshServerInventory();
        });
}

} // namespace velmo
