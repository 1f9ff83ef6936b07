#include "libraries/MCPMarketText.h"

#include "platform/ICUText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <memory>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo::MCPMarketText {
namespace {

using ICUText::unicode;
using ICUText::utf8;

std::unique_ptr<icu::RegexMatcher> matcher(std::string_view pattern, const icu::UnicodeString& input,
                                           uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> made(new icu::RegexMatcher(unicode(pattern), input, flags, status));
    if (U_FAILURE(status)) return nullptr;
    return made;
}

} // namespace

std::string normalized(std::string_view text) {
    const icu::UnicodeString source = unicode(text);
    icu::UnicodeString collapsed;
    bool inWhiteSpace = false;
    for (int32_t index = 0; index < source.length();) {
        const UChar32 character = source.char32At(index);
        index += U16_LENGTH(character);
        if (character == 0x00A0 || u_isUWhiteSpace(character)) {
            if (!inWhiteSpace) collapsed.append(UChar32(' '));
            inWhiteSpace = true;
        } else {
            collapsed.append(character);
            inWhiteSpace = false;
        }
    }
    return Text::trimmed(utf8(collapsed));
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    const icu::UnicodeString input = unicode(text);
    const auto found = matcher(pattern, input, 0);
    if (!found) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = found->matches(status);
    return U_SUCCESS(status) && matched;
}

std::optional<std::vector<std::string>> firstMatchIgnoringCase(std::string_view pattern, std::string_view text) {
    const icu::UnicodeString input = unicode(text);
    const auto found = matcher(pattern, input, UREGEX_CASE_INSENSITIVE);
    if (!found || !found->find()) return std::nullopt;
    std::vector<std::string> groups;
    for (int32_t group = 1; group <= found->groupCount(); ++group) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString captured = found->group(group, status);
        groups.push_back(U_SUCCESS(status) ? utf8(captured) : std::string());
    }
    return groups;
}

std::optional<std::string> origin(std::string_view url) {
    const auto parts = URLComponents::parse(url);
    if (!parts || parts->host.empty()) return std::nullopt;
    std::string result = parts->scheme + "://" + Text::lowercased(parts->host);
    const bool defaultPort = parts->port && ((parts->scheme == "https" && *parts->port == "443") ||
                                             (parts->scheme == "http" && *parts->port == "80"));
    if (parts->port && !defaultPort) result += ":" + *parts->port;
    return result;
}

std::optional<std::string> path(std::string_view url) {
    const auto parts = URLComponents::parse(url);
    if (!parts) return std::nullopt;
    return parts->path;
}

} // namespace velmo::MCPMarketText
