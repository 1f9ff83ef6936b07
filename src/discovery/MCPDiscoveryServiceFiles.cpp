/*
 * Turns one client file, JSON or Codex TOML, into ParsedServer entries that carry the names of
 * secrets and a command or URL passed through the sanitizers. JSON is tried as one parse first,
 * then member by member, and as a whole document again only where a member cannot be read alone.
 * TOML is parsed once, and that document serves both the Codex reader and the search for secret
 * names. Both paths leave out launcher entries and record what they read when given a
 * ClientFileReads. A file that cannot be used ends in ConfigurationReadError, which discover()
 * turns into a warning.
 */
#include "discovery/MCPDiscoveryService.h"

#include "discovery/JSONMembers.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "workspace/CodexConfigurationReader.h"
#include "workspace/JSONConfiguration.h"
#include "workspace/JSONRootMember.h"

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include <array>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Entries whose first argument is this start Velmo's own launcher: they are
// managed servers already, not something found on this computer.
constexpr std::string_view launcherArgument = "--launch-mcp";

// Collects key names only; the values are not copied. A member that is absent or no object adds
// nothing.
void addSensitiveKeys(const nlohmann::json& object, std::string_view key, std::set<std::string>& names) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) return;
    for (const auto& [name, value] : found->items()) {
        if (MCPDiscoveryService::isSensitiveName(name)) names.insert(name);
    }
}

bool startsLauncher(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments.front() == launcherArgument;
}

std::optional<MCPDiscoveryService::ParsedServer> parsedEntry(const std::string& name, const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::string command = JSONMembers::text(value, "command").value_or("");
    // One element that is not a text makes the whole list count as absent, so the entry is then
    // shown with its command alone.
    const std::vector<std::string> arguments = JSONMembers::textList(value, "args").value_or(std::vector<std::string>{});
    if (startsLauncher(arguments)) return std::nullopt;
    const std::string url =
        JSONMembers::text(value, "url").value_or(JSONMembers::text(value, "serverUrl").value_or(""));

    MCPDiscoveryService::ParsedServer server;
    server.name = name;
    // The entry's own "type" comes first, then the presence of a URL decides: "type" "sse" with a
    // URL gives "sse", a URL alone "streamable-http", and a command alone "stdio".
    server.transport = JSONMembers::text(value, "type").value_or(url.empty() ? "stdio" : "streamable-http");
    server.command = url.empty() ? MCPDiscoveryService::sanitizedCommand(command, arguments)
                                 : MCPDiscoveryService::sanitizedURL(url);
    // A set, so that a name found in both "env" and "headers" appears once and the list comes out
    // ascending, as ParsedServer promises.
    std::set<std::string> secretNames;
    addSensitiveKeys(value, "env", secretNames);
    addSensitiveKeys(value, "headers", secretNames);
    server.secretNames.assign(secretNames.begin(), secretNames.end());
    server.workingDirectory = JSONMembers::text(value, "cwd").value_or("Inherited");
    const auto disabled = value.find("disabled");
    // Only a boolean true disables the entry; a text such as "true" leaves it enabled.
    server.enabled = !(disabled != value.end() && disabled->is_boolean() && disabled->get<bool>());
    return server;
}

// Turns whatever the read throws into the one error type that names the file, so callers need not
// know the causes.
std::string readFile(const fs::path& file) {
    try {
        return FileIO::read(file);
    } catch (const std::exception&) {
        throw MCPDiscoveryService::ConfigurationReadError(file);
    }
}

// The member as a parse of the whole text gives it; null when the root is
// no object or lacks it.
nlohmann::json wholeDocumentMember(const std::string& bytes, std::string_view member, const fs::path& file) {
    const nlohmann::json root = JSONDepth::parseBoundedOrDiscarded(JSONConfiguration::normalizedBytes(bytes, true));
    if (root.is_discarded()) throw MCPDiscoveryService::ConfigurationReadError(file);
    // A root that is no object is given end() here, so the next line answers null, which
    // appendEntries passes over without an entry.
    const auto found = root.is_object() ? root.find(member) : root.end();
    return found == root.end() ? nlohmann::json() : *found;
}

// The secret names Codex's own table of the server declares: its
// credential-like "env" keys and the variable that holds its bearer token.
std::vector<std::string> codexSecretNames(const toml::table& document, const std::string& serverName) {
    std::set<std::string> names;
    const toml::table* servers = document["mcp_servers"].as_table();
    const toml::table* server = servers ? (*servers)[serverName].as_table() : nullptr;
    if (!server) return {};
    if (const toml::table* environment = (*server)["env"].as_table()) {
        for (const auto& [key, value] : *environment) {
            if (MCPDiscoveryService::isSensitiveName(key.str())) names.emplace(key.str());
        }
    }
    // This name is taken without the isSensitiveName test, because its role already makes it a
    // credential, whatever it is called.
    if (const auto bearer = (*server)["bearer_token_env_var"].value<std::string>()) names.insert(*bearer);
    return {names.begin(), names.end()};
}

// The entries of "mcpServers", then of "servers", of a root.
constexpr std::array<std::string_view, 2> serverMemberNames{"mcpServers", "servers"};

void appendEntries(const nlohmann::json& entries, std::vector<MCPDiscoveryService::ParsedServer>& servers) {
    if (!entries.is_object()) return;
    for (const auto& [name, value] : entries.items()) {
        if (auto server = parsedEntry(name, value)) servers.push_back(std::move(*server));
    }
}

std::vector<MCPDiscoveryService::ParsedServer> documentEntries(const nlohmann::json& document) {
    std::vector<MCPDiscoveryService::ParsedServer> servers;
    if (!document.is_object()) return servers;
    // A name in both members gives two entries. The one from "mcpServers" comes first, so its
    // fields take precedence when discover() merges them.
    for (const std::string_view member : serverMemberNames) {
        if (const auto found = document.find(member); found != document.end()) appendEntries(*found, servers);
    }
    return servers;
}

// Only the servers members are built; the whole document only for text
// that needs it (not JSON, a member named twice).
std::vector<MCPDiscoveryService::ParsedServer> memberEntries(const std::string& bytes, const fs::path& file) {
    std::vector<MCPDiscoveryService::ParsedServer> servers;
    for (const std::string_view member : serverMemberNames) {
        std::optional<nlohmann::json> entries = JSONRootMember::value(bytes, member);
        // If this throws for "servers", the entries already gathered from "mcpServers" are dropped
        // with it: the file either gives a full list or counts as unreadable.
        if (!entries) entries = wholeDocumentMember(bytes, member, file);
        appendEntries(*entries, servers);
    }
    return servers;
}

} // namespace

std::vector<MCPDiscoveryService::ParsedServer> MCPDiscoveryService::parseJSONConfiguration(const fs::path& file,
                                                                                         ClientFileReads* reads) const {
    const std::string bytes = readFile(file);
    ClientFileReads::File read;
    std::vector<ParsedServer> servers;
    // A blank file is no fault: it gives no servers, and its read is still recorded below.
    if (!isBlankConfiguration(bytes)) {
        try {
            read.members = ClientFileReads::serverMembers(bytes, file.filename().string());
        } catch (const std::exception&) {
            // The failure is kept with the read instead of thrown, since the servers may still be
            // recovered below.
            read.parseFailure = std::current_exception();
        }
        // Text the one parse refuses may still give its servers members
        // read alone: the whole text fails on a fault anywhere in it, the
        // audit's reading too.
        servers = read.members ? documentEntries(*read.members) : memberEntries(bytes, file);
    }
    if (reads) reads->add(file, std::move(read));
    return servers;
}

std::vector<MCPDiscoveryService::ParsedServer> MCPDiscoveryService::parseTOMLConfiguration(const fs::path& file,
                                                                                         ClientFileReads* reads) const {
    const std::string text = readFile(file);
    // Recorded before the checks below, so the text is kept even when the file then proves to be
    // invalid.
    if (reads) {
        ClientFileReads::File read;
        read.text = text;
        reads->add(file, std::move(read));
    }
    // Text that is not UTF-8 is refused before the parser sees it, with the same error as a syntax
    // fault.
    if (!FileIO::isValidUTF8(text)) throw ConfigurationReadError(file);
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error&) {
        throw ConfigurationReadError(file);
    }
    std::vector<ParsedServer> servers;
    for (const CanonicalMCPServer& codex : CodexConfigurationReader::serverTables(document).servers) {
        if (startsLauncher(codex.arguments)) continue;
        ParsedServer server;
        server.name = codex.name;
        server.transport = codex.transport;
        server.enabled = codex.enabled;
        // An empty folder leaves the default "Inherited" in place, the word
        // DiscoveredServer::merge looks for when a later file can supply a real one.
        if (!codex.workingDirectory.empty()) server.workingDirectory = codex.workingDirectory;
        server.command = codex.url.empty() ? sanitizedCommand(codex.command, codex.arguments) : sanitizedURL(codex.url);
        // The names come from the parsed document, looked up by server name; a server without its
        // own table there gets none.
        server.secretNames = codexSecretNames(document, codex.name);
        servers.push_back(std::move(server));
    }
    return servers;
}

} // namespace velmo
