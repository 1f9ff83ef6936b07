/*
 * Keeps the workspace on disk: one JSON file per server under servers/, with workspace.json as an
 * index of the last full save. Writers first create the folders, then take the workspace lock,
 * which undoes a change left unfinished, and only then read, edit and save. Saves and removals
 * pass the server files and the manifest through one WorkspaceFileChange that ends in commit.
 * Readers without the lock consult the undo record, so they see the files as they were before a
 * change under way. Reads can be reused through ServerFolderSnapshot, which is looked up by the
 * folder's stamp.
 */
#include "workspace/CanonicalWorkspaceService.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"
#include "workspace/RouterEntry.h"
#include "workspace/ServerFolderSnapshot.h"
#include "workspace/WorkspaceFileChange.h"
#include "workspace/WorkspaceUndoRecord.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view gitHubServerPackage = "@modelcontextprotocol/server-github";

// Looks at the last path component only, so a file inside a hidden folder does not count as hidden
// itself.
bool isHidden(const fs::path& path)
{
    return path.filename().string().starts_with('.');
}

// The visible entries of a folder in name order, so that everything that
// depends on the listing behaves the same on every run.
std::vector<fs::directory_entry> visibleEntries(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it(folder, error);
    // The error-code forms do not throw on a listing failure; they end the loop, and the partial
    // list is then discarded by the throw below. A partial list must not be returned, since a save
    // would take it for the whole folder.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        if (!isHidden(it->path()))
            entries.push_back(*it);
    }
    if (error)
        throw FileIO::operationError("list", folder, error);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// The extension is compared exactly, so a.JSON does not match .json, and a folder is rejected even
// when its name matches. A folder check that fails counts as "not a folder", which leaves the
// failure to the code that reads the entry.
bool hasExtension(const fs::directory_entry& entry, std::string_view extension)
{
    std::error_code ignored;
    return entry.path().extension() == extension && !entry.is_directory(ignored);
}

bool isServerFile(const fs::directory_entry& entry)
{
    return hasExtension(entry, ".json");
}

// An error counts only if there is no folder afterwards, because another process may have created
// it in the meantime.
void createFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error && !fs::is_directory(folder))
        throw FileIO::operationError("create the folder", folder, error);
}

// A missing file is a plain false. An error means that existence could not be determined, and it
// has to throw: taken as "missing", it would let createManifestIfMissing write a fresh manifest
// over an existing one.
bool fileExists(const fs::path& path)
{
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (error)
        throw FileIO::operationError("check", path, error);
    return exists;
}

// The path is tested as given, so a bare name such as npx is looked for in the current directory
// and not in PATH. The regular-file test is needed because access with X_OK also succeeds for
// folders that may be entered.
bool isExecutableFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool contains(const std::vector<std::string>& values, std::string_view value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string asciiUppercased(std::string text)
{
    // The parameter is unsigned char because toupper is undefined for negative values, and bytes
    // of non-ASCII text are negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The two words may stand in either order and in any letter case, so github_token and
// TOKEN_FOR_GITHUB both match.
bool namesGitHubToken(const std::string& text)
{
    const auto upper = asciiUppercased(text);
    return upper.find("GITHUB") != std::string::npos && upper.find("TOKEN") != std::string::npos;
}

// Bindings are tried before bare references. A binding's two names are tested as one text, so the
// keychain name "github" with the environment name "API_TOKEN" matches although neither holds both
// words; the result is then "github", the keychain name.
std::optional<std::string> gitHubTokenName(const CanonicalMCPServer& server)
{
    for (const auto& binding : server.effectiveSecretBindings()) {
        if (namesGitHubToken(binding.keychainName + " " + binding.environmentName))
            return binding.keychainName;
    }
    for (const auto& reference : server.secretReferences) {
        if (namesGitHubToken(reference))
            return reference;
    }
    return std::nullopt;
}

// Only the last component of the command counts, so /usr/local/bin/npx passes. The package must be
// an argument of its own and equal in full: one with a version suffix does not match.
bool isLegacyGitHubServer(const CanonicalMCPServer& server)
{
    return fs::path(server.command).filename() == "npx" &&
           contains(server.arguments, gitHubServerPackage);
}

// The comparison is strict, as sorting requires: names that compare equal are not before one
// another, and the stable sorts that use this keep such names in their earlier order.
bool nameBefore(std::string_view a, std::string_view b)
{
    return Text::localizedCaseInsensitiveCompare(a, b) < 0;
}

// One file stem per definition. Names that map to one stem (a.b, a-b)
// would share a file, so all but one get "<stem>-2", "-3", ..., never a
// stem that another name of this save maps to. The name equal to the stem
// keeps it, the others follow in code-point order of their names, so a
// server keeps its file whatever the order of the list being saved.
std::vector<std::string> distinctFileStems(const CanonicalWorkspaceService::ServerList& servers)
{
    // Computed once and kept, because safeFileName returns a new UUID at each call for an empty
    // name, while the ranking and the suffix loop must see the same stem.
    std::vector<std::string> ownStems;
    ownStems.reserve(servers.size());
    for (const auto& server : servers)
        ownStems.push_back(CanonicalWorkspaceService::safeFileName(server.name));
    const std::set<std::string> takenByOwnName(ownStems.begin(), ownStems.end());

    std::vector<std::size_t> order(servers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Groups by stem; within a group false sorts before true, which puts the name equal to its
    // stem first, and the id decides between equal names. The tuple holds references, so neither
    // ownStems nor servers may change during the sort.
    const auto rank = [&](std::size_t i) {
        return std::tuple<const std::string&, bool, const std::string&, const UUID&>(
            ownStems[i], servers[i].name != ownStems[i], servers[i].name, servers[i].id);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });

    std::vector<std::string> stems(servers.size());
    std::set<std::string> assigned;
    for (const auto i : order) {
        auto stem = ownStems[i];
        // With the names a.b, a-b and a-b-2, the name a-b comes first and keeps its stem. For a.b
        // the stem a-b is assigned and a-b-2 belongs to another name, so it gets a-b-3. The name
        // a-b-2 then still finds its own stem free.
        for (int suffix = 2;
             assigned.contains(stem) || (stem != ownStems[i] && takenByOwnName.contains(stem)); ++suffix)
            stem = ownStems[i] + "-" + std::to_string(suffix);
        assigned.insert(stem);
        // Stored at the input position, not the sorted one, since saveServersLocked pairs stems[i]
        // with servers[i].
        stems[i] = std::move(stem);
    }
    return stems;
}

void writePrivateFile(const fs::path& path, std::string_view bytes)
{
    FileIO::writeAtomically(path, bytes, 0600);
    CanonicalWorkspaceService::setPrivatePermissions(path);
}

std::string serverFileDescription(const fs::path& file)
{
    return "The server file servers/" + file.filename().string();
}

std::optional<CanonicalMCPServer> readServerFileIfPresent(const fs::path& file)
{
    const auto text = FileIO::readTextIfExists(file);
    if (!text)
        return std::nullopt;
    return CanonicalMCPServer::fromFileText(*text, serverFileDescription(file));
}

// The server file as it was before the unfinished change, when one is
// under way and touches it; as it is otherwise.
std::optional<CanonicalMCPServer> readServerFileBefore(const fs::path& file,
                                                       const std::optional<WorkspaceUndoRecord>& unfinished)
{
    // Three outcomes follow: a file the record does not mention is read from disk, a record
    // without bytes means the file did not exist before the change, and recorded bytes are decoded
    // in place of what the disk holds now.
    const auto* earlier = unfinished ? unfinished->find(file) : nullptr;
    if (!earlier)
        return readServerFileIfPresent(file);
    if (!earlier->bytes)
        return std::nullopt;
    // The recorded bytes are raw, so they are checked as UTF-8 before they are decoded as text.
    if (!FileIO::isValidUTF8(*earlier->bytes))
        throw FileIO::notUTF8Text(file);
    return CanonicalMCPServer::fromFileText(*earlier->bytes, serverFileDescription(file));
}

bool isServerFileName(const fs::path& name)
{
    return !isHidden(name) && name.extension() == ".json";
}

// The server files as the folder listed them before the unfinished change:
// without those it created, with those it removed; in name order.
std::vector<std::string> namesBefore(std::vector<std::string> names, const WorkspaceUndoRecord& unfinished)
{
    // With a.json and b.json listed, and a record that holds b.json without bytes and c.json with
    // bytes, the result is a.json and c.json.
    for (const auto& earlier : unfinished.files()) {
        const fs::path file(earlier.file);
        // The record can also hold the manifest, which lies outside servers/ and is not a server
        // file.
        if (file.parent_path() != "servers" || !isServerFileName(file))
            continue;
        const auto name = file.filename().string();
        // Erasing first keeps a file that existed both before and now from appearing twice once it
        // is pushed back.
        std::erase(names, name);
        if (earlier.bytes)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The name stored in a server file, or none when the file is missing or
// cannot be read as a definition.
std::optional<std::string> storedServerName(const fs::path& file)
{
    // Without the catch, one damaged file would stop locateServerFile from finding a server that
    // is kept in another file.
    try {
        if (auto server = readServerFileIfPresent(file))
            return std::move(server->name);
    } catch (const UserFacingError&) {
    }
    return std::nullopt;
}

} // namespace

// home_ is set before root_ is worked out, because the default root is derived from it; an
// explicit root is taken as given.
CanonicalWorkspaceService::CanonicalWorkspaceService(std::optional<fs::path> rootURL,
                                                     std::optional<fs::path> homeDirectory)
    : home_(homeDirectory ? std::move(*homeDirectory) : Paths::homeDirectory())
{
    root_ = rootURL ? std::move(*rootURL) : Paths::workspaceRoot(home_);
}

fs::path CanonicalWorkspaceService::serversDirectory() const { return root_ / "servers"; }
fs::path CanonicalWorkspaceService::skillsDirectory() const { return root_ / "skills"; }
fs::path CanonicalWorkspaceService::codexBackupsDirectory() const { return root_ / "backups" / "codex"; }
fs::path CanonicalWorkspaceService::manifestURL() const { return root_ / "workspace.json"; }

// The lock is taken before the undo, so two processes cannot undo the same record at once. If the
// undo throws, the constructor fails and lock_ is destroyed with it, so no caller goes on to work
// with a half-changed folder.
CanonicalWorkspaceService::WorkspaceLock::WorkspaceLock(const CanonicalWorkspaceService& workspace)
    : lock_(workspace.manifestURL())
{
    workspace.undoUnfinishedChange();
}

void CanonicalWorkspaceService::undoUnfinishedChange() const
{
    // Under the lock no writer is at work: a record left is a dead one's.
    const auto unfinished = WorkspaceUndoRecord::read(root_);
    if (!unfinished)
        return;
    // The kept read goes before the files change back, so that it cannot outlast the contents it
    // was made from.
    ServerFolderSnapshot::drop(serversDirectory());
    unfinished->undo();
}

// The lock lasts only for this call, which is why summary can take it again afterwards.
void CanonicalWorkspaceService::initialize() const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    createManifestIfMissing();
}

// These folders lie below root_, so creating them creates root_ as well. Callers do this before
// they take the lock, which is tied to a path inside root_.
void CanonicalWorkspaceService::initializeDirectoriesOnly() const
{
    createFolder(serversDirectory());
    createFolder(skillsDirectory());
    createFolder(codexBackupsDirectory());
}

// The caller must hold the workspace lock: the check and the write are two steps, and another
// process could otherwise create the manifest between them, only to have it overwritten.
void CanonicalWorkspaceService::createManifestIfMissing() const
{
    if (fileExists(manifestURL()))
        return;
    // The stamp covers the manifest path as well as the folder, so this write can change it. The
    // stamps from before and after are both handed over to mark the change as this service's own.
    const auto before = serversFolderStamp();
    writeManifest(CanonicalWorkspaceManifest{});
    ServerFolderSnapshot::noteOwnWrite(serversDirectory(), before, serversFolderStamp());
}

std::optional<CanonicalWorkspaceManifest> CanonicalWorkspaceService::readManifestIfDecodable() const
{
    // A manifest that cannot be read at all refuses the operation; one that
    // reads but does not decode is replaced, as it only indexes the files.
    const auto text = FileIO::readTextIfExists(manifestURL());
    if (!text)
        return std::nullopt;
    try {
        return CanonicalWorkspaceManifest::fromFileText(*text);
    } catch (const UserFacingError&) {
        return std::nullopt;
    }
}

CanonicalWorkspaceService::StoredServers CanonicalWorkspaceService::readServerFiles() const
{
    auto stored = readUnorderedServerFiles();
    // Sorting by server name comes last, because the choice between duplicates relies on the order
    // of the file names.
    sortByName(stored.servers);
    return stored;
}

CanonicalWorkspaceService::StoredServers CanonicalWorkspaceService::readUnorderedServerFiles() const
{
    initializeDirectoriesOnly();
    std::vector<std::string> names;
    for (const auto& entry : visibleEntries(serversDirectory())) {
        if (isServerFile(entry))
            names.push_back(entry.path().filename().string());
    }
    return readServerFilesNamed(std::move(names));
}

CanonicalWorkspaceService::StoredServers CanonicalWorkspaceService::readServerFilesNamed(
    std::vector<std::string> names) const
{
    const auto folder = serversDirectory();
    // A change under way, or left by a writer that died, may have changed
    // some files and not others: what they held before it counts.
    const auto unfinished = WorkspaceUndoRecord::read(root_);
    if (unfinished)
        names = namesBefore(std::move(names), *unfinished);
    StoredServers stored;
    std::vector<std::string> fileOfServer;
    stored.servers.reserve(names.size());
    for (auto& name : names) {
        // A file removed by a save running in another process since the
        // listing is simply no longer part of the workspace.
        auto server = readServerFileBefore(folder / name, unfinished);
        if (!server)
            continue;
        server->sourceClients = normalizedClientNames(std::move(server->sourceClients));
        stored.servers.push_back(std::move(*server));
        // The files of duplicates that are set aside below stay in this set. Callers pass it to
        // saveServersLocked as the files it may replace, and that is how the next save removes the
        // extra copies.
        stored.files.insert(name);
        // Runs parallel to stored.servers, so entry i names the file of server i. A skipped file
        // must therefore add to neither list.
        fileOfServer.push_back(std::move(name));
    }
    setAsideDuplicates(stored, fileOfServer, unfinished);
    return stored;
}

std::set<std::string> CanonicalWorkspaceService::lastSavedServerFiles(
    const std::optional<WorkspaceUndoRecord>& unfinished) const
{
    // Only chooses between copies: a manifest that cannot be read names no
    // file, and the load goes on by file name.
    try {
        // A record of the manifest counts even when it has no bytes: there was no manifest before
        // the change, so the one now on disk must not be consulted.
        const auto* earlier = unfinished ? unfinished->find(manifestURL()) : nullptr;
        const auto text = earlier ? earlier->bytes : FileIO::readTextIfExists(manifestURL());
        if (!text)
            return {};
        const auto files = CanonicalWorkspaceManifest::fromFileText(*text).serverFiles;
        return {files.begin(), files.end()};
    } catch (const UserFacingError&) {
        return {};
    }
}

// Keeps one server for each id and reports the other copies. If a.json and b.json hold the same id
// and the manifest lists only b.json, then b.json is kept and a.json set aside. If the manifest
// lists neither or both, the first in reading order, a.json, is kept.
void CanonicalWorkspaceService::setAsideDuplicates(StoredServers& stored, const std::vector<std::string>& fileOfServer,
                                                   const std::optional<WorkspaceUndoRecord>& unfinished) const
{
    std::map<UUID, std::vector<std::size_t>> positionsByID;
    for (std::size_t i = 0; i < stored.servers.size(); ++i)
        positionsByID[stored.servers[i].id].push_back(i);
    // As many ids as servers means that no id occurs twice, so the manifest need not be read.
    if (positionsByID.size() == stored.servers.size())
        return;
    const auto lastSaved = lastSavedServerFiles(unfinished);
    std::set<std::size_t> setAside;
    for (const auto& [id, positions] : positionsByID) {
        if (positions.size() < 2)
            continue;
        const auto saved = std::find_if(positions.begin(), positions.end(),
                                        [&](std::size_t i) { return lastSaved.contains(fileOfServer[i]); });
        const auto kept = saved == positions.end() ? positions.front() : *saved;
        for (const auto i : positions) {
            if (i == kept)
                continue;
            // This copies the kept server's name, so it has to happen before the servers are moved
            // into the new list below.
            stored.duplicates.push_back({id, stored.servers[kept].name, fileOfServer[kept], fileOfServer[i]});
            setAside.insert(i);
        }
    }
    std::sort(stored.duplicates.begin(), stored.duplicates.end(),
              [](const auto& a, const auto& b) { return a.setAsideFile < b.setAsideFile; });
    ServerList kept;
    kept.reserve(stored.servers.size() - setAside.size());
    for (std::size_t i = 0; i < stored.servers.size(); ++i) {
        if (!setAside.contains(i))
            kept.push_back(std::move(stored.servers[i]));
    }
    stored.servers = std::move(kept);
}

// Reads the very files the stamp names, so that the result belongs to that stamp. It relies on the
// stamp putting its server files first: with five entries and serverFiles at 3, the first three
// are read. An empty stamp, or a server entry that is not a regular file, falls back to listing
// the folder.
CanonicalWorkspaceService::StoredServers CanonicalWorkspaceService::readStampedServerFiles(
    const ServerFolderSnapshot::Stamp& stamp) const
{
    const auto listed = std::span(stamp.entries).first(stamp.serverFiles);
    if (stamp.entries.empty() ||
        !std::all_of(listed.begin(), listed.end(), [](const auto& entry) { return entry.regular; }))
        return readServerFiles();
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const auto& entry : listed)
        names.push_back(entry.name);
    auto stored = readServerFilesNamed(std::move(names));
    sortByName(stored.servers);
    return stored;
}

CanonicalWorkspaceService::ServerList CanonicalWorkspaceService::loadServers() const
{
    return readServerFiles().servers;
}

std::optional<CanonicalMCPServer> CanonicalWorkspaceService::loadServer(const UUID& id) const
{
    // Every file is decoded, as loadServers() decodes them: one damaged file
    // fails every reader alike, and a server kept in two files is the same
    // one for every reader.
    auto servers = readUnorderedServerFiles().servers;
    const auto found = std::find_if(servers.begin(), servers.end(), [&](const auto& server) { return server.id == id; });
    if (found == servers.end())
        return std::nullopt;
    return std::move(*found);
}

// Tries the cheapest source first: the shared look if there is one, then a kept read that matches
// the present stamp, and last a fresh look, which takes the lock.
CanonicalWorkspaceService::ServerList CanonicalWorkspaceService::snapshotServers() const
{
    if (folderLook_)
        return sharedLook()->servers;
    initializeDirectoriesOnly();
    if (auto kept = ServerFolderSnapshot::find(serversDirectory(), serversFolderStamp()))
        return std::move(*kept);
    return lookAtServersFolder().servers;
}

std::shared_ptr<const CanonicalWorkspaceService::ServerList> CanonicalWorkspaceService::sharedSnapshotServers() const
{
    if (!folderLook_)
        return std::make_shared<const ServerList>(snapshotServers());
    auto look = sharedLook();
    // This shared pointer points at the list inside the look but shares ownership of the whole
    // look, so the list stays alive without being copied.
    return {look, &look->servers};
}

// With a shared look, the stamp comes from that look and so belongs to the servers handed out with
// it; otherwise it is taken anew at each call.
ServerFolderSnapshot::Stamp CanonicalWorkspaceService::snapshotStamp() const
{
    return folderLook_ ? sharedLook()->stamp : serversFolderStamp();
}

// folderLook_ is dereferenced unchecked, so callers must test it first.
std::shared_ptr<const ServerFolderLook::Look> CanonicalWorkspaceService::sharedLook() const
{
    return folderLook_->look([this] { return lookAtServersFolder(); });
}

ServerFolderLook::Look CanonicalWorkspaceService::lookAtServersFolder() const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    // Taken under the lock, where no save can run between the look and the
    // read, so the kept read is the folder the stamp describes.
    auto stamp = serversFolderStamp();
    // Searched again although snapshotServers has just missed: another caller may have kept a read
    // while this one waited for the lock, and a hit spares decoding the files.
    if (auto kept = ServerFolderSnapshot::find(serversDirectory(), stamp))
        return {std::move(stamp), std::move(*kept), {}};
    auto stored = readStampedServerFiles(stamp);
    // A kept read carries no duplicates: such a folder is read again until
    // a save has removed them, so that every look can tell of them.
    if (stored.duplicates.empty())
        ServerFolderSnapshot::keep(serversDirectory(), stamp, stored.servers);
    return {std::move(stamp), std::move(stored.servers), std::move(stored.duplicates)};
}

ServerFolderSnapshot::Stamp CanonicalWorkspaceService::serversFolderStamp() const
{
    return ServerFolderSnapshot::stamp(serversDirectory(), manifestURL());
}

// The list is not merged with what is on disk, so a server missing from it loses its file. Callers
// that mean to edit the stored list use updateServers, which reads and saves under one lock.
void CanonicalWorkspaceService::saveServers(const ServerList& servers, std::string_view importedClient) const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    // The whole list replaces the folder: every server file there now is
    // one this save may remove.
    std::set<std::string> present;
    for (const auto& entry : visibleEntries(serversDirectory())) {
        if (isServerFile(entry))
            present.insert(entry.path().filename().string());
    }
    saveServersLocked(servers, importedClient, present);
}

void CanonicalWorkspaceService::saveServersLocked(const ServerList& servers, std::string_view importedClient,
                                                  const std::set<std::string>& replacedFiles) const
{
    initializeDirectoriesOnly();
    const auto before = serversFolderStamp();
    // Dropped before the first write, so that no kept read survives if the save fails halfway.
    ServerFolderSnapshot::drop(serversDirectory());
    const auto stems = distinctFileStems(servers);
    // The server files and the manifest change together or not at all.
    WorkspaceFileChange change(root_);
    std::set<std::string> writtenFiles;
    std::vector<std::string> texts;
    // Room for all the texts up front keeps the vector from reallocating in the loop, so
    // references to its strings stay valid until change.write has used them.
    texts.reserve(servers.size());
    std::vector<FileIO::FileBytes> files;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        auto server = servers[i];
        server.sourceClients = normalizedClientNames(std::move(server.sourceClients));
        const auto fileName = stems[i] + ".json";
        texts.push_back(server.fileText());
        files.push_back({serversDirectory() / fileName, texts.back()});
        writtenFiles.insert(fileName);
    }
    change.write(files);

    // The stored manifest is the starting point so that the clients of earlier imports are kept; a
    // missing or undecodable one starts from the defaults.
    auto manifest = readManifestIfDecodable().value_or(CanonicalWorkspaceManifest{});
    // A manifest stored without a version reads as 0 and is raised to 1, while a higher version
    // such as 3 is kept.
    manifest.schemaVersion = std::max<std::int64_t>(manifest.schemaVersion, 1);
    manifest.updatedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
    manifest.importedClients = normalizedClientNames(std::move(manifest.importedClients));
    manifest.serverFiles.assign(writtenFiles.begin(), writtenFiles.end());
    // An empty client adds nothing, which is how saveServersIfChanged saves without recording an
    // import.
    const auto client = normalizedClientName(importedClient);
    if (!client.empty() && !contains(manifest.importedClients, client))
        manifest.importedClients = normalizedClientNames(
            [&] { auto names = manifest.importedClients; names.push_back(client); return names; }());
    change.write(manifestURL(), manifest.fileText());

    // Only a file that held a server this change read and did not write
    // back (removed, renamed into another file, or a second copy of one)
    // goes: a file another writer put there is never this save's to delete.
    std::vector<fs::path> staleFiles;
    for (const auto& fileName : replacedFiles) {
        if (!writtenFiles.contains(fileName))
            staleFiles.push_back(serversDirectory() / fileName);
    }
    change.remove(staleFiles);
    // Until this point a reader finds the old contents through the undo record, and the next
    // holder of the lock would undo the change. The closing stamp must therefore be taken after
    // it.
    change.commit();
    ServerFolderSnapshot::noteOwnWrite(serversDirectory(), before, serversFolderStamp());
}

// Reading, changing and saving happen under one lock, so no other save can fall between them and
// be lost. Only the server list is moved into the callback; stored.files stays intact for the
// save.
void CanonicalWorkspaceService::updateServers(const std::function<ServerList(ServerList)>& change,
                                              std::string_view importedClient) const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    auto stored = readServerFiles();
    saveServersLocked(change(std::move(stored.servers)), importedClient, stored.files);
}

// The callback's result alone decides whether anything is written: if it returns false, edits it
// made to the list are discarded.
bool CanonicalWorkspaceService::saveServersIfChanged(const std::function<bool(ServerList&)>& change) const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    auto stored = readServerFiles();
    if (!change(stored.servers))
        return false;
    saveServersLocked(stored.servers, {}, stored.files);
    return true;
}

// Matches by id and not by name, so a renamed server replaces its old entry. If the new name gives
// another stem, the old file is among the files just read and the save removes it.
void CanonicalWorkspaceService::saveServer(const CanonicalMCPServer& server) const
{
    updateServers([&server](ServerList servers) {
        const auto stored = std::find_if(servers.begin(), servers.end(),
                                         [&server](const auto& candidate) { return candidate.id == server.id; });
        if (stored == servers.end())
            servers.push_back(server);
        else
            *stored = server;
        sortByName(servers);
        return servers;
    });
}

std::optional<fs::path> CanonicalWorkspaceService::locateServerFile(std::string_view name) const
{
    // The file named after the server, unless it holds another server whose
    // name maps to the same stem; then the one that holds this name.
    const auto ownFile = serversDirectory() / (safeFileName(name) + ".json");
    if (fileExists(ownFile)) {
        const auto storedName = storedServerName(ownFile);
        // A file that cannot be read as a definition is still returned, so a damaged server can be
        // removed by name. If a-b.json holds the server a-b, a search for a.b does not stop here
        // but goes on to find, say, a-b-2.json.
        if (!storedName || *storedName == name)
            return ownFile;
    }
    for (const auto& entry : visibleEntries(serversDirectory())) {
        // A file that yields no name compares unequal to the name searched for, so damaged files
        // are passed over here.
        if (isServerFile(entry) && entry.path() != ownFile && storedServerName(entry.path()) == name)
            return entry.path();
    }
    return std::nullopt;
}

void CanonicalWorkspaceService::removeServer(std::string_view named) const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    const auto before = serversFolderStamp();
    // Read before anything is deleted, so that an unreadable manifest
    // refuses the removal instead of leaving it half done.
    const auto manifestText = FileIO::readTextIfExists(manifestURL());
    const auto file = locateServerFile(named);
    ServerFolderSnapshot::drop(serversDirectory());
    // The server file goes only if the manifest follows.
    WorkspaceFileChange change(root_);
    if (file)
        change.remove({*file});
    std::optional<CanonicalWorkspaceManifest> manifest;
    // The text has been read but may still not decode. The manifest then stays as it is and the
    // server file is removed without it; a missing manifest is not created here either.
    try {
        if (manifestText)
            manifest = CanonicalWorkspaceManifest::fromFileText(*manifestText);
    } catch (const UserFacingError&) {
    }
    if (manifest) {
        const auto fileName = file ? file->filename().string() : safeFileName(named) + ".json";
        manifest->schemaVersion = std::max<std::int64_t>(manifest->schemaVersion, 1);
        std::erase(manifest->serverFiles, fileName);
        manifest->updatedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
        change.write(manifestURL(), manifest->fileText());
    }
    change.commit();
    ServerFolderSnapshot::noteOwnWrite(serversDirectory(), before, serversFolderStamp());
}

// initialize comes first because the plain read of the manifest needs one to exist. A manifest
// that does not decode makes this call throw, whereas a save replaces it.
CanonicalWorkspaceSummary CanonicalWorkspaceService::summary() const
{
    initialize();
    const auto look = folderLook_ ? sharedLook() : std::make_shared<const ServerFolderLook::Look>(lookAtServersFolder());
    const auto manifest = CanonicalWorkspaceManifest::fromFileText(FileIO::read(manifestURL()));
    std::int64_t backupCount = 0;
    for (const auto& entry : visibleEntries(codexBackupsDirectory())) {
        if (entry.path().extension() == ".toml")
            ++backupCount;
    }
    return CanonicalWorkspaceSummary{
        displayPath(root_),
        static_cast<std::int64_t>(look->servers.size()),
        canonicalSkillCount(),
        backupCount,
        normalizedClientNames(manifest.importedClients),
        manifest.updatedAt,
        look->duplicates,
    };
}

// Each import ends in one of three ways: a new key adds the server, an equivalent definition adds
// its clients and secret references to the stored one, and a differing definition is returned as a
// conflict. The lock is held from the read to the save, so the positions and comparisons stay
// valid.
std::vector<ConfigurationConflict> CanonicalWorkspaceService::mergeImportedServers(
    const ServerList& imported, std::string_view importedClient) const
{
    initializeDirectoriesOnly();
    const auto lock = lockWorkspace();
    createManifestIfMissing();
    const auto client = normalizedClientName(importedClient);
    const auto withClient = [&client](std::vector<std::string> names) {
        if (!client.empty())
            names.push_back(client);
        return normalizedClientNames(std::move(names));
    };

    auto stored = readServerFiles();
    auto& servers = stored.servers;
    // Stored names that share a key (my_server and my-server) both stay;
    // imports are matched against the first of them in load order.
    std::map<std::string, std::size_t> indexByKey;
    for (std::size_t i = 0; i < servers.size(); ++i)
        indexByKey.emplace(mergeKey(servers[i].name), i);

    std::vector<ConfigurationConflict> conflicts;
    for (auto incoming : imported) {
        incoming.sourceClients = normalizedClientNames(std::move(incoming.sourceClients));
        const auto key = mergeKey(incoming.name);
        const auto match = indexByKey.find(key);
        if (match == indexByKey.end()) {
            incoming.sourceClients = withClient(std::move(incoming.sourceClients));
            // The size before the push is the new server's position. Positions are stored because
            // push_back may reallocate and would invalidate pointers. Registering the key makes a
            // later import in the same call match this server instead of adding a second one.
            indexByKey.emplace(key, servers.size());
            servers.push_back(std::move(incoming));
            continue;
        }
        auto& stored = servers[match->second];
        // The conflict carries copies of both definitions. The stored one stays as it was and does
        // not gain the client either.
        if (!equivalentConfiguration(stored, incoming)) {
            conflicts.push_back({incoming.name, stored.sourceClients, client, stored, incoming});
            continue;
        }
        auto clients = stored.sourceClients;
        clients.insert(clients.end(), incoming.sourceClients.begin(), incoming.sourceClients.end());
        stored.sourceClients = withClient(std::move(clients));
        // The set merges both lists without repeats and leaves them sorted, so importing the same
        // server again changes nothing here.
        std::set<std::string> references(stored.secretReferences.begin(), stored.secretReferences.end());
        references.insert(incoming.secretReferences.begin(), incoming.secretReferences.end());
        stored.secretReferences.assign(references.begin(), references.end());
    }

    // Sorting has to wait until the loop is done, because indexByKey holds positions in the
    // unsorted list.
    sortByName(servers);
    // The save runs even when each import was a conflict, and it still records the client in the
    // manifest.
    saveServersLocked(servers, client, stored.files);
    std::stable_sort(conflicts.begin(), conflicts.end(),
                     [](const auto& a, const auto& b) { return nameBefore(a.serverName, b.serverName); });
    return conflicts;
}

// Name, id, source clients and secret references are not compared, so the same setup from two
// clients counts as equal. The order of arguments matters; the order of forwarded variables and
// repeats among them do not.
bool CanonicalWorkspaceService::equivalentConfiguration(const CanonicalMCPServer& a,
                                                        const CanonicalMCPServer& b)
{
    const auto asSet = [](const std::vector<std::string>& names) {
        return std::set<std::string>(names.begin(), names.end());
    };
    return a.transport == b.transport && a.command == b.command && a.arguments == b.arguments &&
           a.url == b.url && a.workingDirectory == b.workingDirectory && a.enabled == b.enabled &&
           a.environment == b.environment &&
           asSet(a.forwardedEnvironmentVariables) == asSet(b.forwardedEnvironmentVariables) &&
           a.bearerTokenEnvironmentVariable == b.bearerTokenEnvironmentVariable &&
           a.headers == b.headers;
}

// Keeps letters, marks, numbers, '-' and '_' in any script and turns each other character into one
// '-', so "a/b.c" becomes "a-b-c". As '.' and '/' are replaced, the stem is a single path
// component and never a hidden name. Different names can share a stem, which distinctFileStems
// resolves. An empty name gets a new UUID at each call.
std::string CanonicalWorkspaceService::safeFileName(std::string_view name)
{
    std::string stem;
    stem.reserve(name.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t offset = 0; offset < length;) {
        const auto start = offset;
        UChar32 scalar;
        // Moves offset past one character, or past an ill-formed sequence, for which scalar is
        // negative. The bytes from start to offset are what gets copied, so kept characters stay
        // exactly as they were written.
        U8_NEXT(bytes, offset, length, scalar);
        // An ill-formed byte sequence is not a letter either.
        const bool kept = scalar >= 0 && (Text::isLetterMarkOrNumber(static_cast<char32_t>(scalar)) ||
                                          scalar == '-' || scalar == '_');
        if (kept)
            stem.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        else
            stem.push_back('-');
    }
    return stem.empty() ? UUID::generate().text() : stem;
}

// With the home /home/ann/, the trailing slash is dropped first, and /home/ann/x then becomes ~/x,
// because the cut at the home's length leaves the slash in place. If the home is the root folder,
// longer paths are not shortened, as each absolute path would match.
std::string CanonicalWorkspaceService::displayPath(const fs::path& folder) const
{
    const auto path = folder.string();
    auto home = home_.string();
    while (home.size() > 1 && home.ends_with('/'))
        home.pop_back();
    // Only whole components count: /home/ann is not the home of /home/anna.
    if (path == home)
        return "~";
    if (home != "/" && path.starts_with(home + "/"))
        return "~" + path.substr(home.size());
    return path;
}

// An entry counts when it is a folder with a SKILL.md inside. An entry whose checks fail is left
// out instead of failing the count, while a skills folder that cannot be listed still throws.
std::int64_t CanonicalWorkspaceService::canonicalSkillCount() const
{
    if (!fileExists(skillsDirectory()))
        return 0;
    std::int64_t count = 0;
    for (const auto& entry : visibleEntries(skillsDirectory())) {
        std::error_code error;
        if (entry.is_directory(error) && !error && fs::exists(entry.path() / "SKILL.md", error) && !error)
            ++count;
    }
    return count;
}

// Needs no WorkspaceFileChange, since it replaces a single file and no other has to change with
// it.
void CanonicalWorkspaceService::writeManifest(const CanonicalWorkspaceManifest& manifest) const
{
    writePrivateFile(manifestURL(), manifest.fileText());
}

void CanonicalWorkspaceService::setPrivatePermissions(const fs::path& file)
{
    std::error_code error;
    // Replacing the mode, instead of adding to it, also takes away permissions that group and
    // others had.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    if (error)
        throw FileIO::operationError("set permissions on", file, error);
}

namespace {

// Points router entries whose command no longer runs at the executable;
// whether one changed. The executable must be one.
bool healRouterEntries(CanonicalWorkspaceService::ServerList& servers, const std::string& executablePath)
{
    bool repaired = false;
    for (auto& server : servers) {
        // Left alone are servers that are not router entries, entries that already name this
        // executable, and entries whose command can still be run.
        if (!isRouterEntry(server.arguments) || server.command == executablePath ||
            isExecutableFile(server.command))
            continue;
        server.command = executablePath;
        repaired = true;
    }
    return repaired;
}

// Turns local npx GitHub servers into the hosted endpoint; their ids.
std::vector<UUID> migrateGitHubServers(CanonicalWorkspaceService::ServerList& servers)
{
    std::vector<UUID> migrated;
    for (auto& server : servers) {
        if (!isLegacyGitHubServer(server))
            continue;
        // The result is assigned even when no token name is found, so a server without one ends up
        // with no bearer token variable.
        server.bearerTokenEnvironmentVariable = gitHubTokenName(server);
        server.transport = "streamable-http";
        // Clearing the command and the arguments also makes isLegacyGitHubServer false from now
        // on, so a second run changes nothing.
        server.command.clear();
        server.arguments.clear();
        server.url = std::string(CanonicalWorkspaceService::hostedGitHubEndpoint);
        server.workingDirectory.clear();
        migrated.push_back(server.id);
    }
    return migrated;
}

// A path that cannot be run becomes none and healing is skipped; otherwise one broken command
// would be replaced by another.
std::optional<std::string> usableExecutable(const std::optional<std::string>& executablePath)
{
    if (!executablePath || !isExecutableFile(*executablePath))
        return std::nullopt;
    return executablePath;
}

} // namespace

bool CanonicalWorkspaceService::healRouterExecutablePath(const std::optional<std::string>& executablePath) const
{
    const auto executable = usableExecutable(executablePath);
    if (!executable)
        return false;
    return saveServersIfChanged([&executable](ServerList& servers) { return healRouterEntries(servers, *executable); });
}

std::vector<UUID> CanonicalWorkspaceService::migrateLegacyGitHubServers() const
{
    std::vector<UUID> migrated;
    // The ids serve as the change flag too: with none migrated, the callback returns false and
    // nothing is written.
    saveServersIfChanged([&migrated](ServerList& servers) {
        migrated = migrateGitHubServers(servers);
        return !migrated.empty();
    });
    return migrated;
}

// Runs the repairs first on a snapshot, as a trial that usually spares the lock and the save. Only
// if the trial changes something are they run again on the stored list. The ids returned come from
// that second run, so a server that another process migrated in between is not reported.
CanonicalWorkspaceService::RepairedServers CanonicalWorkspaceService::loadRepairingServers(
    const std::optional<std::string>& executablePath) const
{
    const auto executable = usableExecutable(executablePath);
    const auto repair = [&executable](ServerList& servers) {
        // The repairs are separate statements because a short-circuit between them would skip the
        // migration whenever a router entry was healed.
        const bool healed = executable && healRouterEntries(servers, *executable);
        auto migrated = migrateGitHubServers(servers);
        // Braced initialisers are evaluated from left to right, so the list is tested for being
        // empty before it is moved from.
        return std::pair{healed || !migrated.empty(), std::move(migrated)};
    };
    // A repair that finds nothing to do leaves the list as it was read.
    auto stored = snapshotServers();
    if (!repair(stored).first)
        return {std::move(stored), {}};
    // Repaired on a fresh read under the lock, as each repair alone would be.
    try {
        RepairedServers result;
        saveServersIfChanged([&](ServerList& servers) {
            auto [changed, migrated] = repair(servers);
            // Copied before the result is known: if the fresh read needs no repair, nothing is
            // saved, yet the caller still gets the current list.
            result.servers = servers;
            result.migratedIDs = std::move(migrated);
            return changed;
        });
        return result;
    } catch (const std::exception&) {
        // After a failure the caller gets the stored list without repairs and with no ids, so no
        // migration is reported that did not reach the disk. If this load fails as well, its
        // exception reaches the caller.
        return {loadServers(), {}};
    }
}

// One client name is mapped to another and the rest pass unchanged. The mapped name is not mapped
// again, so normalising twice is harmless.
std::string CanonicalWorkspaceService::normalizedClientName(std::string_view name)
{
    return name == "Windsurf" ? std::string("Devin Desktop") : std::string(name);
}

// The set sorts the names and drops repeats, including two names that only become equal once
// normalised, so equal lists are written alike.
std::vector<std::string> CanonicalWorkspaceService::normalizedClientNames(std::vector<std::string> names)
{
    std::set<std::string> distinct;
    for (const auto& name : names)
        distinct.insert(normalizedClientName(name));
    return {distinct.begin(), distinct.end()};
}

// "My Server", "my_server" and "my-server" all give "my-server". Other characters stay, so
// "my.server" has a key of its own although its file stem is "my-server" too.
std::string CanonicalWorkspaceService::mergeKey(std::string_view name)
{
    auto key = Text::lowercased(name);
    std::replace(key.begin(), key.end(), '_', '-');
    std::replace(key.begin(), key.end(), ' ', '-');
    return key;
}

// The sort is stable, so servers whose names compare equal keep their relative order.
void CanonicalWorkspaceService::sortByName(ServerList& servers)
{
    std::stable_sort(servers.begin(), servers.end(),
                     [](const auto& a, const auto& b) { return nameBefore(a.name, b.name); });
}

} // namespace velmo
