/*
 * Produces the displayable forms of a server's command line and URL, with sensitive values
 * replaced by a fixed mask. Both entry points ask isSensitiveName about the label and never judge
 * the value itself. A command is handled argument by argument, while a URL is parsed, stripped of
 * its user and password, given a masked query and put together again.
 */
#include "discovery/MCPDiscoveryService.h"

#include "platform/FileIO.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

namespace velmo {

namespace {

constexpr std::string_view mask = "\u2022\u2022\u2022\u2022";

// URLs are shown in their standard form, where a query holds ASCII only.
bool isASCII(unsigned char byte) { return byte < 0x80; }

std::string maskedQuery(const URLComponents& parts) {
    std::string query;
    bool first = true;
    // A parameter without a value stays bare, but a sensitive one is shown with the mask even
    // then.
    for (const auto& [name, value] : parts.queryItems()) {
        if (!first) query += '&';
        first = false;
        query += name;
        if (MCPDiscoveryService::isSensitiveName(name)) {
            query += "=" + std::string(mask);
        } else if (value) {
            query += "=" + *value;
        }
    }
    // The mask's bullets are not ASCII, so they need escaping before they can stand in a query.
    return URLComponents::percentEncoded(query, isASCII);
}

// libcurl writes percent escapes in lower case; the standard form has
// upper-case hexadecimal digits.
std::string withUpperCaseEscapes(std::string text) {
    // The bound ensures that two characters follow the percent sign. "%c3" becomes "%C3"; letters
    // outside escapes are untouched.
    for (std::size_t index = 0; index + 2 < text.size(); ++index) {
        if (text[index] != '%') continue;
        for (std::size_t digit = index + 1; digit <= index + 2; ++digit) {
            if (text[digit] >= 'a' && text[digit] <= 'f') text[digit] = static_cast<char>(text[digit] - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

std::string MCPDiscoveryService::sanitizedCommand(std::string_view command, const std::vector<std::string>& arguments) {
    std::string shown(command);
    bool maskNext = false;
    for (const std::string& argument : arguments) {
        std::string produced = argument;
        const auto equals = argument.find('=');
        // Tested first, so the value after a sensitive flag is masked whatever it looks like and
        // is not itself taken for another flag.
        if (maskNext) {
            produced = mask;
            maskNext = false;
        } else if (equals != std::string::npos && isSensitiveName(std::string_view(argument).substr(0, equals))) {
            produced = argument.substr(0, equals) + "=" + std::string(mask);
        } else if (isSensitiveName(argument)) {
            // The flag itself stays visible; its value is expected in the next argument.
            maskNext = true;
        }
        if (produced.empty()) continue;
        if (!shown.empty()) shown += ' ';
        shown += produced;
    }
    return shown;
}

std::string MCPDiscoveryService::sanitizedURL(std::string_view url) {
    std::optional<URLComponents> parts = URLComponents::parse(url);
    if (!parts) return std::string(url);
    parts->user.reset();
    parts->password.reset();
    if (parts->query) parts->query = maskedQuery(*parts);
    const std::optional<std::string> text = parts->text();
    return text ? withUpperCaseEscapes(*text) : std::string(url);
}

} // namespace velmo
