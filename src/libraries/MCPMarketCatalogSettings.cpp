/*
 * Reads the catalog's origin and browser from the settings file, starting from the defaults and
 * replacing one only when its value qualifies. The two are judged separately, so a rejected origin
 * does not discard the browser.
 */
#include "libraries/MCPMarketCatalogSettings.h"

#include "libraries/MCPMarketText.h"
#include "libraries/SettingsFileStrings.h"
#include "platform/URLComponents.h"

namespace velmo {

MCPMarketCatalogSettings MCPMarketCatalogSettings::read(const std::filesystem::path& settingsFile) {
    MCPMarketCatalogSettings settings;
    const auto file = SettingsFileStrings::read(settingsFile);
    if (const auto origin = file.text(originKey)) {
        if (auto accepted = acceptableOrigin(*origin)) settings.origin = std::move(*accepted);
    }
    if (const auto browser = file.text(browserKey); browser && !browser->empty()) settings.browserExecutable = *browser;
    return settings;
}

std::optional<std::string> MCPMarketCatalogSettings::acceptableOrigin(std::string_view text) {
    const auto parts = URLComponents::parse(text);
    if (!parts || !parts->isOriginOnly()) return std::nullopt;
    if (parts->scheme != "https" && !(parts->scheme == "http" && parts->isLoopbackHost())) return std::nullopt;
    return MCPMarketText::origin(text);
}

} // namespace velmo
