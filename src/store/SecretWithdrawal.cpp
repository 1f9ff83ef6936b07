/*
 * Takes a secret out of projects and servers. For projects, the affected variable names are
 * gathered from the bindings first, then resynced() syncs the project and clears the names that no
 * other keyring item supplies. withdrawSecretFromProjects() loads and saves the project list
 * itself, while detachFromProject() hands back one project without calling saveProjects().
 * removeSecretFromServer() edits only the object it is given.
 */
#include "store/SecretWithdrawal.h"

#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"
#include "store/StoreServices.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return Text::equalsIgnoringCase(a, b);
}

// Syncs the changed project, then takes out of its env file the withdrawn
// variables that no binding of another keyring item provides: the sync
// leaves the file alone when a key is missing, and the withdrawn value must
// not stay behind in it.
ManagedProject resynced(const ProjectEnvironmentService& service, const ManagedProject& changed,
                        std::set<std::string> variables, const std::string& withdrawnName)
{
    ManagedProject synced = service.syncProject(changed, keychainValue);
    for (const auto& binding : synced.keyBindings) {
        // With keepBindings the withdrawn secret's own bindings are still in the project. They
        // must not count as providers here, or the variable would be spared and its old value
        // would stay in the file.
        if (!sameName(binding.keychainName, withdrawnName))
            variables.erase(binding.environmentName);
    }
    service.removeFromManagedBlock(synced, variables);
    return synced;
}

} // namespace

std::optional<std::string> keychainValue(const std::string& name)
{
    return KeychainSecretStore().value(name);
}

std::vector<ManagedProject> withdrawSecretFromProjects(const StoreEnvironment& environment, const std::string& name,
                                                       SecretWithdrawal withdrawal)
{
    const auto service = StoreServices::projects(environment);
    auto projects = service.loadProjects();
    bool changed = false;
    for (auto& project : projects) {
        std::set<std::string> variables;
        for (const auto& binding : project.keyBindings) {
            if (sameName(binding.keychainName, name))
                variables.insert(binding.environmentName);
        }
        // A project that doesn't bind the name is neither synced nor a reason to save.
        if (variables.empty())
            continue;
        ManagedProjectFields fields = project;
        if (withdrawal == SecretWithdrawal::removeBindings)
            std::erase_if(fields.keyBindings,
                          [&](const ProjectSecretBinding& binding) { return sameName(binding.keychainName, name); });
        project = resynced(service, ManagedProject(std::move(fields)), std::move(variables), name);
        changed = true;
    }
    if (changed)
        service.saveProjects(projects);
    return projects;
}

ManagedProject detachFromProject(const StoreEnvironment& environment, const ManagedProject& project,
                                 const std::string& keychainName, const std::string& environmentName)
{
    ManagedProjectFields fields = project;
    std::set<std::string> variables;
    std::erase_if(fields.keyBindings, [&](const ProjectSecretBinding& binding) {
        const bool matches = sameName(binding.keychainName, keychainName) &&
                             sameName(binding.environmentName, environmentName);
        // Noted before the binding is erased, and in the binding's own spelling, because
        // resynced() compares variable names exactly.
        if (matches)
            variables.insert(binding.environmentName);
        return matches;
    });
    return resynced(StoreServices::projects(environment), ManagedProject(std::move(fields)), std::move(variables),
                    keychainName);
}

void removeSecretFromServer(CanonicalMCPServer& server, const std::string& name)
{
    // Starting with the name itself drops a reference to it even when no binding matches.
    std::set<std::string> drop{name};
    std::erase_if(server.secretBindings, [&](const CanonicalSecretBinding& binding) {
        if (!sameName(binding.keychainName, name))
            return false;
        drop.insert(binding.environmentName);
        return true;
    });
    // Collected after the erasure, so only surviving bindings count. If API_KEY is bound to both
    // "first" and "second", removing "first" puts API_KEY in drop, but the binding to "second"
    // puts it in kept and the reference stays.
    std::set<std::string> kept;
    for (const auto& binding : server.secretBindings)
        kept.insert(binding.environmentName);
    std::erase_if(server.secretReferences, [&](const std::string& reference) {
        const bool dropped =
            std::any_of(drop.begin(), drop.end(), [&](const std::string& name) { return sameName(reference, name); });
        return dropped && !kept.contains(reference);
    });
}

} // namespace velmo
