/*
 * Clears out what a deleted server leaves behind. removeEverywhere drops the stored sign-in and
 * the health snapshot, then walks the JSON clients, passing over preserved ones and ones without a
 * file. For each remaining client removeEntry reads the file once, works out the new text from a
 * parsed copy, and hands old and new text to the adapter to write; recordEdit then refreshes the
 * sync record. Each client gets its own outcome, so one unreadable file does not keep the others
 * from being cleaned.
 */
#include "discovery/ServerRemovalCleanup.h"

#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "adapters/CursorAdapter.h"
#include "adapters/JSONTopLevelSectionRewriter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "mcp/OAuthTokenStore.h"
#include "mcp/ServerHealthSnapshotStore.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

namespace velmo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view formerDevinDesktopName = "Windsurf";
constexpr std::string_view devinDesktopName = "Devin Desktop";

// Both sides of a comparison must go through this: "Windsurf" and "Devin Desktop" then both become
// "devin desktop".
std::string comparableClientName(std::string_view name) {
    return Text::lowercased(name == formerDevinDesktopName ? devinDesktopName : name);
}

// Deletes the keys equal to `name` ignoring letter case; true when any went.
bool removeKeys(nlohmann::json& servers, std::string_view name) {
    const std::string wanted = Text::lowercased(name);
    // Keys are collected first because erasing inside the loop would invalidate its iterator. More
    // than one can match: "GitHub" and "github" both go.
    std::vector<std::string> matching;
    for (const auto& [key, value] : servers.items()) {
        if (Text::lowercased(key) == wanted) matching.push_back(key);
    }
    for (const auto& key : matching) servers.erase(key);
    return !matching.empty();
}

// The per-project servers of Claude Code's file without the entry; none
// when no project had it.
std::optional<nlohmann::json> projectsWithout(const nlohmann::json& root, std::string_view name) {
    const auto projects = root.find("projects");
    if (projects == root.end() || !projects->is_object()) return std::nullopt;
    // Edits a copy and returns the whole object, since the rewriter replaces a top-level member as
    // a unit. Projects of an unexpected shape stay in it unchanged.
    nlohmann::json reduced = *projects;
    bool changed = false;
    for (auto& [path, project] : reduced.items()) {
        if (!project.is_object()) continue;
        const auto servers = project.find("mcpServers");
        if (servers == project.end() || !servers->is_object()) continue;
        // removeKeys must stand left of the ||. The other way round, the first hit would
        // short-circuit the call and leave the entry in every later project.
        changed = removeKeys(*servers, name) || changed;
    }
    if (!changed) return std::nullopt;
    return reduced;
}

// The file's text with every entry of `name` gone, each changed member
// rewritten in place; none when the file holds no such entry.
std::optional<std::string> textWithout(std::string_view name, const nlohmann::json& root, std::string text) {
    bool changed = false;
    // A file holding both members loses the entry from each. The edits pile up in text while root
    // stays as first parsed, which works because each step replaces a different member.
    for (const std::string_view member : {"mcpServers", "servers"}) {
        const auto servers = root.find(member);
        if (servers == root.end() || !servers->is_object()) continue;
        nlohmann::json reduced = *servers;
        if (!removeKeys(reduced, name)) continue;
        text = JSONTopLevelSectionRewriter::replacingObject(member, reduced, text);
        changed = true;
    }
    if (const auto projects = projectsWithout(root, name)) {
        text = JSONTopLevelSectionRewriter::replacingObject("projects", *projects, text);
        changed = true;
    }
    if (!changed) return std::nullopt;
    return text;
}

void forgetStoredSignIn(const UUID& serverID) { OAuthTokenStore().remove(serverID); }

} // namespace

fs::path ServerRemovalCleanup::homeDirectory() const { return home.value_or(Paths::homeDirectory()); }

fs::path ServerRemovalCleanup::workspaceRoot() const {
    return rootURL.value_or(Paths::workspaceRoot(homeDirectory()));
}

bool ServerRemovalCleanup::containsClient(std::string_view name, const std::set<std::string>& clients) {
    const std::string wanted = comparableClientName(name);
    for (const std::string& client : clients) {
        if (comparableClientName(client) == wanted) return true;
    }
    return false;
}

std::vector<std::unique_ptr<ClientConfigurationAdapter>> ServerRemovalCleanup::jsonClientAdapters() const {
    const fs::path folder = homeDirectory();
    const RoutingModeStore routing(workspaceRoot());
    std::vector<std::unique_ptr<ClientConfigurationAdapter>> adapters;
    // The order of these calls is the order in which removeEverywhere visits and reports the
    // clients.
    adapters.push_back(std::make_unique<ClaudeCodeAdapter>(Paths::claudeCodeConfiguration(folder), routing));
    adapters.push_back(std::make_unique<ClaudeDesktopAdapter>(Paths::claudeDesktopConfiguration(folder), routing));
    adapters.push_back(std::make_unique<CursorAdapter>(Paths::cursorConfiguration(folder), routing));
    adapters.push_back(std::make_unique<VSCodeAdapter>(Paths::visualStudioCodeConfiguration(folder), routing));
    adapters.push_back(std::make_unique<WindsurfAdapter>(Paths::devinDesktopConfiguration(folder), routing));
    return adapters;
}

ServerRemovalCleanup::Result ServerRemovalCleanup::removeEverywhere(std::string_view serverName, const UUID& serverID,
                                                                    const std::set<std::string>& preservingClients) const {
    try {
        (removeSignIn ? removeSignIn : SignInRemoval(forgetStoredSignIn))(serverID);
    } catch (const std::exception&) {
        // A sign-in that cannot be removed now does no harm to the clean-up.
    }
    // Has a try block of its own, so that a failing snapshot store cannot keep the client files
    // from being cleaned.
    try {
        ServerHealthSnapshotStore(workspaceRoot()).remove(serverID);
    } catch (const std::exception&) {
    }

    const CanonicalWorkspaceService workspace(workspaceRoot(), homeDirectory());
    Result result;
    for (const auto& adapter : jsonClientAdapters()) {
        // Tested before the file is looked at, so a preserved client appears in neither result
        // list.
        if (containsClient(adapter->clientName(), preservingClients)) continue;
        std::error_code error;
        // The error_code overload keeps a failed lookup from throwing out of the loop.
        if (!fs::exists(adapter->configurationURL(), error)) continue;
        switch (removeEntry(serverName, *adapter, workspace)) {
        case Outcome::removed:
            result.clients.push_back(adapter->clientName());
            break;
        case Outcome::failed:
            result.unreachableClients.push_back(adapter->clientName());
            break;
        case Outcome::notFound:
            break;
        }
    }
    return result;
}

ServerRemovalCleanup::Outcome ServerRemovalCleanup::removeEntry(std::string_view named,
                                                                const ClientConfigurationAdapter& from,
                                                                const CanonicalWorkspaceService& workspace) const {
    const fs::path& file = from.configurationURL();
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readTextIfExists(file);
    } catch (const std::exception&) {
        return Outcome::failed;
    }
    // The file can vanish between the caller's existence check and this read; that counts as
    // nothing to remove, not as a failure.
    if (!bytes) return Outcome::notFound;
    // The parsed tree only tells which members to change. The text that gets edited is the raw
    // bytes, not the normalized copy.
    const nlohmann::json root = JSONDepth::parseBoundedOrDiscarded(JSONConfiguration::normalizedBytes(*bytes, true));
    // A discarded parse is not an object either, so broken JSON and a valid root such as [] both
    // end here.
    if (!root.is_object()) return Outcome::failed;
    try {
        const std::optional<std::string> proposed = textWithout(named, root, *bytes);
        if (!proposed) return Outcome::notFound;
        ClientDeploymentPreview edit;
        edit.clientName = from.clientName();
        edit.targetURL = file;
        // Hash, original and proposed text must all come from the single read above; reading again
        // here could pair the hash with content the edit was not computed from.
        edit.originalHash = ClientConfigurationAdapter::hash(*bytes);
        edit.originalText = *bytes;
        edit.proposedText = *proposed;
        // The adapters' own write: the file must still be what was read,
        // a timestamped backup comes first, the file stays 0600.
        from.apply(edit, workspace);
    } catch (const std::exception&) {
        return Outcome::failed;
    }
    // Runs only after a successful write, and outside the try block: recordEdit swallows its own
    // exceptions, so a bookkeeping problem cannot turn a finished removal into a failure.
    recordEdit(from, workspace);
    return Outcome::removed;
}

void ServerRemovalCleanup::recordEdit(const ClientConfigurationAdapter& adapter,
                                      const CanonicalWorkspaceService& workspace) const {
    try {
        const ClientSyncMetadataService metadata(workspace.rootURL());
        const auto records = metadata.load();
        const auto record = records.find(ClientSyncRecord::canonicalClientName(adapter.clientName()));
        // A client never synced has no baseline for drift to compare with.
        if (record == records.end()) return;
        // Counted after the write, so the backup taken by apply is included.
        const std::int64_t backups = adapter.backupCount(workspace);
        // The record is taken again under the result it already had, so this edit does not make an
        // unwired or restored client look synced. Any other result is recorded as a successful
        // sync.
        if (record->second.lastResult == "Unwired")
            metadata.recordUnwired(adapter.clientName(), adapter.configurationURL(), backups);
        else if (record->second.lastResult == "Restored")
            metadata.recordRestore(adapter.clientName(), adapter.configurationURL(), backups);
        else
            metadata.recordSuccessfulSync(adapter.clientName(), adapter.configurationURL(), backups);
    } catch (const std::exception&) {
        // The entry is gone; a record not taken again shows as drift at worst.
    }
}

} // namespace velmo
