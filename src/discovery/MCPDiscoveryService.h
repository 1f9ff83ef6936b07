#pragma once

#include "platform/UserFacingError.h"
#include "workspace/ClientCatalogue.h"
#include "workspace/ClientFileReads.h"
#include "workspace/CredentialNames.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class MCPServer;
struct DiscoveryResult;

// Knows the AI clients this computer may have, where their MCP configuration
// files live, and which names in those files carry credentials; finds the
// installed clients, their servers and the MCP servers installed globally
// with npm. A plain value: every operation works on the caller's thread and
// keeps nothing between calls, and nothing here writes a file.
struct MCPDiscoveryService {
    using ConfigurationFormat = ClientCatalogue::ConfigurationFormat;
    using ClientDescriptor = ClientCatalogue::ClientDescriptor;

    // One server entry as read from one file. Never holds a secret value:
    // the command is shown with credentials masked.
    struct ParsedServer {
        std::string name;
        std::string command;   // masked command line, or the masked URL of a remote server
        std::string transport; // "stdio", "streamable-http", or the entry's own "type"
        std::string workingDirectory = "Inherited";
        bool enabled = true;
        std::vector<std::string> secretNames; // ascending

        bool operator==(const ParsedServer&) const = default;
    };

    // A package found among the global npm packages.
    struct GlobalNPMServer {
        ParsedServer server;
        std::filesystem::path manifestURL; // its package.json

        bool operator==(const GlobalNPMServer&) const = default;
    };

    // The entries of every file that share one merge key, while discovery runs.
    struct DiscoveredServer {
        std::string name; // the form met first
        std::string command;
        std::string transport;
        std::string workingDirectory;
        bool enabled = false;
        std::set<std::string> secretNames;
        std::set<std::string> sourceClients;
        std::set<std::string> sourcePaths;
        bool hasGlobalNPMInstallation = false;

        // A server that holds only `parsed`'s own fields, from no source yet.
        static DiscoveredServer startingWith(const ParsedServer& parsed);

        // Fills what the server lacks from `parsed` and adds its secrets
        // and source; the name never changes.
        void merge(const ParsedServer& parsed, const std::string& clientName, const std::string& sourcePath);
        // The row the screens show, with a fresh id.
        MCPServer model() const;
        // "Browser", "Source Control", "Deployment", "Documentation",
        // "Apple Native" by keyword, else "Utility".
        static std::string inferredCategory(std::string_view name, std::string_view command);
    };

    // A client file that could not be read or parsed; what() names the file.
    class ConfigurationReadError : public UserFacingError {
    public:
        explicit ConfigurationReadError(const std::filesystem::path& file);
    };

    // The home folder whose clients are looked for; none: the current user's.
    std::optional<std::filesystem::path> home;
    // Where the system-wide folders (/usr, /opt, /snap, the global npm
    // folders) are looked for; "/" but in tests.
    std::filesystem::path systemRoot = "/";
    // The environment whose PATH is searched for npm and which npm runs
    // with; none: this process's.
    std::optional<std::map<std::string, std::string>> processEnvironment;
    // An npm that does not answer in this time is stopped and ignored.
    std::chrono::milliseconds npmTimeout = std::chrono::seconds(15);

    // The whole scan: one row per catalogue client in catalogue order, the
    // merged servers sorted by name, the counts and the warnings. Never fails.
    DiscoveryResult discover() const;

    // -- Credential names and configuration text --------------------------
    // The credential-name rules live in CredentialNames; discovery answers
    // them under its own name too.

    static bool isSensitiveName(std::string_view name) { return CredentialNames::isSensitiveName(name); }

    // The command and its arguments joined by single blanks, with the value
    // after a credential flag and the value of a credential NAME=value
    // argument shown as "••••".
    static std::string sanitizedCommand(std::string_view command, const std::vector<std::string>& arguments);

    // The URL without user name and password and with the values of
    // credential query items masked; text that is not a URL unchanged.
    static std::string sanitizedURL(std::string_view url);

    static bool isBlankConfiguration(std::string_view bytes) { return CredentialNames::isBlankConfiguration(bytes); }
    static std::string stripTOMLComment(std::string_view line) { return CredentialNames::stripTOMLComment(line); }
    static std::vector<std::string> splitTOMLPath(std::string_view path) { return CredentialNames::splitTOMLPath(path); }

    // -- Clients and their files -------------------------------------------
    // The catalogue itself is ClientCatalogue's.

    static std::vector<ClientDescriptor> clientDescriptors(const std::filesystem::path& home,
                                                           const std::filesystem::path& systemRoot = "/") {
        return ClientCatalogue::clientDescriptors(home, systemRoot);
    }
    std::vector<std::filesystem::path> existingConfigurationURLs(
        const std::vector<std::filesystem::path>& candidates,
        const std::vector<std::filesystem::path>& recursiveRoots) const {
        return ClientCatalogue::existingConfigurationURLs(candidates, recursiveRoots);
    }

    // The entries of "mcpServers", then of "servers", of one JSON file;
    // Velmo's own launcher entries left out. Throws ConfigurationReadError.
    // With `reads`, the file's read goes there too.
    std::vector<ParsedServer> parseJSONConfiguration(const std::filesystem::path& file,
                                                     ClientFileReads* reads = nullptr) const;
    // The servers of a Codex config.toml, launcher entries left out. Throws
    // ConfigurationReadError. With `reads`, the file's read goes there too.
    std::vector<ParsedServer> parseTOMLConfiguration(const std::filesystem::path& file,
                                                     ClientFileReads* reads = nullptr) const;

    // The version an application folder declares (an Electron application's
    // resources/app/package.json), else none; "CLI" for a program or a
    // desktop entry.
    static std::optional<std::string> applicationVersion(const std::filesystem::path& application);

    // The path with this service's home folder written as "~".
    std::string displayPath(const std::filesystem::path& file) const {
        return ClientCatalogue::displayPath(file, homeDirectory());
    }

    // -- Global npm packages -----------------------------------------------

    // Every folder that holds global packages: npm's own answer, the fixed
    // system folders and each nvm installation's; distinct, by path.
    std::vector<std::filesystem::path> globalNPMRoots(const std::filesystem::path& home) const;
    // The MCP server packages of those folders, each manifest once, sorted
    // by name.
    std::vector<GlobalNPMServer> globalNPMServers(const std::vector<std::filesystem::path>& roots) const;
    // The package.json of every package in the folder, scoped ones included.
    std::vector<std::filesystem::path> globalNPMPackageManifestURLs(const std::filesystem::path& root) const;
    // None unless the manifest names an MCP server with an executable.
    std::optional<GlobalNPMServer> parseGlobalNPMPackageManifest(
        const std::filesystem::path& manifest, const std::optional<std::filesystem::path>& globalRoot) const;

    std::optional<std::filesystem::path> npmExecutable(const std::filesystem::path& home) const;
    // Runs "npm root --global", bounded by npmTimeout.
    std::optional<std::filesystem::path> npmGlobalRoot(const std::filesystem::path& npm) const;
    // <prefix>/bin/<name> for the root <prefix>/lib/node_modules, when executable.
    static std::optional<std::filesystem::path> globalNPMExecutable(const std::string& name,
                                                                    const std::filesystem::path& root);
    static std::optional<std::string> npmExecutableName(const nlohmann::json& manifest);
    static bool isMCPServerPackage(const nlohmann::json& manifest);
    // The credential variables the package's entry scripts and their
    // neighbours read from process.env, ascending.
    static std::vector<std::string> requiredCredentialEnvironmentNames(const std::filesystem::path& packageDirectory,
                                                                       const nlohmann::json& manifest);
    static std::set<std::string> credentialEnvironmentNames(std::string_view javaScript);
    static bool isCredentialEnvironmentName(std::string_view name);

private:
    std::filesystem::path homeDirectory() const;
    std::map<std::string, std::string> environment() const;
};

} // namespace velmo
