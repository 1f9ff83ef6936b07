#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Where the web skill catalog lives and which browser renders it: user
// settings in settings.json, with working defaults.
struct MCPMarketCatalogSettings {
    static constexpr std::string_view originKey = "tp.mcpMarket.origin";
    static constexpr std::string_view browserKey = "tp.mcpMarket.browser";
    static constexpr std::string_view defaultOrigin = "https://mcpmarket.com";

    // "https://host[:port]"; plain http only for a loopback host.
    std::string origin = std::string(defaultOrigin);
    // A browser executable to use instead of the one found on PATH.
    std::optional<std::string> browserExecutable;

    // The catalog's skills listing page.
    std::string listingURL() const { return origin + "/tools/skills"; }

    // Reads the two settings; a missing or unreadable file, or a value that
    // does not qualify, leaves the default.
    static MCPMarketCatalogSettings read(const std::filesystem::path& settingsFile);

    // An origin the catalog may be loaded from: an absolute https URL (or
    // http to a loopback host) without user, path beyond "/", query or
    // fragment. Returns it in canonical form.
    static std::optional<std::string> acceptableOrigin(std::string_view text);
};

} // namespace velmo
