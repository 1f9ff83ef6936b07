/*
 * Attaches keychain secrets to servers, detaches them, and repairs servers that use a secret name
 * with no key behind it. A server holds bindings, which pair a key with an environment variable,
 * and references, which list variables; the helpers change both so that they keep matching. Each
 * action checks its names, edits the stored servers inside updateServers, and then closes its
 * dialogs and reports. The changes end in refreshAfterServerBindingsChanged, which must run once
 * the new bindings are stored, since it reads them back.
 */
#include "store/AppStore.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "store/AppStoreOperation.h"
#include "store/CanonicalDefinition.h"
#include "store/SecretNames.h"
#include "store/StoreServices.h"
#include "workspace/CanonicalWorkspaceError.h"

#include <algorithm>

namespace velmo {
namespace {

using ServerList = CanonicalWorkspaceService::ServerList;

bool sameName(std::string_view a, std::string_view b)
{
    return Text::equalsIgnoringCase(a, b);
}

std::string serverCount(std::size_t count)
{
    return Text::counted(count, "server", "servers");
}

// One binding per variable: the new one replaces any of that variable.
void bind(CanonicalMCPServer& server, const std::string& keychainName, const std::string& variable)
{
    std::erase_if(server.secretBindings,
                  [&](const CanonicalSecretBinding& binding) { return sameName(binding.environmentName, variable); });
    server.secretBindings.push_back({keychainName, variable});
}

void addReference(CanonicalMCPServer& server, const std::string& variable)
{
    auto& references = server.secretReferences;
    references.push_back(variable);
    // unique removes only neighbours that are equal, so the list has to be sorted first. Adding
    // "A" to "B", "A" gives "A", "A", "B" after the sort and "A", "B" after the erase.
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
}

// Points the missing name's uses at the key; whether the server changed.
bool relink(CanonicalMCPServer& server, const std::string& missing, const std::string& key)
{
    // The missing name can play two parts. As the key of a binding it is replaced and the variable
    // stays: OLD for TOKEN becomes NEW for TOKEN. As a variable it needs a binding of its own, so
    // a server that references OLD also gets NEW for OLD.
    bool relinked = false;
    for (auto& binding : server.secretBindings) {
        if (sameName(binding.keychainName, missing)) {
            binding.keychainName = key;
            relinked = true;
        }
    }
    const auto& references = server.secretReferences;
    const bool referenced = std::any_of(references.begin(), references.end(),
                                        [&](const std::string& reference) { return sameName(reference, missing); });
    const bool bindsVariable =
        std::any_of(server.secretBindings.begin(), server.secretBindings.end(),
                    [&](const CanonicalSecretBinding& binding) { return sameName(binding.environmentName, missing); });
    // The name is no variable of this server, so no binding is added. The result still tells
    // whether a key was replaced in the loop above.
    if (!referenced && !bindsVariable)
        return relinked;
    bind(server, key, missing);
    // A variable known only from a binding gets its reference too. The test ignores case, so a
    // reference that differs only in case is not added a second time.
    if (!referenced) {
        server.secretReferences.push_back(missing);
        std::sort(server.secretReferences.begin(), server.secretReferences.end());
    }
    return true;
}

// Whether the server used the name in any way.
bool detachEverywhere(CanonicalMCPServer& server, const std::string& name)
{
    // The name is matched on both sides of a binding, as the variable and as the key, because a
    // missing name may have been used as either.
    const auto removedBindings = std::erase_if(server.secretBindings, [&](const CanonicalSecretBinding& binding) {
        return sameName(binding.environmentName, name) || sameName(binding.keychainName, name);
    });
    const auto removedReferences =
        std::erase_if(server.secretReferences, [&](const std::string& reference) { return sameName(reference, name); });
    return removedBindings + removedReferences > 0;
}

} // namespace

std::filesystem::path AppStore::serversDocument() const
{
    return StoreServices::workspace(environment_).serversDirectory();
}

void AppStore::refreshAfterServerBindingsChanged()
{
    // A server's keys are part of the entries the clients hold.
    setDeploymentStatus(DeploymentStatus::pending);
    refreshKeyUsage();
    refreshWorkspaceStatus();
    refreshServerInventory();
}

void AppStore::beginAttachingSecret(const ManagedSecret& secret)
{
    refreshDiscovery();
    setSelectedSecretID(secret.id);
    setAttachingSecret(secret);
    setShowSecretAttachment(true);
}

void AppStore::attachSecretToServer(const ManagedSecret& secret, const UUID& serverID, const std::string& environmentName)
{
    // From here on the normalized form is used in the check, the binding, the reference and the
    // notice, so that the four agree.
    const std::string variable = SecretNames::normalized(environmentName);
    const auto row = std::find_if(servers_.begin(), servers_.end(),
                                  [&](const MCPServer& server) { return server.id() == serverID; });
    // An empty variable or an unknown server ends the call without a message; a malformed variable
    // name is reported below.
    if (variable.empty() || row == servers_.end())
        return;
    if (!SecretNames::isValidVariableName(variable)) {
        setWorkspaceError(SecretNames::invalidVariableNameMessage(variable));
        return;
    }
    const std::string keychainName = Text::trimmed(secret.environmentName);
    // The whole row is copied into the work, not just its id: the definition may have to be built
    // from it, and servers_ can change in the meantime.
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = serversDocument()},
            [environment = environment_, row = *row, keychainName, variable, now = environment_.runtime.wallNow()] {
                std::string serverName;
                StoreServices::workspace(environment).updateServers([&](ServerList servers) {
                    auto stored = std::find_if(servers.begin(), servers.end(),
                                               [&](const CanonicalMCPServer& server) { return server.id == row.id(); });
                    if (stored == servers.end()) {
                        // Found only in a client's file: binding a secret adopts it.
                        servers.push_back(canonicalDefinition(row, now));
                        // push_back can move the vector's elements and leaves the old end iterator
                        // unusable, so stored is set again to the new last element.
                        stored = std::prev(servers.end());
                    }
                    bind(*stored, keychainName, variable);
                    addReference(*stored, variable);
                    // The notice uses the stored definition's name, which may differ from the row
                    // that was on screen.
                    serverName = stored->name;
                    return servers;
                });
                return serverName;
            },
            [this, shownName = secret.environmentName, variable](std::string serverName) {
                setShowSecretAttachment(false);
                setAttachingSecret(std::nullopt);
                setWorkspaceNotice(shownName + " attached to " + serverName + " as " + variable + ".");
                recordActivity("API key attached", shownName + " \u2192 " + serverName + " \u00B7 " + variable,
                               "key.fill");
                refreshAfterServerBindingsChanged();
            });
}

void AppStore::detachSecretUsage(const SecretServerUsage& usage)
{
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = serversDocument()},
            [environment = environment_, usage] {
                StoreServices::workspace(environment).updateServers([&](ServerList servers) {
                    const auto stored = std::find_if(servers.begin(), servers.end(), [&](const CanonicalMCPServer& server) {
                        return server.id == usage.serverID;
                    });
                    // Throwing keeps the success notice from appearing for a server that is no
                    // longer stored.
                    if (stored == servers.end())
                        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::noCanonicalServers);
                    // Both sides have to match, so the same key bound to another variable stays,
                    // as does another key bound to this variable.
                    std::erase_if(stored->secretBindings, [&](const CanonicalSecretBinding& binding) {
                        return sameName(binding.keychainName, usage.keychainName) &&
                               sameName(binding.environmentName, usage.environmentName);
                    });
                    // The reference goes only when no binding supplies the variable any more. If A
                    // and B are both bound to TOKEN, detaching A leaves B, and TOKEN stays
                    // referenced.
                    const bool stillProvided = std::any_of(
                        stored->secretBindings.begin(), stored->secretBindings.end(),
                        [&](const CanonicalSecretBinding& binding) { return binding.environmentName == usage.environmentName; });
                    if (!stillProvided)
                        std::erase_if(stored->secretReferences, [&](const std::string& reference) {
                            return sameName(reference, usage.environmentName);
                        });
                    return servers;
                });
                return usage.serverName;
            },
            [this, variable = usage.environmentName](std::string serverName) {
                setWorkspaceNotice(variable + " detached from " + serverName + ".");
                recordActivity("API key detached", variable + " removed from " + serverName, "minus.circle");
                refreshAfterServerBindingsChanged();
            });
}

void AppStore::beginAddingMissingSecret(const std::string& name)
{
    // With a client preview open the section is left alone, so the user does not lose the preview
    // that led here.
    if (!showsAnyPreview())
        setSelection(AppSection::secrets);
    beginAddingSecret(name);
}

void AppStore::beginResolvingMissingSecret(const std::string& name)
{
    if (!showsAnyPreview())
        setSelection(AppSection::secrets);
    setResolvingMissingSecretName(name);
    setShowMissingSecretResolver(true);
}

void AppStore::relinkMissingSecret(const std::string& missingEnvironmentName, const std::string& toKeychainName)
{
    const std::string missing = SecretNames::normalized(missingEnvironmentName);
    const std::string key = SecretNames::normalized(toKeychainName);
    if (missing.empty() || key.empty())
        return;
    // Both names are checked before any server is touched. The missing name comes first, so it is
    // the one reported when both are invalid.
    for (const auto& name : {missing, key}) {
        if (!SecretNames::isValidVariableName(name)) {
            setWorkspaceError(SecretNames::invalidVariableNameMessage(name));
            return;
        }
    }
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = serversDocument()},
            [environment = environment_, missing, key] {
                std::size_t changed = 0;
                StoreServices::workspace(environment).updateServers([&](ServerList servers) {
                    for (auto& server : servers)
                        changed += relink(server, missing, key) ? 1 : 0;
                    return servers;
                });
                return changed;
            },
            [this, missing, key](std::size_t changed) {
                setShowMissingSecretResolver(false);
                setResolvingMissingSecretName(std::nullopt);
                // Previews already in memory would go on listing the name as missing, so it is
                // struck from them here.
                markSecretSuppliedInPreviews(missing);
                setWorkspaceNotice(missing + " will now use " + key + PlatformTerms::localize(" from Keychain."));
                recordActivity("Missing API key resolved", missing + " relinked across " + serverCount(changed), "key.fill");
                refreshAfterServerBindingsChanged();
            });
}

void AppStore::detachMissingSecretFromAll(const std::string& name)
{
    const std::string missing = SecretNames::normalized(name);
    // Only an empty name is turned away. There is no check for a valid variable name, so a
    // malformed one can still be cleared out of the servers.
    if (missing.empty())
        return;
    perform({.busy = Field::isWorkspaceBusy, .priority = TaskPriority::userInitiated, .document = serversDocument()},
            [environment = environment_, missing] {
                std::size_t changed = 0;
                StoreServices::workspace(environment).updateServers([&](ServerList servers) {
                    for (auto& server : servers)
                        changed += detachEverywhere(server, missing) ? 1 : 0;
                    return servers;
                });
                return changed;
            },
            [this, missing](std::size_t changed) {
                setShowCodexPreview(false);
                setShowClaudePreview(false);
                setWorkspaceNotice(missing + " detached from " + serverCount(changed) + ".");
                recordActivity("Missing API key detached", missing, "minus.circle");
                refreshAfterServerBindingsChanged();
            });
}

} // namespace velmo
