#pragma once

#include "platform/LoginShellPATH.h"
#include "workspace/EntryCommands.h"
#include "workspace/ImportedSecret.h"
#include "workspace/MCPJSONServerCodec.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Background steps that every client family's import, preview and sync
// share. They touch the keyring and the workspace's secret metadata, never
// the store.
namespace velmo::ClientSyncSteps {

struct SecretCheck {
    // Needed names the keyring has no item of (compared exactly), in the
    // order needed.
    std::vector<std::string> missing;
    // Needed names whose allow-list leaves the client out, ascending.
    std::vector<std::string> disallowed;
};

// What the entries of a preview or a sync start, for the user whose home
// folder is `home`. Direct entries carry the login shell's PATH, so it is
// waited for: a sync made in the first seconds after start writes what
// every later preview proposes, not a PATH without it.
EntryCommands entryCommands(const std::filesystem::path& home,
                            const LoginShellPATH& loginShell = LoginShellPATH::processCache());

// Reads the keyring's names and the merged metadata of the workspace at
// `workspaceRoot`; throws what either throws.
SecretCheck checkSecrets(const std::vector<std::string>& needed, std::string_view clientName,
                         const std::filesystem::path& workspaceRoot);

// Fills a preview's missing and disallowed lists, replacing what they held.
template <class Preview>
void markSecrets(Preview& preview, std::string_view clientName, const std::filesystem::path& workspaceRoot)
{
    auto check = checkSecrets(preview.keychainSecretNames, clientName, workspaceRoot);
    preview.missingKeychainSecretNames = std::move(check.missing);
    preview.disallowedKeychainSecretNames = std::move(check.disallowed);
}

// Whether the preview can be applied without the user's eye: no secret of
// it is missing or kept from the client.
template <class Preview>
bool needsAttention(const Preview& preview)
{
    return !preview.missingKeychainSecretNames.empty() || !preview.disallowedKeychainSecretNames.empty();
}

// What the keyring holds under a name, so that an import never gives a
// credential the name of a different stored value.
MCPJSONServerCodec::ExistingSecretLookup keyringLookup();

// Stores each found credential in the keyring and notes in the metadata
// which client it came from, in order; the first failure stops and is thrown.
void storeImportedSecrets(const std::vector<ImportedSecret>& secrets, const std::string& sourceClient,
                          const std::filesystem::path& workspaceRoot);

} // namespace velmo::ClientSyncSteps
