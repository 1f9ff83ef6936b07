// The Codex deployment lifecycle: import, preview, apply, verify, restore
// and unwire of ~/.codex/config.toml. Codex has no client adapter; its
// whole path lives in the server store and works with the text tools of
// the Codex text layer.

#include "workspace/CanonicalWorkspaceService.h"

#include "platform/Dates.h"
#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/OwnedFile.h"
#include "platform/Paths.h"
#include "platform/UserFacingError.h"
#include "workspace/BeforeRestoreCopy.h"
#include "workspace/CanonicalWorkspaceError.h"
#include "workspace/CodexTOML.h"
#include "workspace/MCPJSONServerCodec.h"
#include "workspace/OriginalConfiguration.h"
#include "workspace/RouterEntry.h"
#include "workspace/RoutingModeStore.h"
#include "workspace/StoreBackup.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace velmo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view backupExtension = "toml";

void writePrivateFile(const fs::path& file, std::string_view bytes)
{
    FileIO::writeAtomically(file, bytes, 0600);
    CanonicalWorkspaceService::setPrivatePermissions(file);
}

std::string describedFile(const CanonicalWorkspaceService& workspace, const fs::path& file)
{
    return "The Codex configuration " + workspace.displayPath(file);
}

std::vector<std::string> sortedDistinct(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> keychainSecretNames(const CanonicalWorkspaceService::ServerList& servers)
{
    std::vector<std::string> names;
    for (const auto& server : servers) {
        const auto own = server.keychainSecretNames();
        names.insert(names.end(), own.begin(), own.end());
    }
    return sortedDistinct(std::move(names));
}

// The references of remote servers that carry no keyring secret: Codex
// has to find those in its own environment.
std::vector<std::string> externalEnvironmentSecretNames(const CanonicalWorkspaceService::ServerList& servers)
{
    std::vector<std::string> names;
    for (const auto& server : servers) {
        if (server.transport != "stdio" && server.effectiveSecretBindings().empty())
            names.insert(names.end(), server.secretReferences.begin(), server.secretReferences.end());
    }
    return sortedDistinct(std::move(names));
}

// Imported definitions replace the stored ones of the same merge key as a
// whole, keeping the stored id so that other clients' launcher entries for
// the server stay valid. Stored servers whose names share a key all stay;
// an import replaces the first of them.
CanonicalWorkspaceService::ServerList mergedImport(CanonicalWorkspaceService::ServerList servers,
                                                   const CanonicalWorkspaceService::ServerList& imported)
{
    std::map<std::string, std::size_t> indexByKey;
    for (std::size_t i = 0; i < servers.size(); ++i)
        indexByKey.emplace(CanonicalWorkspaceService::mergeKey(servers[i].name), i);
    for (auto server : imported) {
        const auto key = CanonicalWorkspaceService::mergeKey(server.name);
        if (const auto match = indexByKey.find(key); match != indexByKey.end()) {
            server.id = servers[match->second].id;
            servers[match->second] = std::move(server);
            continue;
        }
        indexByKey.emplace(key, servers.size());
        servers.push_back(std::move(server));
    }
    CanonicalWorkspaceService::sortByName(servers);
    return servers;
}

} // namespace

fs::path CanonicalWorkspaceService::codexConfigurationURL() const
{
    return Paths::codexConfiguration(home_);
}

CodexImportResult CanonicalWorkspaceService::importCodexConfiguration(const std::optional<fs::path>& source,
                                                                      const ExistingSecretLookup& existingSecret) const
{
    initialize();
    const auto file = source.value_or(codexConfigurationURL());
    const auto text = FileIO::readTextIfExists(file);
    if (!text)
        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::noCodexConfiguration);
    CodexTOML::parse(*text, describedFile(*this, file));
    auto parsed = parseCodexServers(*text, existingSecret);

    CodexImportResult result;
    {
        const auto lock = lockWorkspace();
        const auto stored = readServerFiles();
        auto resolution =
            MCPJSONServerCodec::resolveManagedLauncherServers(parsed.servers, codexClientName, stored.servers);
        saveServersLocked(mergedImport(stored.servers, resolution.servers), codexClientName, stored.files);
        result.importedServerCount = static_cast<std::int64_t>(resolution.servers.size());
        result.orphanedLauncherNames = std::move(resolution.orphanedLauncherNames);
    }
    result.summary = summary();
    result.secrets = std::move(parsed.secrets);
    return result;
}

CodexDeploymentPreview CanonicalWorkspaceService::previewCodexDeployment(const EntryCommands& commands,
                                                                         const std::optional<fs::path>& target,
                                                                         bool includeExistingClientServers) const
{
    initialize();
    // A preview only shows what is stored (apply checks the Codex file, not
    // servers/), so an unchanged folder's kept read serves it.
    const auto servers = snapshotServers();
    if (servers.empty())
        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::noCanonicalServers);
    auto deployed = RoutingModeStore(root_).deploymentServers(std::string(codexClientName), servers);

    const auto file = target.value_or(codexConfigurationURL());
    // Only a missing file reads as empty: one that cannot be read or is not
    // UTF-8 refuses the preview, so its settings are never replaced.
    const auto original = FileIO::readTextIfExists(file).value_or(std::string());
    const auto document = CodexTOML::parse(original, describedFile(*this, file));
    // The user's servers live in that table: one of another type is refused
    // rather than dropped from the live file.
    if (const auto* servers = document.get("mcp_servers"); servers && !servers->is_table())
        throw UserFacingError(describedFile(*this, file) +
                              " holds \"mcp_servers\" where a table belongs; Velmo left the file as it is.");

    const auto listed = CodexTOML::serverNames(document);
    if (includeExistingClientServers) {
        std::set<UUID> deployedIDs;
        for (const auto& server : deployed)
            deployedIDs.insert(server.id);
        // The router's table is only ever written by its routing mode.
        for (const auto& server : servers) {
            if (listed.contains(server.name) && !deployedIDs.contains(server.id) && !isRouterEntry(server.arguments))
                deployed.push_back(server);
        }
    }

    auto generated = generateCodexMCPConfiguration(deployed, commands);
    auto proposed = joinConfiguration(CodexTOML::preservedText(original, document), generated);
    // A proposal the very bytes of the file just parsed (a workspace already
    // deployed, previewed again) needs no second parse.
    if (proposed != original)
        CodexTOML::parse(proposed, "The proposed Codex configuration");

    CodexDeploymentPreview preview;
    preview.targetURL = file;
    preview.originalHash = hash(original);
    preview.originalManagedText = extractingMCPSections(original);
    preview.originalText = original;
    preview.proposedText = std::move(proposed);
    preview.proposedManagedText = std::move(generated);
    preview.serverCount = static_cast<std::int64_t>(deployed.size());
    preview.keychainSecretNames = keychainSecretNames(deployed);
    preview.externalEnvironmentSecretNames = externalEnvironmentSecretNames(deployed);
    return preview;
}

std::optional<fs::path> CanonicalWorkspaceService::applyCodexDeployment(const CodexDeploymentPreview& preview) const
{
    initialize();
    const auto current = FileIO::readIfExists(preview.targetURL);
    if (hash(current.value_or(std::string())) != preview.originalHash)
        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::configurationChanged);
    // Refused before the snapshot and the backup, so a refusal changes nothing.
    const auto target = OwnedFile::resolve(preview.targetURL, home_);
    OriginalConfiguration::capture(preview.targetURL, codexBackupsDirectory(), backupExtension);
    std::optional<fs::path> backup;
    if (current)
        backup = createBackup(*current);
    OwnedFile::write(target, preview.proposedText);
    return backup;
}

void CanonicalWorkspaceService::verifyCodexDeployment(const CodexDeploymentPreview& preview) const
{
    const auto written = FileIO::read(preview.targetURL);
    if (written != preview.proposedText || !FileIO::isValidUTF8(written))
        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::verificationFailed);
    const auto document = CodexTOML::parse(written, describedFile(*this, preview.targetURL));
    const auto listed = CodexTOML::serverNames(document);
    for (const auto& server : RoutingModeStore(root_).deploymentServers(std::string(codexClientName), loadServers())) {
        if (!listed.contains(server.name))
            throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::verificationFailed);
    }
}

std::optional<fs::path> CanonicalWorkspaceService::applyAndVerifyCodexDeployment(
    const CodexDeploymentPreview& preview) const
{
    const auto backup = applyCodexDeployment(preview);
    try {
        verifyCodexDeployment(preview);
    } catch (...) {
        if (backup) {
            try {
                restoreLatestCodexBackup(preview.targetURL);
            } catch (const std::exception&) {
                // The verification's sentence is what the user needs to see.
            }
        }
        throw;
    }
    return backup;
}

fs::path CanonicalWorkspaceService::restoreLatestCodexBackup(const std::optional<fs::path>& target) const
{
    initialize();
    const auto folder = codexBackupsDirectory();
    std::vector<fs::path> backups;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        std::error_code ignored;
        if (!path.filename().string().starts_with('.') && path.extension() == ".toml" && !it->is_directory(ignored))
            backups.push_back(path);
    }
    if (error)
        throw FileIO::operationError("list", folder, error);
    // Name order first, so that the choice among equal dates is the same on
    // every run.
    std::sort(backups.begin(), backups.end());
    const fs::path* latest = nullptr;
    auto latestDate = std::chrono::system_clock::time_point::min();
    for (const auto& backup : backups) {
        const auto date = modificationDate(backup);
        if (!latest || date > latestDate) {
            latest = &backup;
            latestDate = date;
        }
    }
    if (!latest)
        throw CanonicalWorkspaceError(CanonicalWorkspaceError::Case::noBackup);

    const auto file = target.value_or(codexConfigurationURL());
    const auto destination = OwnedFile::resolve(file, home_);
    const auto bytes = FileIO::read(*latest);
    // The file may hold changes made since the backup; they are kept beside
    // the backups before anything is replaced.
    if (const auto current = FileIO::readIfExists(file))
        BeforeRestoreCopy::keep(folder, *current);
    OwnedFile::write(destination, bytes);
    return *latest;
}

fs::path CanonicalWorkspaceService::unwireCodex(const std::optional<fs::path>& target) const
{
    std::set<std::string> managedNames;
    try {
        for (const auto& server : loadServers())
            managedNames.insert(server.name);
    } catch (const std::exception&) {
        managedNames.clear();
    }
    return OriginalConfiguration::restore(
        target.value_or(codexConfigurationURL()), codexBackupsDirectory(), home_,
        [this, &managedNames](const std::optional<std::string>& original, const std::string& current) {
            return codexEjectMerge(original, current, managedNames);
        });
}

fs::path CanonicalWorkspaceService::createBackup(std::string_view data) const
{
    FileIO::createDirectories(codexBackupsDirectory());
    // Two applies within one millisecond must not share a backup.
    const auto file = FileIO::unusedFileName(codexBackupsDirectory(),
                                             "config-" + Dates::localBackupStamp(std::chrono::system_clock::now()),
                                             std::string(backupExtension));
    writePrivateFile(file, data);
    // The same rotation as the client backups: the newest ten, never the
    // original or the copies restore and unwire keep (".snapshot").
    StoreBackup::prune(codexBackupsDirectory(), StoreBackup::visibleFilesWithExtension(std::string(backupExtension)));
    return file;
}

std::chrono::system_clock::time_point CanonicalWorkspaceService::modificationDate(const fs::path& file)
{
    std::error_code error;
    const auto date = fs::last_write_time(file, error);
    if (error)
        return std::chrono::system_clock::time_point::min();
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(date));
}

std::string CanonicalWorkspaceService::hash(std::string_view bytes)
{
    return Digest::sha256Hex(bytes);
}

} // namespace velmo
