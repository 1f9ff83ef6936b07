#pragma once

#include "platform/DocumentLock.h"
#include "platform/UUID.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/CanonicalWorkspaceManifest.h"
#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/CodexDeploymentPreview.h"
#include "workspace/CodexImportResult.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/EntryCommands.h"
#include "workspace/ParsedCodexConfiguration.h"
#include "workspace/ServerFolderLook.h"
#include "workspace/ServerFolderSnapshot.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class WorkspaceUndoRecord;

// The store of the canonical workspace: one JSON file per server in
// servers/, the manifest workspace.json, the skill library folder and the
// Codex backups folder under one root. A plain value holding its folders;
// every call works on the files on the caller's thread.
//
// Changes to the server files hold the workspace lock (a DocumentLock on
// workspace.json), so saves from the application, the router and launcher
// processes never interleave. Every change is a read-modify-write under the
// lock from a fresh read (updateServers(), saveServer(), removeServer(),
// the merges and repairs): a list loaded earlier and saved whole would undo
// what another writer did in between. A change's files and manifest go
// together or not at all, whenever its process dies (WorkspaceFileChange).
//
// Every load keeps one definition per id: where two files hold the same
// server, the one the last completed save wrote (the manifest's
// serverFiles) is kept, else the first by file name; summary() tells which
// files were set aside, and the next save removes them.
class CanonicalWorkspaceService {
public:
    using ServerList = std::vector<CanonicalMCPServer>;

    // No root: <home>/.corvane. No home: the current user's home folder.
    explicit CanonicalWorkspaceService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                                       std::optional<std::filesystem::path> homeDirectory = std::nullopt);

    const std::filesystem::path& rootURL() const { return root_; }
    const std::filesystem::path& homeDirectory() const { return home_; }
    std::filesystem::path serversDirectory() const;
    std::filesystem::path skillsDirectory() const;
    std::filesystem::path codexBackupsDirectory() const;
    std::filesystem::path manifestURL() const;

    // Creates servers/, skills/ and backups/codex/, and a new manifest when
    // none exists (an existing one is left untouched).
    void initialize() const;
    void initializeDirectoriesOnly() const;

    // Every stored definition, client names normalised, ordered by name
    // (case-insensitive, locale-aware, stable). One damaged file fails it.
    ServerList loadServers() const;
    // The definition of that id from loadServers(), or none, failing as
    // loadServers() fails. Read without ordering the list, so that no
    // collator is opened (the launcher reads only its own server and must
    // start fast).
    std::optional<CanonicalMCPServer> loadServer(const UUID& id) const;
    // loadServers() as of this process's last read when the folder has not
    // changed since (no write of this process, every file as it was), else
    // a fresh read under the lock, kept for the next caller. For readers
    // that only show what is stored; a change reads afresh.
    ServerList snapshotServers() const;
    // snapshotServers() without copying the list of a shared look.
    std::shared_ptr<const ServerList> sharedSnapshotServers() const;
    // What servers/ and the manifest look like now, without reading a file;
    // each save of this process notes how it changed them
    // (ServerFolderSnapshot::reachedByOwnWrites).
    ServerFolderSnapshot::Stamp serversFolderStamp() const;
    // The stamp snapshotServers() serves its servers under: that of the
    // shared look when the service has one, else the folder as it is now.
    ServerFolderSnapshot::Stamp snapshotStamp() const;
    // Makes snapshotServers() and snapshotStamp() take this look, shared
    // with the other services given it, instead of looking at the folder
    // each time. Writes are not affected.
    void shareFolderLook(std::shared_ptr<ServerFolderLook> look) { folderLook_ = std::move(look); }
    // Makes servers/ hold exactly these definitions and refreshes the
    // manifest, recording `importedClient` when it is not empty. It
    // replaces whatever the folder holds: never for a list loaded earlier.
    void saveServers(const ServerList& servers, std::string_view importedClient = {}) const;
    // Loads, applies `change` and saves the result, all under the lock. Only
    // the files of servers that `change` removed or renamed are deleted.
    void updateServers(const std::function<ServerList(ServerList)>& change,
                       std::string_view importedClient = {}) const;
    // Replaces the stored definition with the same id, or adds it.
    void saveServer(const CanonicalMCPServer& server) const;
    void removeServer(std::string_view named) const;

    CanonicalWorkspaceSummary summary() const;

    // Merges definitions read from one client into the store and saves the
    // result; returns the definitions that disagree with stored ones, ordered
    // by server name. The stored definition always wins.
    std::vector<ConfigurationConflict> mergeImportedServers(const ServerList& imported,
                                                            std::string_view importedClient) const;

    // Whether two definitions start the same server.
    static bool equivalentConfiguration(const CanonicalMCPServer& a, const CanonicalMCPServer& b);
    // The file stem for a server name (letters, marks, digits, "-" and "_"
    // kept, anything else "-"); an empty name gives a fresh UUID.
    static std::string safeFileName(std::string_view name);
    // The folder with the home folder shown as "~".
    std::string displayPath(const std::filesystem::path& folder) const;
    std::int64_t canonicalSkillCount() const;
    void writeManifest(const CanonicalWorkspaceManifest& manifest) const;
    static void setPrivatePermissions(const std::filesystem::path& file);

    // Points router entries whose command no longer runs at the given
    // executable. True when something was repaired and saved.
    bool healRouterExecutablePath(const std::optional<std::string>& executablePath) const;
    // Turns local npx GitHub servers into the hosted GitHub MCP endpoint;
    // returns the ids of the migrated servers in stored order.
    std::vector<UUID> migrateLegacyGitHubServers() const;

    struct RepairedServers {
        ServerList servers;           // as stored afterwards, ordered by name
        std::vector<UUID> migratedIDs; // in stored order
    };
    // loadServers() with both repairs above made on the way, in one read
    // when nothing needs repairing. A repair that cannot be saved is left
    // out (the servers come back as stored, none migrated); a load that
    // fails throws.
    RepairedServers loadRepairingServers(const std::optional<std::string>& executablePath) const;

    // "Windsurf" read as "Devin Desktop".
    static std::string normalizedClientName(std::string_view name);
    // Renamed, duplicates removed, code-point order.
    static std::vector<std::string> normalizedClientNames(std::vector<std::string> names);
    // Lower-cased, "_" and " " as "-": My Server, my_server, MY-SERVER agree.
    static std::string mergeKey(std::string_view name);
    // Case-insensitive, locale-aware, stable.
    static void sortByName(ServerList& servers);

    static constexpr std::string_view hostedGitHubEndpoint = "https://api.githubcopilot.com/mcp/";

    // Codex configuration members are declared below and defined in
    // CanonicalWorkspaceCodex.cpp.

    // The client name Codex goes by in routing modes, source lists and sync records.
    static constexpr std::string_view codexClientName = "OpenAI Codex";
    // ~/.codex/config.toml under this service's home folder: the default
    // target of every Codex operation below.
    std::filesystem::path codexConfigurationURL() const;

    // What the keyring already holds under a name, if anything. An import
    // never gives a credential the name of a different stored value.
    using ExistingSecretLookup = std::function<std::optional<std::string>(const std::string& name)>;

    // The Codex text layer (CodexConfigurationReader.cpp,
    // CodexConfigurationGenerator.cpp, CodexConfigurationSections.cpp): no
    // file is read or written.

    // The server tables under "mcp_servers" as definitions, credentials
    // lifted out as for JSON clients. Never fails: text that is not TOML
    // gives no servers, a table that cannot be read is skipped.
    static ParsedCodexConfiguration parseCodexServers(std::string_view text,
                                                      const ExistingSecretLookup& existingSecret = {});
    // One "[mcp_servers.<name>]" table per server, in the given order, one
    // empty line apart, no final line feed. Servers with secrets or a
    // sign-in start the worker as a launcher; direct commands are resolved
    // as a terminal would.
    // Launcher and router entries start `commands`' worker.
    std::string generateCodexMCPConfiguration(const ServerList& servers, const EntryCommands& commands) const;
    // A TOML basic string. Every control character is escaped, so the text
    // always parses again.
    static std::string quoted(std::string_view text);
    // quoted(value) added to the end of `text`.
    static void appendQuoted(std::string& text, std::string_view value);
    // The text without its managed tables (each "[mcp_servers...]" header
    // with the lines up to the next other header) and marker lines.
    static std::string removingMCPSections(std::string_view text);
    // Only the managed tables.
    static std::string extractingMCPSections(std::string_view text);
    // The managed tables cut into one chunk per server, in file order.
    static std::vector<std::string> mcpTableChunks(std::string_view text);
    // The preserved settings, the marker line and the generated tables.
    static std::string joinConfiguration(std::string_view preserved, std::string_view generated);

    // The Codex deployment lifecycle (CanonicalWorkspaceCodex.cpp). Each
    // operation that takes a location uses codexConfigurationURL() without
    // one. A file that cannot be read, is not UTF-8 or is not TOML refuses
    // the operation; only a missing file reads as empty.

    // Reads Codex's servers into the workspace: a definition replaces the
    // stored one of the same merge key, keeping its id; launcher entries
    // bring their workspace server back.
    CodexImportResult importCodexConfiguration(const std::optional<std::filesystem::path>& source = std::nullopt,
                                               const ExistingSecretLookup& existingSecret = {}) const;
    // The file with its managed tables replaced by the workspace's servers
    // for Codex's routing mode; `includeExistingClientServers` also keeps
    // the workspace servers the file already lists.
    // The generated tables start what `commands` names.
    CodexDeploymentPreview previewCodexDeployment(const EntryCommands& commands,
                                                  const std::optional<std::filesystem::path>& target = std::nullopt,
                                                  bool includeExistingClientServers = false) const;
    // Writes the preview while the file still has the bytes it read, after
    // the pre-takeover snapshot and a backup; returns the backup, none when
    // there was no file.
    std::optional<std::filesystem::path> applyCodexDeployment(const CodexDeploymentPreview& preview) const;
    void verifyCodexDeployment(const CodexDeploymentPreview& preview) const;
    // A failed verification puts the newest backup back (when the apply
    // made one) and is thrown.
    std::optional<std::filesystem::path> applyAndVerifyCodexDeployment(const CodexDeploymentPreview& preview) const;
    // Copies the newest ".toml" backup over the file, after keeping the
    // file's current bytes as before-restore-<UUID>.snapshot.
    std::filesystem::path restoreLatestCodexBackup(const std::optional<std::filesystem::path>& target = std::nullopt) const;
    // Gives Codex its pre-takeover file back with the settings and server
    // tables the user added since; returns the snapshot's location.
    std::filesystem::path unwireCodex(const std::optional<std::filesystem::path>& target = std::nullopt) const;

private:
    // The unwire merge (CodexEjectMerge.cpp): the current settings, the
    // captured server tables and the tables the user added, in that order.
    std::optional<std::string> codexEjectMerge(const std::optional<std::string>& original, const std::string& current,
                                               const std::set<std::string>& managedNames) const;
    std::filesystem::path createBackup(std::string_view data) const;
    static std::chrono::system_clock::time_point modificationDate(const std::filesystem::path& file);
    static std::string hash(std::string_view bytes);

private:
    // The workspace lock, taken once a change that a writer which died left
    // unfinished has been undone, so that every holder reads and changes
    // whole saves only.
    class WorkspaceLock {
    public:
        explicit WorkspaceLock(const CanonicalWorkspaceService& workspace);

    private:
        DocumentLock lock_;
    };
    [[nodiscard]] WorkspaceLock lockWorkspace() const { return WorkspaceLock(*this); }
    void undoUnfinishedChange() const;
    void createManifestIfMissing() const;
    std::optional<CanonicalWorkspaceManifest> readManifestIfDecodable() const;
    // The servers as loadServers() gives them, with the files they came
    // from (the ones set aside included, so that a save removes them).
    struct StoredServers {
        ServerList servers;
        std::set<std::string> files;
        std::vector<DuplicateServerFile> duplicates;
    };
    StoredServers readServerFiles() const;
    StoredServers readUnorderedServerFiles() const;
    // The server files of servers/ by name, in name order, as they were
    // before a change still unfinished, one file per id.
    StoredServers readServerFilesNamed(std::vector<std::string> names) const;
    // The files the manifest says the last completed save wrote.
    std::set<std::string> lastSavedServerFiles(const std::optional<WorkspaceUndoRecord>& unfinished) const;
    // Keeps one server per id (see the class comment), noting the others.
    void setAsideDuplicates(StoredServers& stored, const std::vector<std::string>& fileOfServer,
                            const std::optional<WorkspaceUndoRecord>& unfinished) const;
    // The server files the stamp lists, sorted as loadServers() sorts them,
    // without listing the folder again; listed after all where the stamp
    // holds anything but regular files (a folder, a link) or nothing.
    StoredServers readStampedServerFiles(const ServerFolderSnapshot::Stamp& stamp) const;
    // Writes every server and deletes those of `replacedFiles` that no
    // server was written to; the lock is held.
    void saveServersLocked(const ServerList& servers, std::string_view importedClient,
                           const std::set<std::string>& replacedFiles) const;
    // Loads, lets `change` edit the list and saves it when `change` returns
    // true, all under the lock. Returns whether it saved.
    bool saveServersIfChanged(const std::function<bool(ServerList&)>& change) const;
    std::optional<std::filesystem::path> locateServerFile(std::string_view name) const;
    // One look under the lock: the stamp, and the kept read it matches or a
    // fresh read kept for the next caller.
    ServerFolderLook::Look lookAtServersFolder() const;
    std::shared_ptr<const ServerFolderLook::Look> sharedLook() const;

    std::filesystem::path root_;
    std::filesystem::path home_;
    std::shared_ptr<ServerFolderLook> folderLook_;
};

} // namespace velmo
