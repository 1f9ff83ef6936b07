/*
 * Decides which hosts skill installs talk to, from one key of the settings file. A value counts
 * only if it parses as a bare http or https origin on a loopback host; it then replaces both
 * endpoints together.
 */
#include "libraries/GitHubSettings.h"

#include "libraries/MCPMarketText.h"
#include "libraries/SettingsFileStrings.h"
#include "platform/URLComponents.h"

namespace velmo {

GitHubSettings GitHubSettings::read(const std::filesystem::path& settingsFile) {
    GitHubSettings settings;
    const auto file = SettingsFileStrings::read(settingsFile);
    if (!file.contains(originKey)) return settings;
    // A key that is present but yields no text is reported as ignored, not treated as absent.
    const auto origin = file.text(originKey);
    const auto accepted = origin ? acceptableOrigin(*origin) : std::nullopt;
    if (accepted)
        settings.endpoints = standIn(*accepted);
    else
        settings.ignoredOrigin = true;
    return settings;
}

std::optional<std::string> GitHubSettings::acceptableOrigin(std::string_view text) {
    const auto parts = URLComponents::parse(text);
    if (!parts || !parts->isOriginOnly() || !parts->isLoopbackHost()) return std::nullopt;
    if (parts->scheme != "http" && parts->scheme != "https") return std::nullopt;
    return MCPMarketText::origin(text);
}

GitHubEndpoints GitHubSettings::standIn(const std::string& origin) { return {origin + "/api", origin + "/raw"}; }

} // namespace velmo
