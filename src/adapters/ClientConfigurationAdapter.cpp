#include "adapters/ClientConfigurationAdapter.h"

#include "adapters/ClientAdapterError.h"
#include "adapters/ClientFileJSON.h"
#include "adapters/EjectMerge.h"
#include "platform/Dates.h"
#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/UserFacingError.h"
#include "workspace/BeforeRestoreCopy.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/OriginalConfiguration.h"
#include "workspace/StoreBackup.h"

#include <chrono>
#include <cstring>
#include <future>
#include <nlohmann/json.hpp>
#include <set>

namespace velmo {

namespace fs = std::filesystem;

namespace {

struct BackupEntry {
    fs::path location;
    fs::file_time_type modified;
};

// The timestamped backups in listing order, hidden files skipped; the
// snapshots never qualify since their extension differs.
std::vector<BackupEntry> listBackups(const fs::path& directory, const std::string& extension) {
    std::vector<BackupEntry> backups;
    std::error_code error;
    fs::directory_iterator entry(directory, error), end;
    for (; !error && entry != end; entry.increment(error)) {
        const fs::path& location = entry->path();
        if (location.filename().string().starts_with(".") || location.extension() != "." + extension)
            continue;
        std::error_code dateError;
        fs::file_time_type modified = fs::last_write_time(location, dateError);
        backups.push_back({location, dateError ? fs::file_time_type::min() : modified});
    }
    if (error)
        throw FileIO::operationError("list", directory, error);
    return backups;
}

// The file as an apply or a verification needs to see it, read once in
// pieces against the text the preview holds: a file of megabytes that
// matches that text is never held in memory a second time.
struct ReadBack {
    bool exists = false;
    bool matchesExpected = true;
    std::string sha256;  // when asked for; of no bytes for a missing file
    std::string bytes;   // only when they differ from the expected text
};

ReadBack readBack(const fs::path& file, std::string_view expected, bool withDigest) {
    ReadBack result;
    std::optional<Digest::SHA256Stream> digest;
    if (withDigest)
        digest.emplace();
    std::size_t matched = 0;
    result.exists = FileIO::readInPieces(file, [&](std::string_view piece) {
        if (digest)
            digest->add(piece);
        if (result.matchesExpected) {
            if (expected.substr(matched, piece.size()) == piece) {
                matched += piece.size();
                return;
            }
            result.matchesExpected = false;
            result.bytes.assign(expected.substr(0, matched));
        }
        result.bytes += piece;
    });
    if (result.matchesExpected && matched != expected.size()) {
        result.matchesExpected = false;
        result.bytes.assign(expected.substr(0, matched));
    }
    if (digest)
        result.sha256 = digest->hex();
    return result;
}

// The file as the preview saw it; a file changed since is refused.
ReadBack unchangedFile(const ClientDeploymentPreview& preview, const std::string& clientName) {
    // The very bytes the preview read are the file it saw, with no digest
    // needed; any other bytes are compared by digest, as a preview may hold
    // the digest alone.
    ReadBack current = readBack(preview.targetURL, preview.originalText, false);
    if (!current.matchesExpected && Digest::sha256Hex(current.bytes) != preview.originalHash)
        throw ClientAdapterError(ClientAdapterError::Case::configurationChanged, clientName);
    return current;
}

// The bytes written and flushed on a thread of their own, for a commit
// once the caller knows they may take the target's place.
std::future<FileIO::PendingReplacement> writingAhead(const OwnedFile::Target& target, std::string_view bytes) {
    return std::async(std::launch::async, [target, bytes] { return OwnedFile::prepareWrite(target, bytes); });
}

// A timestamped backup on its way to the disk, in place at keepBackup.
struct PendingBackup {
    fs::path location;
    std::future<FileIO::PendingReplacement> file;
};

PendingBackup backupAhead(const fs::path& directory, const std::string& extension, std::string_view bytes) {
    fs::path location = FileIO::unusedFileName(
        directory, "config-" + Dates::localBackupStamp(std::chrono::system_clock::now()), extension);
    std::future<FileIO::PendingReplacement> file =
        std::async(std::launch::async, [location, bytes] { return FileIO::prepareReplacement(location, bytes); });
    return {std::move(location), std::move(file)};
}

fs::path keepBackup(const fs::path& directory, const std::string& extension, PendingBackup backup) {
    backup.file.get().commit();
    // Every sync of a file of megabytes leaves a whole copy: only the newest
    // ten stay, beside the original and the copies restore and unwire keep.
    StoreBackup::prune(directory, StoreBackup::visibleFilesWithExtension(extension));
    return std::move(backup.location);
}

} // namespace

std::string ClientConfigurationAdapter::hash(std::string_view bytes) {
    return Digest::sha256Hex(bytes);
}

fs::path ClientConfigurationAdapter::backupDirectory(const CanonicalWorkspaceService& workspace) const {
    return workspace.rootURL() / "backups" / backupFolderName();
}

OwnedFile::Target ClientConfigurationAdapter::writeTarget(const ClientDeploymentPreview& preview,
                                                          const CanonicalWorkspaceService& workspace) const {
    // A file changed since the preview is refused as such, before any
    // other refusal.
    try {
        return OwnedFile::resolve(preview.targetURL, workspace.homeDirectory());
    } catch (...) {
        unchangedFile(preview, clientName());
        throw;
    }
}

std::optional<fs::path> ClientConfigurationAdapter::apply(const ClientDeploymentPreview& preview,
                                                         const CanonicalWorkspaceService& workspace) const {
    return applyTo(writeTarget(preview, workspace), preview, workspace);
}

std::optional<fs::path> ClientConfigurationAdapter::applyTo(const OwnedFile::Target& target,
                                                           const ClientDeploymentPreview& preview,
                                                           const CanonicalWorkspaceService& workspace) const {
    const fs::path directory = backupDirectory(workspace);
    // The new text, and the backup of the text the preview read, are written
    // and flushed while the file is read back. Under no name, in folders
    // that are there already, they change nothing until their commits: the
    // backup's first, the new file's once the backup is on the disk. A new
    // file, and the first backup with the folder it needs, are written only
    // once the file shows unchanged.
    std::future<FileIO::PendingReplacement> replacement;
    if (target.mode)
        replacement = writingAhead(target, preview.proposedText);
    std::optional<PendingBackup> backupOfPreviewed;
    std::error_code noFolder;
    if (!preview.originalText.empty() && fs::is_directory(directory, noFolder))
        backupOfPreviewed = backupAhead(directory, backupFileExtension(), preview.originalText);
    const ReadBack current = unchangedFile(preview, clientName());
    OriginalConfiguration::capture(preview.targetURL, directory, backupFileExtension());
    std::optional<fs::path> backup;
    if (current.exists && current.matchesExpected && backupOfPreviewed)
        backup = keepBackup(directory, backupFileExtension(), std::move(*backupOfPreviewed));
    else if (current.exists)
        backup = writeBackup(directory, current.matchesExpected ? std::string_view(preview.originalText) : current.bytes);
    FileIO::PendingReplacement next =
        replacement.valid() ? replacement.get() : OwnedFile::prepareWrite(target, preview.proposedText);
    std::move(next).commit();
    return backup;
}

std::optional<fs::path> ClientConfigurationAdapter::applyAndVerify(const ClientDeploymentPreview& preview,
                                                                  const CanonicalWorkspaceService& workspace) const {
    // Checked while the backup and the file are written and synced.
    const ProposalCheck proposalHoldsServers = checkProposal(preview);
    const OwnedFile::Target target = writeTarget(preview, workspace);
    std::optional<fs::path> backup = applyTo(target, preview, workspace);
    try {
        verifyWritten(preview, workspace, proposalHoldsServers);
        // What was read back is the file written, in the folder checked.
        OwnedFile::ensureInPlace(target);
    } catch (...) {
        // Back to exactly what this apply replaced: its own backup, not
        // whichever backup is newest, and no file where there was none;
        // in the folder written, never where its path may lead now.
        try {
            if (backup)
                putBack(*backup, target);
            else
                OwnedFile::remove(target);
        } catch (const std::exception&) {
            // The verification's sentence is what the user needs to see.
        }
        throw;
    }
    return backup;
}

ClientConfigurationAdapter::ProposalCheck ClientConfigurationAdapter::checkProposal(
    const ClientDeploymentPreview& preview) const {
    // The text is shared, so the check may outlive the caller's preview.
    return std::async(std::launch::async, [text = preview.proposedText, section = configurationSectionName(),
                                           client = clientName()] {
               return ClientFileJSON::holdsServersObject(text, section, client);
           })
        .share();
}

void ClientConfigurationAdapter::verifyDeployment(const ClientDeploymentPreview& preview,
                                                  const CanonicalWorkspaceService& workspace) const {
    // The proposed text is checked while the file is read back, since both
    // read every byte.
    verifyWritten(preview, workspace, checkProposal(preview));
}

void ClientConfigurationAdapter::verifyWritten(const ClientDeploymentPreview& preview, const CanonicalWorkspaceService&,
                                               const ProposalCheck& proposalHoldsServers) const {
    const std::string& section = configurationSectionName();
    // The usual outcome, the very bytes that were proposed, needs no document
    // built: equal bytes are equal JSON once they parse.
    const ReadBack file = readBack(preview.targetURL, preview.proposedText, false);
    if (!file.exists)
        FileIO::read(preview.targetURL); // fails as any read of a missing file does
    if (file.matchesExpected) {
        if (proposalHoldsServers.get())
            return;
        throw ClientAdapterError(ClientAdapterError::Case::verificationFailed, clientName());
    }
    const std::string& bytes = file.bytes;
    nlohmann::json written = ClientFileJSON::parse(bytes, clientName());
    if (written.is_object()) {
        nlohmann::json proposed = ClientFileJSON::parse(preview.proposedText, clientName());
        auto servers = written.find(section);
        if (proposed.is_object() && written == proposed && servers != written.end() && servers->is_object())
            return;
    }
    throw ClientAdapterError(ClientAdapterError::Case::verificationFailed, clientName());
}

fs::path ClientConfigurationAdapter::unwire(const CanonicalWorkspaceService& workspace) const {
    std::set<std::string> managedNames;
    try {
        for (const CanonicalMCPServer& server : workspace.loadServers())
            managedNames.insert(server.name);
    } catch (const std::exception&) {
        managedNames.clear();
    }
    const std::string section = configurationSectionName();
    return OriginalConfiguration::restore(
        configurationURL(), backupDirectory(workspace), workspace.homeDirectory(),
        [&](const std::optional<std::string>& original, const std::string& current) {
            return EjectMerge::json(original, current, section, managedNames);
        });
}

fs::path ClientConfigurationAdapter::restoreLatestBackup(const CanonicalWorkspaceService& workspace) const {
    fs::path directory = backupDirectory(workspace);
    if (!fs::is_directory(directory))
        throw ClientAdapterError(ClientAdapterError::Case::noBackup, clientName());
    std::vector<BackupEntry> backups = listBackups(directory, backupFileExtension());
    if (backups.empty())
        throw ClientAdapterError(ClientAdapterError::Case::noBackup, clientName());
    const BackupEntry* latest = &backups.front();
    for (const BackupEntry& backup : backups) {
        if (backup.modified > latest->modified)
            latest = &backup;
    }
    const OwnedFile::Target target = OwnedFile::resolve(configurationURL(), workspace.homeDirectory());
    // The file as it is now may hold changes made since the backup; keep it.
    if (std::optional<std::string> current = FileIO::readIfExists(configurationURL()))
        BeforeRestoreCopy::keep(directory, *current);
    putBack(latest->location, target);
    return latest->location;
}

std::int64_t ClientConfigurationAdapter::backupCount(const CanonicalWorkspaceService& workspace) const {
    fs::path directory = backupDirectory(workspace);
    if (!fs::is_directory(directory))
        return 0;
    return static_cast<std::int64_t>(listBackups(directory, backupFileExtension()).size());
}

fs::path ClientConfigurationAdapter::writeBackup(const fs::path& directory, std::string_view bytes) const {
    FileIO::createDirectories(directory);
    return keepBackup(directory, backupFileExtension(), backupAhead(directory, backupFileExtension(), bytes));
}

void ClientConfigurationAdapter::putBack(const fs::path& backup, const OwnedFile::Target& target) const {
    OwnedFile::write(target, FileIO::read(backup));
}

} // namespace velmo
