#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Knows the AI clients this computer may have, where their MCP configuration
// files live, and which names in those files carry credentials. A plain value
// with no state: every operation works on the caller's thread, and nothing
// here writes a file.
struct MCPDiscoveryService {
    enum class ConfigurationFormat { json, toml };

    // One row of the client catalogue.
    struct ClientDescriptor {
        std::string name;   // the display name, also the key of sync records and source lists
        std::string symbol; // the icon's symbol name
        std::string scope;  // "User", "User + Project", ...
        std::vector<std::filesystem::path> configurationPaths;
        // Folders searched for further "mcp_config.json" files.
        std::vector<std::filesystem::path> recursiveConfigurationRoots;
        ConfigurationFormat format = ConfigurationFormat::json;

        bool operator==(const ClientDescriptor&) const = default;
    };

    // True when the lower-cased name contains "token", "secret", "password",
    // "api_key", "apikey", "authorization" or "credential". Used for
    // variables, headers, members, keys, flag labels and query items alike.
    static bool isSensitiveName(std::string_view name);

    // The line cut before its first "#" outside a quoted run (either quote
    // opens one that only the same quote closes; no escapes). Always a
    // prefix of the line, untrimmed.
    static std::string stripTOMLComment(std::string_view line);

    // The seven known clients, in catalogue order, with their files under `home`.
    static std::vector<ClientDescriptor> clientDescriptors(const std::filesystem::path& home);

    // The candidates that exist, plus every "mcp_config.json" up to four
    // levels inside each existing root (hidden entries skipped, links not
    // followed, at most 400 entries looked at per root); distinct, sorted by
    // path. Never fails: what cannot be read contributes nothing.
    std::vector<std::filesystem::path> existingConfigurationURLs(
        const std::vector<std::filesystem::path>& candidates,
        const std::vector<std::filesystem::path>& recursiveRoots) const;
};

} // namespace velmo
