#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// The AI clients this computer may have and where their MCP configuration
// files live. Every layer that reads client files (import, drift, audit,
// discovery) asks this one table.
namespace ClientCatalogue {

enum class ConfigurationFormat { json, toml };

// One row of the client catalogue.
struct ClientDescriptor {
    std::string name;   // the display name, also the key of sync records and source lists
    std::string symbol; // the icon's symbol name
    std::string scope;  // "User", "User + Project", ...
    // Whichever exists first means the client is installed: a program,
    // its application folder or its desktop entry.
    std::vector<std::filesystem::path> applicationPaths;
    std::vector<std::filesystem::path> configurationPaths;
    // Folders searched for further "mcp_config.json" files.
    std::vector<std::filesystem::path> recursiveConfigurationRoots;
    ConfigurationFormat format = ConfigurationFormat::json;

    bool operator==(const ClientDescriptor&) const = default;
};

// The seven known clients, in catalogue order, with their files under
// `home` and their system-wide application paths under `systemRoot`.
std::vector<ClientDescriptor> clientDescriptors(const std::filesystem::path& home,
                                                const std::filesystem::path& systemRoot = "/");

// The candidates that exist, plus every "mcp_config.json" up to four
// levels inside each existing root (hidden entries skipped, links out of
// the root never followed, at most 400 entries looked at per root);
// distinct, sorted by path. Never fails: what cannot be read contributes
// nothing.
std::vector<std::filesystem::path> existingConfigurationURLs(const std::vector<std::filesystem::path>& candidates,
                                                             const std::vector<std::filesystem::path>& recursiveRoots);

// The path with the home folder written as "~".
std::string displayPath(const std::filesystem::path& file, const std::filesystem::path& home);

} // namespace ClientCatalogue
} // namespace velmo
