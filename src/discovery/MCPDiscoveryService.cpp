#include "discovery/MCPDiscoveryService.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <array>
#include <set>

namespace velmo {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> sensitiveWords = {
    "token", "secret", "password", "api_key", "apikey", "authorization", "credential"};

// The walk of a recursive root stays small: it runs on every discovery
// and drift check, and the roots may hold whole project trees.
constexpr int maximumEntriesPerRoot = 400;
constexpr int maximumDepth = 4;
constexpr std::string_view recursiveFileName = "mcp_config.json";

bool isHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

void addConfigurationFiles(const fs::path& root, std::set<std::string>& found) {
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    int examined = 0;
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (isHidden(entry->path())) {
            entry.disable_recursion_pending();
            continue;
        }
        if (++examined > maximumEntriesPerRoot) {
            return;
        }
        const int depth = entry.depth() + 1;
        if (depth > maximumDepth) {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->path().filename() == recursiveFileName) {
            found.insert(entry->path().string());
        }
    }
}

} // namespace

bool MCPDiscoveryService::isSensitiveName(std::string_view name) {
    const std::string lowered = Text::lowercased(name);
    for (const auto word : sensitiveWords) {
        if (lowered.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string MCPDiscoveryService::stripTOMLComment(std::string_view line) {
    char openQuote = 0;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char character = line[index];
        if (openQuote != 0) {
            if (character == openQuote) {
                openQuote = 0;
            }
        } else if (character == '"' || character == '\'') {
            openQuote = character;
        } else if (character == '#') {
            return std::string(line.substr(0, index));
        }
    }
    return std::string(line);
}

std::vector<MCPDiscoveryService::ClientDescriptor> MCPDiscoveryService::clientDescriptors(
    const fs::path& home) {
    using Format = ConfigurationFormat;
    return {
        {"Antigravity", "sparkles", "User",
         {home / ".gemini/antigravity/mcp_config.json", home / ".antigravity/mcp_config.json",
          Paths::configHome(home) / "Antigravity/User/mcp_config.json"},
         {home / ".gemini"},
         Format::json},
        {"Claude Desktop", "brain.head.profile", "User", {Paths::claudeDesktopConfiguration(home)}, {},
         Format::json},
        {"Claude Code", "terminal", "User + Project", {Paths::claudeCodeConfiguration(home)}, {},
         Format::json},
        {"Cursor", "cursorarrow.rays", "User + Project", {Paths::cursorConfiguration(home)}, {},
         Format::json},
        {"OpenAI Codex", "chevron.left.forwardslash.chevron.right", "User + Project",
         {Paths::codexConfiguration(home)}, {}, Format::toml},
        {"Devin Desktop", "desktopcomputer", "User", {Paths::devinDesktopConfiguration(home)}, {},
         Format::json},
        {"Visual Studio Code", "rectangle.connected.to.line.below", "User + Workspace",
         {Paths::visualStudioCodeConfiguration(home)}, {}, Format::json},
    };
}

std::vector<fs::path> MCPDiscoveryService::existingConfigurationURLs(
    const std::vector<fs::path>& candidates, const std::vector<fs::path>& recursiveRoots) const {
    // Sorted by path text, as the files are listed to the user.
    std::set<std::string> found;
    std::error_code error;
    for (const auto& candidate : candidates) {
        if (fs::exists(candidate, error)) {
            found.insert(candidate.string());
        }
    }
    for (const auto& root : recursiveRoots) {
        if (fs::exists(root, error)) {
            addConfigurationFiles(root, found);
        }
    }
    return {found.begin(), found.end()};
}

} // namespace velmo
