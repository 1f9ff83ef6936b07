/*
 * Works between the keyring, the workspace's secret metadata and the callers' previews and
 * imports. Each function opens its own keyring store and keeps no state between calls, so every
 * check sees the keyring as it is then.
 */
#include "store/ClientSyncSteps.h"

#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "store/AppStore.h"

#include <algorithm>
#include <set>

namespace velmo::ClientSyncSteps {

EntryCommands entryCommands(const std::filesystem::path& home, const LoginShellPATH& loginShell)
{
    EntryCommands commands = EntryCommands::current(home);
    // The closure owns its copy of loginShell, and the wait happens when the resolver asks for the
    // PATH, not here.
    commands.resolver.loginShellPATH = [loginShell] { return loginShell.awaitedValue(); };
    return commands;
}

SecretCheck checkSecrets(const std::vector<std::string>& needed, std::string_view clientName,
                         const std::filesystem::path& workspaceRoot)
{
    const auto names = KeychainSecretStore().names();
    const std::set<std::string> stored(names.begin(), names.end());
    SecretCheck check;
    // Copying in the order of needed keeps that order in the result; the set serves just for the
    // search.
    std::copy_if(needed.begin(), needed.end(), std::back_inserter(check.missing),
                 [&stored](const std::string& name) { return !stored.contains(name); });
    const auto metadata = SecretVaultService(workspaceRoot).loadMerged(names);
    check.disallowed = AppStore::disallowedSecretNames(needed, clientName, metadata);
    return check;
}

MCPJSONServerCodec::ExistingSecretLookup keyringLookup()
{
    return [keyring = KeychainSecretStore()](const std::string& name) { return keyring.value(name); };
}

void storeImportedSecrets(const std::vector<ImportedSecret>& secrets, const std::string& sourceClient,
                          const std::filesystem::path& workspaceRoot)
{
    const KeychainSecretStore keyring;
    const SecretVaultService vault(workspaceRoot);
    for (const auto& secret : secrets) {
        // The value is saved before its origin is noted, so a failed save leaves no note for it.
        // Secrets handled earlier in the loop stay stored.
        keyring.save(secret.name, secret.value);
        vault.noteImportedSecret(secret.name, sourceClient);
    }
}

} // namespace velmo::ClientSyncSteps
