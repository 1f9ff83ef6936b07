#include "adapters/ConfigurationPreviewRedactor.h"

#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "workspace/CredentialNames.h"
#include "workspace/JSONConfiguration.h"
#include "workspace/URLCredentials.h"

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace velmo::ConfigurationPreviewRedactor {

namespace {

// Hyphens count as underscores, so that names such as "api-key" and
// "X-API-Key" are caught like "api_key".
bool isSensitive(std::string_view name) {
    std::string normalized(name);
    std::replace(normalized.begin(), normalized.end(), '-', '_');
    return CredentialNames::isSensitiveName(normalized);
}

bool isArgumentsMember(std::string_view name) { return Text::lowercased(name) == "args"; }

// --api-key gives api_key.
std::string flagName(std::string_view flag) {
    const size_t first = flag.find_first_not_of('-');
    if (first == std::string_view::npos) return {};
    const size_t last = flag.find_last_not_of('-');
    std::string name(flag.substr(first, last - first + 1));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool hasSensitiveQueryItem(const URLComponents& url) {
    for (const auto& [name, value] : url.queryItems()) {
        if (!value) continue;
        const std::string decoded = URLComponents::percentDecoded(*value);
        if (isSensitive(URLComponents::percentDecoded(name)) && !decoded.empty() &&
            !CredentialNames::isReference(decoded))
            return true;
    }
    return false;
}

// A URL under a member such as "url" or "server_url" that carries a user,
// a password or a sensitive query item.
bool isCredentialBearingURL(std::string_view key, std::string_view value) {
    std::string name = Text::lowercased(key);
    std::erase_if(name, [](char character) { return character == '_' || character == '-'; });
    if (name != "url" && name != "serverurl") return false;
    const std::optional<URLComponents> url = URLComponents::parse(value);
    if (!url) return false;
    for (const std::optional<std::string>& credential : {url->user, url->password})
        if (credential && !credential->empty()) return true;
    return hasSensitiveQueryItem(*url);
}

// A URL that holds a password ("postgresql://admin:pw@db/app") or a
// credential parameter is a credential under any member and as any
// argument; a user name alone counts only in a url member.
bool holdsCredentialURL(std::string_view value) { return !URLCredentials::in(value).empty(); }

// A header written whole as one argument ("Authorization: Bearer sk-…",
// "X-API-Key: k").
bool isCredentialHeader(std::string_view argument) {
    const size_t colon = argument.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view name = argument.substr(0, colon);
    const bool isName = name.find_first_of(" \t/") == std::string_view::npos;
    return isName && isSensitive(name) && !Text::trimmingSpaceSeparators(argument.substr(colon + 1)).empty();
}

// An empty value hides nothing, and hiding it would blank every empty
// string of the document.
bool isSensitiveValue(std::string_view key, std::string_view value) {
    if (value.empty() || CredentialNames::isReference(value)) return false;
    return isSensitive(key) || isCredentialBearingURL(key, value) || holdsCredentialURL(value);
}

// Positions of the command-line arguments that are secrets: the one after a
// sensitive flag (whatever it looks like), a whole sensitive "--flag=value"
// argument, a URL holding a credential and a header written whole.
std::vector<size_t> sensitiveArgumentIndices(const std::vector<std::string_view>& arguments) {
    std::vector<size_t> indices;
    bool expectsSecret = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        if (expectsSecret) {
            if (!argument.empty() && !CredentialNames::isReference(argument)) indices.push_back(index);
            expectsSecret = false;
            continue;
        }
        if (!CredentialNames::isReference(argument) && (holdsCredentialURL(argument) || isCredentialHeader(argument))) {
            indices.push_back(index);
            continue;
        }
        if (!argument.starts_with('-')) continue;
        const size_t equals = argument.find('=');
        if (equals == std::string_view::npos) {
            expectsSecret = isSensitive(flagName(argument));
            continue;
        }
        const std::string_view value = argument.substr(equals + 1);
        if (isSensitive(flagName(argument.substr(0, equals))) && !value.empty() &&
            !CredentialNames::isReference(value))
            indices.push_back(index);
    }
    return indices;
}

// ---- JSON: hide every whole JSON string equal to a sensitive value.

std::optional<std::vector<std::string_view>> textList(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string_view> texts;
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        texts.push_back(element.get_ref<const std::string&>());
    }
    return texts;
}

void collectSensitiveLiterals(const nlohmann::json& value, std::set<std::string>& literals) {
    if (value.is_array()) {
        for (const auto& element : value) collectSensitiveLiterals(element, literals);
        return;
    }
    if (!value.is_object()) return;
    for (const auto& [name, member] : value.items()) {
        if (member.is_string() && isSensitiveValue(name, member.get_ref<const std::string&>()))
            literals.insert(member.get<std::string>());
        if (isArgumentsMember(name))
            if (const auto arguments = textList(member))
                for (size_t index : sensitiveArgumentIndices(*arguments))
                    literals.emplace((*arguments)[index]);
        collectSensitiveLiterals(member, literals);
    }
}

// The literal as a JSON string, quotation marks included, first with "/"
// escaped, then plain, since client files are written either way.
std::vector<std::string> encodeJSONStrings(const std::string& literal) {
    std::vector<std::string> forms{JSONText::compact(literal, JSONText::Slashes::escaped)};
    std::string plain = JSONText::compact(literal, JSONText::Slashes::unescaped);
    if (plain != forms.front()) forms.push_back(std::move(plain));
    return forms;
}

void replaceAll(std::string& text, std::string_view target, std::string_view replacement) {
    for (size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, at + replacement.size()))
        text.replace(at, target.size(), replacement);
}

size_t characterCount(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string redactJSON(std::string_view text, const nlohmann::json& document) {
    std::set<std::string> collected;
    collectSensitiveLiterals(document, collected);
    std::string result(text);
    if (collected.empty()) return result;
    // Longest first, so that a secret holding a shorter one is hidden whole.
    std::vector<std::string> literals(collected.begin(), collected.end());
    std::stable_sort(literals.begin(), literals.end(), [](const auto& left, const auto& right) {
        return characterCount(left) > characterCount(right);
    });
    const std::string replacement = encodeJSONStrings(std::string(placeholder)).front();
    for (const std::string& literal : literals)
        for (const std::string& form : encodeJSONStrings(literal)) replaceAll(result, form, replacement);
    return result;
}

// ---- TOML values the line rule cannot see.

bool spansLines(const toml::source_region& region) { return region.begin.line != region.end.line; }

void collectRegions(const toml::array& array, std::vector<toml::source_region>& regions);

void collectArgumentRegions(const toml::array& array, std::vector<toml::source_region>& regions) {
    std::vector<std::string_view> arguments;
    for (const toml::node& element : array) {
        const auto* text = element.as_string();
        if (!text) return;
        arguments.push_back(text->get());
    }
    for (size_t index : sensitiveArgumentIndices(arguments))
        regions.push_back(array[index].source());
}

// Inline tables and arrays (env = { API_KEY = "..." }, args = [...]) and
// values spread over several lines; a plain one-line assignment is left to
// the line rule.
void collectRegions(const toml::table& table, bool nested, std::vector<toml::source_region>& regions) {
    for (const auto& [key, value] : table) {
        if (const auto* text = value.as_string();
            text && (nested || spansLines(text->source())) && isSensitiveValue(key.str(), text->get()))
            regions.push_back(text->source());
        const toml::array* array = value.as_array();
        if (array && isArgumentsMember(key.str())) collectArgumentRegions(*array, regions);
        if (array) collectRegions(*array, regions);
        if (const toml::table* inner = value.as_table())
            collectRegions(*inner, nested || inner->is_inline(), regions);
    }
}

void collectRegions(const toml::array& array, std::vector<toml::source_region>& regions) {
    for (const toml::node& element : array) {
        // An element that is a table of its own ([[...]]) is plain lines again.
        if (const toml::table* inner = element.as_table())
            collectRegions(*inner, inner->is_inline(), regions);
        if (const toml::array* inner = element.as_array()) collectRegions(*inner, regions);
    }
}

// Byte offset of a parser position: lines counted at line feeds, columns in
// characters, both from 1.
class PositionIndex {
public:
    explicit PositionIndex(std::string_view text) : text_(text) {
        lineStarts_.push_back(0);
        for (size_t offset = 0; offset < text.size(); ++offset)
            if (text[offset] == '\n') lineStarts_.push_back(offset + 1);
    }

    std::optional<size_t> offset(const toml::source_position& position) const {
        if (position.line == 0 || position.line > lineStarts_.size() || position.column == 0)
            return std::nullopt;
        size_t offset = lineStarts_[position.line - 1];
        for (toml::source_index column = 1; column < position.column; ++column) {
            if (offset >= text_.size()) return std::nullopt;
            do ++offset;
            while (offset < text_.size() && (static_cast<unsigned char>(text_[offset]) & 0xC0) == 0x80);
        }
        return offset;
    }

private:
    std::string_view text_;
    std::vector<size_t> lineStarts_;
};

std::string redactNestedTOMLValues(std::string_view text) {
    std::vector<toml::source_region> regions;
    try {
        const toml::table document = toml::parse(text);
        collectRegions(document, false, regions);
    } catch (const toml::parse_error&) {
        return std::string(text);
    }
    const PositionIndex index(text);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const toml::source_region& region : regions) {
        const auto begin = index.offset(region.begin);
        const auto end = index.offset(region.end);
        if (begin && end && *begin < *end) ranges.emplace_back(*begin, *end);
    }
    // From the end, so that earlier offsets stay valid.
    std::sort(ranges.begin(), ranges.end(), std::greater<>());
    std::string result(text);
    const std::string replacement = "\"" + std::string(placeholder) + "\"";
    size_t limit = result.size();
    for (const auto& [begin, end] : ranges) {
        if (end > limit) continue;
        result.replace(begin, end - begin, replacement);
        limit = begin;
    }
    return result;
}

// ---- Lines of "key = value".

std::string_view trimmingQuotes(std::string_view text) { return Text::trimmingCharacters(text, "\"'"); }

std::string redactedLine(std::string_view line) {
    const std::string withoutComment(CredentialNames::stripTOMLComment(line));
    const size_t equals = withoutComment.find('=');
    if (equals == std::string::npos) return std::string(line);
    const std::string_view assignment = withoutComment;
    const std::string_view key = trimmingQuotes(Text::trimmingSpaceSeparators(assignment.substr(0, equals)));
    const std::string_view value =
        trimmingQuotes(Text::trimmingSpaceSeparators(assignment.substr(equals + 1)));
    if (!isSensitiveValue(key, value)) return std::string(line);
    // Whatever followed the equals sign goes, a comment included.
    return std::string(line.substr(0, equals + 1)) + " \"" + std::string(placeholder) + "\"";
}

std::string redactAssignments(std::string_view text) {
    std::string result;
    size_t start = 0;
    for (;;) {
        const size_t lineFeed = text.find('\n', start);
        result += redactedLine(text.substr(start, lineFeed - start));
        if (lineFeed == std::string_view::npos) break;
        result += '\n';
        start = lineFeed + 1;
    }
    return result;
}

} // namespace

std::string redact(std::string_view text) {
    if (text.empty()) return {};
    const std::string normalized = JSONConfiguration::normalizedBytes(text, true);
    const nlohmann::json document = JSONDepth::parseBoundedOrDiscarded(normalized);
    if (!document.is_discarded() && (document.is_object() || document.is_array()))
        return redactJSON(text, document);
    return redactAssignments(redactNestedTOMLValues(text));
}

} // namespace velmo::ConfigurationPreviewRedactor
