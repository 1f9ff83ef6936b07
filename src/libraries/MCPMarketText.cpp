/*
 * Wraps ICU and URL parsing for callers that hold UTF-8. The regular expression helpers convert
 * the text to UTF-16, open a matcher on it for a single call and close it on return. A pattern
 * that does not compile counts as no match, and an address that does not parse gives an absent
 * value.
 */
#include "libraries/MCPMarketText.h"

#include "platform/ICUText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <memory>
#include <unicode/uchar.h>
#include <unicode/uregex.h>
#include <unicode/utf16.h>

namespace velmo::MCPMarketText {
namespace {

using ICUText::length;
using ICUText::utf16;
using ICUText::utf8;

struct RegexClose {
    void operator()(URegularExpression* expression) const { uregex_close(expression); }
};
using Regex = std::unique_ptr<URegularExpression, RegexClose>;

// A matcher of `pattern` over `input`, which must outlive it; none when the
// pattern does not compile.
Regex matcher(std::string_view pattern, std::u16string_view input, uint32_t flags) {
    const std::u16string source = utf16(pattern);
    UErrorCode status = U_ZERO_ERROR;
    Regex made(uregex_open(source.data(), length(source), flags, nullptr, &status));
    if (U_FAILURE(status)) return nullptr;
    // ICU keeps a pointer to this text and does not copy it, so callers hold the UTF-16 string in
    // a local declared before the matcher.
    uregex_setText(made.get(), input.data(), length(input), &status);
    if (U_FAILURE(status)) return nullptr;
    return made;
}

} // namespace

std::string normalized(std::string_view text) {
    const std::u16string source = utf16(text);
    std::u16string collapsed;
    bool inWhiteSpace = false;
    for (int32_t index = 0; index < length(source);) {
        UChar32 character = 0;
        // Moves the index on by itself, by two units for a surrogate pair, which is why the loop
        // header has no increment.
        U16_NEXT(source.data(), index, length(source), character);
        if (character == 0x00A0 || u_isUWhiteSpace(character)) {
            if (!inWhiteSpace) collapsed.push_back(u' ');
            inWhiteSpace = true;
        } else {
            ICUText::append(collapsed, character);
            inWhiteSpace = false;
        }
    }
    return Text::trimmed(utf8(collapsed));
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    const std::u16string input = utf16(text);
    const auto found = matcher(pattern, input, 0);
    if (!found) return false;
    UErrorCode status = U_ZERO_ERROR;
    // -1: the whole input, from its start.
    const bool matched = uregex_matches(found.get(), -1, &status);
    return U_SUCCESS(status) && matched;
}

std::optional<std::vector<std::string>> firstMatchIgnoringCase(std::string_view pattern, std::string_view text) {
    const std::u16string input = utf16(text);
    const auto found = matcher(pattern, input, UREGEX_CASE_INSENSITIVE);
    UErrorCode status = U_ZERO_ERROR;
    if (!found || !uregex_findNext(found.get(), &status)) return std::nullopt;
    std::vector<std::string> groups;
    const int32_t groupCount = uregex_groupCount(found.get(), &status);
    // Group 0, the whole match, is left out, so element 0 is group 1. A pattern without groups
    // gives an empty list on a match, which differs from the absent value for no match.
    for (int32_t group = 1; group <= groupCount; ++group) {
        // ICU calls return at once on a failed status, so it is reset for each group. A group that
        // cannot be read still adds an empty string, which keeps the later ones at their
        // positions.
        status = U_ZERO_ERROR;
        const std::u16string captured =
            ICUText::written(16, status, [&](UChar* buffer, int32_t capacity, UErrorCode& error) {
                return uregex_group(found.get(), group, buffer, capacity, &error);
            });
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
