/*
 * Builds one discovery result. discover() walks the client catalogue in order, finds each client's
 * application and files, has the files parsed, and folds their entries into one server per merge
 * key. Global npm packages are folded in after the clients, so a client's entry gives a shared
 * server its name and command. The merge and the recorded file reads live only as long as one
 * scan, and the rows and totals are taken once both are complete. A file that cannot be read costs
 * a warning, not the scan.
 */
#include "discovery/MCPDiscoveryService.h"

#include "discovery/DiscoveryResult.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "platform/Text.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/MCPServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// The order of the paths decides which one is reported. The error_code overload keeps a path that
// cannot be examined from throwing; it counts as absent and the next one is tried.
std::optional<fs::path> firstExisting(const std::vector<fs::path>& paths) {
    for (const auto& path : paths) {
        std::error_code error;
        if (fs::exists(path, error)) return path;
    }
    return std::nullopt;
}

std::string joined(const std::set<std::string>& names, std::string_view separator) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += separator;
        text += name;
    }
    return text;
}

// The state of one client row from what was found of it.
void setConnectionState(AgentClient& client, bool hasFiles, bool hasApplication) {
    // Servers are tested first because a client that has some also has files. A client whose only
    // file failed to parse has a count of 0 but still has a file, so it ends as notWired, not
    // notInstalled.
    if (client.serverCount > 0) {
        client.state = ClientConnectionState::wired;
        client.syncState = ClientSyncState::current;
    } else if (hasFiles || hasApplication) {
        client.state = ClientConnectionState::notWired;
        client.syncState = ClientSyncState::pending;
    } else {
        client.state = ClientConnectionState::notInstalled;
        client.syncState = ClientSyncState::unavailable;
    }
}

// The running merge of every file's entries by merge key.
class ServerMerge {
public:
    // The entry that first brings a key creates the server and so fixes its shown name; later
    // spellings with the same key get that same server. The reference stays valid while more
    // servers are added, since std::map does not move its elements.
    MCPDiscoveryService::DiscoveredServer& serverFor(const MCPDiscoveryService::ParsedServer& parsed) {
        const std::string key = CanonicalWorkspaceService::mergeKey(parsed.name);
        auto found = servers_.find(key);
        if (found == servers_.end())
            found = servers_.emplace(key, MCPDiscoveryService::DiscoveredServer::startingWith(parsed)).first;
        return found->second;
    }

    std::vector<MCPServer> rows() const {
        std::vector<MCPServer> rows;
        rows.reserve(servers_.size());
        for (const auto& [key, server] : servers_) rows.push_back(server.model());
        // Names that compare equal without regard to case keep the map's key order, so their
        // places do not depend on which file was scanned first.
        std::stable_sort(rows.begin(), rows.end(), [](const MCPServer& left, const MCPServer& right) {
            return Text::localizedCaseInsensitiveCompare(left.name, right.name) < 0;
        });
        return rows;
    }

private:
    std::map<std::string, MCPDiscoveryService::DiscoveredServer> servers_;
};

} // namespace

MCPDiscoveryService::ConfigurationReadError::ConfigurationReadError(const fs::path& file)
    : UserFacingError(file.filename().string() + " could not be read") {}

fs::path MCPDiscoveryService::homeDirectory() const { return home.value_or(Paths::homeDirectory()); }

std::map<std::string, std::string> MCPDiscoveryService::environment() const {
    return processEnvironment.value_or(Subprocess::currentEnvironment());
}

// Anything that is not a folder, a plain program for instance, answers "CLI". For a folder, a
// manifest that is absent, unreadable, not JSON or without a text "version" gives none, so a
// damaged application cannot stop the scan.
std::optional<std::string> MCPDiscoveryService::applicationVersion(const fs::path& application) {
    std::error_code error;
    if (!fs::is_directory(application, error)) return "CLI";
    // Every desktop client here is an Electron application, which keeps its
    // own manifest, version included, in resources/app.
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(application / "resources/app/package.json");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    const nlohmann::json manifest = JSONDepth::parseBoundedOrDiscarded(*bytes);
    if (!manifest.is_object() || !manifest.contains("version") || !manifest.at("version").is_string())
        return std::nullopt;
    return manifest.at("version").get<std::string>();
}

DiscoveryResult MCPDiscoveryService::discover() const {
    const fs::path homeFolder = homeDirectory();
    DiscoveryResult result;
    auto reads = std::make_shared<ClientFileReads>(clientDescriptors(homeFolder, systemRoot));
    ServerMerge merge;
    for (const ClientDescriptor& descriptor : reads->descriptors()) {
        const std::optional<fs::path> application = firstExisting(descriptor.applicationPaths);
        const std::vector<fs::path> files =
            existingConfigurationURLs(descriptor.configurationPaths, descriptor.recursiveConfigurationRoots);
        const bool installed = application || !files.empty();

        AgentClient client;
        client.name = descriptor.name;
        client.symbol = descriptor.symbol;
        client.scope = descriptor.scope;
        const std::optional<std::string> version = application ? applicationVersion(*application) : std::nullopt;
        // "CLI" also stands in for an application folder that declares no version and for a client
        // known only by its files. "Unknown" is left for a client with neither.
        client.version = version.value_or(installed ? "CLI" : "Unknown");
        if (!files.empty()) client.configPath = displayPath(files.front());

        for (const fs::path& file : files) {
            std::vector<ParsedServer> entries;
            try {
                entries = descriptor.format == ConfigurationFormat::toml ? parseTOMLConfiguration(file, reads.get())
                                                                         : parseJSONConfiguration(file, reads.get());
            } catch (const std::exception&) {
                // The failure stays with this one file: the client's other files are still read,
                // and configurationFiles below counts only the files that parsed.
                result.warnings.push_back(descriptor.name + ": " + file.filename().string() + " could not be read");
                continue;
            }
            ++result.summary.configurationFiles;
            // Entries are counted before merging. Two files that both list "docs" add 2 to this
            // client but give one row in uniqueServers.
            client.serverCount += static_cast<std::int64_t>(entries.size());
            const std::string sourcePath = displayPath(file);
            // For a new key serverFor has already copied the entry's fields, so this merge then
            // adds just the client and path. For a known key it also fills gaps.
            for (const ParsedServer& entry : entries) merge.serverFor(entry).merge(entry, descriptor.name, sourcePath);
        }
        setConnectionState(client, !files.empty(), application.has_value());
        result.clients.push_back(std::move(client));
    }

    // A package does not go through DiscoveredServer::merge, because it has no client to name. A
    // server already found in a client's file keeps its command, transport and enabled state, and
    // gains the flag, secret names and manifest path.
    for (const GlobalNPMServer& package : globalNPMServers(globalNPMRoots(homeFolder))) {
        DiscoveredServer& server = merge.serverFor(package.server);
        server.hasGlobalNPMInstallation = true;
        server.secretNames.insert(package.server.secretNames.begin(), package.server.secretNames.end());
        server.sourcePaths.insert(displayPath(package.manifestURL));
    }

    result.servers = merge.rows();
    for (const AgentClient& client : result.clients) {
        if (client.state != ClientConnectionState::notInstalled) ++result.summary.installedClients;
        if (client.serverCount >= 1) ++result.summary.configuredClients;
    }
    result.summary.uniqueServers = static_cast<std::int64_t>(result.servers.size());
    // The move comes last because the client loop uses the descriptors and the pointer held by
    // reads.
    result.files = std::move(reads);
    return result;
}

MCPDiscoveryService::DiscoveredServer MCPDiscoveryService::DiscoveredServer::startingWith(const ParsedServer& parsed) {
    DiscoveredServer server;
    server.name = parsed.name;
    server.command = parsed.command;
    server.transport = parsed.transport;
    server.workingDirectory = parsed.workingDirectory;
    server.enabled = parsed.enabled;
    server.secretNames.insert(parsed.secretNames.begin(), parsed.secretNames.end());
    return server;
}

void MCPDiscoveryService::DiscoveredServer::merge(const ParsedServer& parsed, const std::string& clientName,
                                                  const std::string& sourcePath) {
    // The first useful value wins: a field is replaced only while it holds its placeholder, which
    // is empty, "unknown" or "Inherited". Those words must match the ones the parsers write.
    // Enabled works differently: a server disabled in one file and enabled in another ends
    // enabled, whatever the order.
    if (command.empty()) command = parsed.command;
    if (transport == "unknown") transport = parsed.transport;
    if (workingDirectory == "Inherited") workingDirectory = parsed.workingDirectory;
    enabled = enabled || parsed.enabled;
    secretNames.insert(parsed.secretNames.begin(), parsed.secretNames.end());
    sourceClients.insert(clientName);
    sourcePaths.insert(sourcePath);
}

MCPServer MCPDiscoveryService::DiscoveredServer::model() const {
    MCPServer row;
    row.name = name;
    row.category = inferredCategory(name, command);
    row.summary = sourceClients.empty() ? "Installed globally with npm"
                                        : "Discovered from " + joined(sourceClients, ", ");
    row.command = command;
    row.isActive = enabled;
    row.health = HealthState::unchecked;
    row.assignedClients = static_cast<std::int64_t>(sourceClients.size());
    row.transport = transport;
    row.workingDirectory = workingDirectory;
    row.sourceClients.assign(sourceClients.begin(), sourceClients.end());
    row.sourcePaths.assign(sourcePaths.begin(), sourcePaths.end());
    row.secretNames.assign(secretNames.begin(), secretNames.end());
    row.isDiscovered = true;
    // True only for a package that no client uses. If a client's file lists it as well, the row
    // counts as that client's and the summary names the client instead of npm.
    row.isGlobalNPMInstallation = hasGlobalNPMInstallation && sourceClients.empty();
    return row;
}

std::string MCPDiscoveryService::DiscoveredServer::inferredCategory(std::string_view name, std::string_view command) {
    struct Category {
        std::array<std::string_view, 2> keywords;
        std::string_view label;
    };
    static constexpr std::array<Category, 5> categories = {{
        {{"browser", "playwright"}, "Browser"},
        {{"github", "gitlab"}, "Source Control"},
        {{"cloudflare", "deploy"}, "Deployment"},
        {{"docs", "context7"}, "Documentation"},
        {{"xcode", "swift"}, "Apple Native"},
    }};
    const std::string text = Text::lowercased(std::string(name) + " " + std::string(command));
    // The first matching category wins, so the order of the table matters: "github-docs" is
    // "Source Control", not "Documentation". Keywords match anywhere in the lowercased text and so
    // must be lower case themselves.
    for (const auto& category : categories) {
        for (const auto keyword : category.keywords) {
            if (text.find(keyword) != std::string::npos) return std::string(category.label);
        }
    }
    return "Utility";
}

} // namespace velmo
