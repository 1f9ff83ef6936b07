#include "adapters/JSONTopLevelSectionRewriter.h"

#include "adapters/TopLevelMemberScan.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace velmo::JSONTopLevelSectionRewriter {
namespace {

using nlohmann::json;
using Bytes = std::string_view;

const char* text(RewriteError::Case errorCase) {
    switch (errorCase) {
    case RewriteError::Case::invalidRoot:
        return "The configuration is not a valid JSON object.";
    case RewriteError::Case::serializationFailed:
        return "The updated configuration could not be generated.";
    }
    return "";
}

bool isWhitespace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

std::size_t skipWhitespace(Bytes bytes, std::size_t index) {
    while (index < bytes.size() && isWhitespace(bytes[index])) {
        ++index;
    }
    return index;
}

// Blank in the Unicode sense. Client files start with ASCII, so the
// Unicode-aware trim only runs for the rare text that begins otherwise.
bool isBlank(std::string_view text) {
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80) {
            return Text::trimmed(text).empty();
        }
        if (!isWhitespace(byte) && byte != '\v' && byte != '\f') {
            return false;
        }
    }
    return true;
}

std::string renderedValue(const json& value) {
    if (!value.is_object()) {
        throw RewriteError(RewriteError::Case::serializationFailed);
    }
    try {
        return value.dump(2, ' ', false, json::error_handler_t::strict);
    } catch (const json::type_error&) {
        // Strings that are not UTF-8 cannot go into a client file.
        throw RewriteError(RewriteError::Case::serializationFailed);
    }
}

// The strict parse of a normalised document, the root's braces and the
// member's place, in one pass. A rejected text is parsed once more by the
// JSON layer for its own account of what is wrong; only text after a NUL
// byte, which that parser stops at, leaves it without one.
TopLevelMemberScan strictScan(Bytes normalized, std::string_view memberName) {
    TopLevelMemberScan scan = TopLevelMemberScan::of(normalized, memberName);
    if (!scan.isValidJSON) {
        JSONText::parse(normalized, "The configuration");
        throw UserFacingError("The configuration is not valid JSON.");
    }
    return scan;
}

// The whitespace before `position` on its line, or nothing when anything
// else stands there. Read from normalised bytes, a comment counts as spaces.
std::string lineIndentation(std::size_t position, Bytes bytes) {
    std::size_t lineStart = position;
    while (lineStart > 0 && bytes[lineStart - 1] != '\n' && bytes[lineStart - 1] != '\r') {
        --lineStart;
    }
    const Bytes prefix = bytes.substr(lineStart, position - lineStart);
    for (const char byte : prefix) {
        if (!isWhitespace(byte)) {
            return {};
        }
    }
    return std::string(prefix);
}

std::optional<std::string> firstTopLevelIndent(Bytes bytes, const TopLevelMemberScan& root) {
    const std::size_t first = skipWhitespace(bytes, root.rootOpen + 1);
    if (first < root.rootClose && bytes[first] == '"') {
        std::string indentation = lineIndentation(first, bytes);
        if (!indentation.empty()) {
            return indentation;
        }
    }
    return std::nullopt;
}

// The first line follows the key on its own line; the others are shifted so
// that a nested value lines up under its key.
std::string indentFollowingLines(std::string_view text, std::string_view indentation) {
    std::string result;
    result.reserve(text.size());
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineEnd = text.find('\n', lineStart);
        if (lineStart > 0) {
            result += '\n';
            result += indentation;
        }
        result += text.substr(lineStart, lineEnd - lineStart);
        if (lineEnd == std::string_view::npos) {
            return result;
        }
        lineStart = lineEnd + 1;
    }
}

std::string member(std::string_view name, std::string_view rendered, std::string_view indentation) {
    std::string result;
    result += '"';
    result += name;
    result += "\": ";
    result += indentFollowingLines(rendered, indentation);
    return result;
}

std::string newDocument(std::string_view name, std::string_view rendered) {
    return "{\n  " + member(name, rendered, "  ") + "\n}\n";
}

std::string replacingValue(std::string_view text, Bytes normalized,
                           TopLevelMemberScan::Member location, std::string_view rendered) {
    const std::string indentation = lineIndentation(location.keyStart, normalized);
    const std::string value = indentFollowingLines(rendered, indentation);
    std::string result;
    result.reserve(text.size() - (location.valueEnd - location.valueStart) + value.size());
    result += text.substr(0, location.valueStart);
    result += value;
    result += text.substr(location.valueEnd);
    return result;
}

// A trailing comma the user wrote is reused, and a comment is never taken
// for content: the test reads the text with comments blanked, commas kept.
bool needsComma(std::string_view text, const TopLevelMemberScan& root) {
    const std::string commented = JSONConfiguration::normalizedBytes(text, false);
    std::size_t last = root.rootClose;
    while (last > root.rootOpen + 1 && isWhitespace(commented[last - 1])) {
        --last;
    }
    return last > root.rootOpen + 1 && commented[last - 1] != ',';
}

// The member goes just before the root's closing brace, on a line of its
// own; no byte of the text is changed or dropped.
std::string insertingMember(std::string_view text, Bytes normalized, const TopLevelMemberScan& root,
                            std::string_view name, std::string_view rendered) {
    const std::string indentation = firstTopLevelIndent(normalized, root).value_or("  ");
    std::string insertion = "\n";
    if (needsComma(text, root)) {
        insertion += ',';
    }
    insertion += indentation;
    insertion += member(name, rendered, indentation);
    insertion += '\n';

    std::string result;
    result.reserve(text.size() + insertion.size());
    result += text.substr(0, root.rootClose);
    result += insertion;
    result += text.substr(root.rootClose);
    return result;
}

std::string validated(std::string text, std::string_view sectionName) {
    const TopLevelMemberScan scan =
        strictScan(JSONConfiguration::normalizedBytes(text, true), sectionName);
    if (!scan.rootIsObject || !scan.lastMemberIsObject) {
        throw RewriteError(RewriteError::Case::invalidRoot);
    }
    return text;
}

} // namespace

RewriteError::RewriteError(Case errorCase) : UserFacingError(text(errorCase)), case_(errorCase) {}

std::string replacingObject(std::string_view name, const json& value, std::string_view text) {
    const std::string rendered = renderedValue(value);
    if (isBlank(text)) {
        return validated(newDocument(name, rendered), name);
    }
    const std::string normalized = JSONConfiguration::normalizedBytes(text, true);
    const TopLevelMemberScan scan = strictScan(normalized, name);
    if (!scan.rootIsObject) {
        throw RewriteError(RewriteError::Case::invalidRoot);
    }
    if (scan.firstMember) {
        return validated(replacingValue(text, normalized, *scan.firstMember, rendered), name);
    }
    return validated(insertingMember(text, normalized, scan, name, rendered), name);
}

} // namespace velmo::JSONTopLevelSectionRewriter
