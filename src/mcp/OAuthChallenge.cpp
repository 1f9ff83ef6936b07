/*
 * Reads a WWW-Authenticate header for the address of a server's sign-in metadata. parse looks for
 * "bearer" in any letter case, then has parameter cut the header at commas and compare the key of
 * each part; a value that does not parse as a URL is dropped, and the resource is filled in
 * whatever happens.
 */
#include "mcp/OAuthChallenge.h"

#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <strings.h>

namespace velmo {
namespace {

std::string_view trimmedSpacesAndTabs(std::string_view text) { return Text::trimmingCharacters(text, " \t"); }

// Drops the scheme in front of the first parameter: "Bearer resource_metadata" gives
// "resource_metadata". Blank text gives an empty view, which parameter skips.
std::string_view lastWord(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    text = text.substr(0, end + 1);
    const auto space = text.rfind(' ');
    return space == std::string_view::npos ? text : text.substr(space + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

OAuthChallenge OAuthChallenge::parse(const std::optional<std::string>& header, const std::string& serverURL) {
    OAuthChallenge challenge{std::nullopt, serverURL};
    if (!header || Text::lowercased(*header).find("bearer") == std::string::npos) return challenge;
    const auto value = parameter(*header, "resource_metadata");
    if (value && URLComponents::parse(*value)) challenge.resourceMetadataURL = *value;
    return challenge;
}

std::optional<std::string> OAuthChallenge::parameter(std::string_view header, std::string_view name) {
    std::size_t start = 0;
    while (start <= header.size()) {
        auto end = header.find(',', start);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view part = trimmedSpacesAndTabs(header.substr(start, end - start));
        // Moved on before the checks below, since they continue the loop. After the last part
        // start is size + 1, which ends it.
        start = end + 1;
        // The first "=" divides key from value, so a URL value with "?a=b" stays whole.
        const auto equals = part.find('=');
        if (part.empty() || equals == std::string_view::npos) continue;
        const std::string_view key = lastWord(trimmedSpacesAndTabs(part.substr(0, equals)));
        if (key.empty() || !equalsIgnoringCase(key, name)) continue;
        std::string_view value = trimmedSpacesAndTabs(part.substr(equals + 1));
        while (value.starts_with('"')) value.remove_prefix(1);
        while (value.ends_with('"')) value.remove_suffix(1);
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace velmo
