#pragma once

#include "platform/DocumentLock.h"
#include "platform/UUID.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/CanonicalWorkspaceManifest.h"
#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/ConfigurationConflict.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The store of the canonical workspace: one JSON file per server in
// servers/, the manifest workspace.json, the skill library folder and the
// Codex backups folder under one root. A plain value holding its folders;
// every call works on the files on the caller's thread.
//
// Changes to the server files hold the workspace lock (a DocumentLock on
// workspace.json), so saves from the application, the router and launcher
// processes never interleave. A caller that loads, changes and saves should
// use updateServers() or saveServer(), which do all three under the lock.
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
    // Makes servers/ hold exactly these definitions and refreshes the
    // manifest, recording `importedClient` when it is not empty.
    void saveServers(const ServerList& servers, std::string_view importedClient = {}) const;
    // Loads, applies `change` and saves the result, all under the lock.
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

private:
    [[nodiscard]] DocumentLock lockWorkspace() const;
    void createManifestIfMissing() const;
    std::optional<CanonicalWorkspaceManifest> readManifestIfDecodable() const;
    void saveServersLocked(const ServerList& servers, std::string_view importedClient) const;
    // Loads, lets `change` edit the list and saves it when `change` returns
    // true, all under the lock. Returns whether it saved.
    bool saveServersIfChanged(const std::function<bool(ServerList&)>& change) const;
    std::optional<std::filesystem::path> locateServerFile(std::string_view name) const;

    std::filesystem::path root_;
    std::filesystem::path home_;
};

} // namespace velmo
