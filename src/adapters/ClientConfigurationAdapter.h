#pragma once

#include "adapters/ClientDeploymentPreview.h"
#include "adapters/ClientImportResult.h"
#include "platform/OwnedFile.h"
#include "workspace/EntryCommands.h"
#include "workspace/MCPJSONServerCodec.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class CanonicalWorkspaceService;

// The contract every JSON client adapter fulfils: what it must tell about its
// client and file, and the operations that are the same for all of them
// (apply with the hash check, backup and pre-takeover snapshot, apply and
// verify with rollback, restore, unwire, backup counting).
//
// Files written here are created 0600 and replaced atomically. A client
// file is written under the rules of OwnedFile: at the target of its
// links, keeping its mode, and only where it is the user's own.
class ClientConfigurationAdapter {
public:
    virtual ~ClientConfigurationAdapter() = default;

    virtual const std::string& clientName() const = 0;
    // Folder under the workspace's backups/ for this client.
    virtual const std::string& backupFolderName() const = 0;
    // Extension of the timestamped backups ("json").
    virtual const std::string& backupFileExtension() const = 0;
    virtual const std::filesystem::path& configurationURL() const = 0;
    virtual bool restartRequired() const = 0;
    // The root member that holds the servers.
    virtual const std::string& configurationSectionName() const = 0;

    // `existingSecret` answers what the keyring already holds under a name,
    // so that an imported credential never takes the name of another value.
    virtual ClientImportResult importConfiguration(
        const CanonicalWorkspaceService& workspace,
        const MCPJSONServerCodec::ExistingSecretLookup& existingSecret = {}) const = 0;
    // Generated entries start what `commands` names.
    virtual ClientDeploymentPreview previewDeployment(const CanonicalWorkspaceService& workspace,
                                                      const EntryCommands& commands) const = 0;
    // Also regenerates the client's own entries of managed servers.
    virtual ClientDeploymentPreview previewSecurityFixDeployment(const CanonicalWorkspaceService& workspace,
                                                                 const EntryCommands& commands) const = 0;
    // Succeeds when the written file equals the preview as JSON and its
    // servers member is an object; else verificationFailed.
    void verifyDeployment(const ClientDeploymentPreview& preview, const CanonicalWorkspaceService& workspace) const;
    // Whether the proposed text holds its servers member as an object: the
    // part of a verification that needs no file, so that an apply has it
    // worked out while it writes. Throws as the scan of the text does.
    using ProposalCheck = std::shared_future<bool>;
    ProposalCheck checkProposal(const ClientDeploymentPreview& preview) const;
    // verifyDeployment with the proposal's check under way already.
    virtual void verifyWritten(const ClientDeploymentPreview& preview, const CanonicalWorkspaceService& workspace,
                               const ProposalCheck& proposalHoldsServers) const;

    // Writes the preview's text after checking that the file is still what
    // the preview saw; returns the backup made, or none for a new file.
    std::optional<std::filesystem::path> apply(const ClientDeploymentPreview& preview,
                                               const CanonicalWorkspaceService& workspace) const;
    // apply, then verifyDeployment; on a failed verification the file goes
    // back to what it was before this apply (a new file is removed).
    std::optional<std::filesystem::path> applyAndVerify(const ClientDeploymentPreview& preview,
                                                        const CanonicalWorkspaceService& workspace) const;
    // Gives the client its pre-takeover file back, keeping the servers and
    // edits the user made since; returns the snapshot's location.
    std::filesystem::path unwire(const CanonicalWorkspaceService& workspace) const;
    // Copies the newest timestamped backup back over the client file, after
    // keeping the file's current bytes beside the backups.
    std::filesystem::path restoreLatestBackup(const CanonicalWorkspaceService& workspace) const;
    std::int64_t backupCount(const CanonicalWorkspaceService& workspace) const;
    std::filesystem::path backupDirectory(const CanonicalWorkspaceService& workspace) const;

    // Lower-case hexadecimal SHA-256.
    static std::string hash(std::string_view bytes);

private:
    // Where an apply of the preview writes, checked.
    OwnedFile::Target writeTarget(const ClientDeploymentPreview& preview,
                                  const CanonicalWorkspaceService& workspace) const;
    // apply, into a target checked already.
    std::optional<std::filesystem::path> applyTo(const OwnedFile::Target& target, const ClientDeploymentPreview& preview,
                                                 const CanonicalWorkspaceService& workspace) const;
    std::filesystem::path writeBackup(const std::filesystem::path& directory, std::string_view bytes) const;
    void putBack(const std::filesystem::path& backup, const OwnedFile::Target& target) const;
};

} // namespace velmo
