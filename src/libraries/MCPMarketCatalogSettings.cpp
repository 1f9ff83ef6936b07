#include "libraries/MCPMarketCatalogSettings.h"

#include "libraries/MCPMarketText.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

namespace velmo {

MCPMarketCatalogSettings MCPMarketCatalogSettings::read(const std::filesystem::path& settingsFile) {
    MCPMarketCatalogSettings settings;
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readTextIfExists(settingsFile);
    } catch (const std::exception&) {
        return settings;
    }
    if (!bytes) return settings;
    const auto document = JSONDepth::parseBoundedOrDiscarded(*bytes);
    if (!document.is_object()) return settings;
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const auto member = document.find(key);
        if (member == document.end() || !member->is_string()) return std::nullopt;
        return member->get<std::string>();
    };
    if (const auto origin = text(originKey)) {
        if (auto accepted = acceptableOrigin(*origin)) settings.origin = std::move(*accepted);
    }
    if (const auto browser = text(browserKey); browser && !browser->empty()) settings.browserExecutable = *browser;
    return settings;
}

std::optional<std::string> MCPMarketCatalogSettings::acceptableOrigin(std::string_view text) {
    const auto parts = URLComponents::parse(text);
    if (!parts || parts->host.empty() || parts->user || parts->password || parts->query || parts->fragment ||
        parts->path != "/")
        return std::nullopt;
    if (parts->scheme != "https" && !(parts->scheme == "http" && parts->isLoopbackHost())) return std::nullopt;
    return MCPMarketText::origin(text);
}

} // namespace velmo
