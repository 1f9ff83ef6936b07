#include "adapters/JSONTopLevelSectionRewriter.h"

#include "platform/JSONSpanScan.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace velmo::JSONTopLevelSectionRewriter {
namespace {

using nlohmann::json;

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

// The whole text checked and its root and member found, in one pass over
// the text as written (comments read as whitespace). A rejected text is
// parsed once more, blanked, by the JSON layer for its own account of what
// is wrong (nesting too deep included); only text after a NUL byte, which
// that parser stops at, leaves it without one.
JSONSpanScan strictScan(std::string_view text, std::string_view memberName) {
    JSONSpanScan scan = JSONSpanScan::of(text, {memberName}, JSONSpanScan::Syntax::withComments);
    if (!scan.isValidJSON) {
        JSONText::parse(JSONConfiguration::normalizedBytes(text, true), "The configuration");
        throw UserFacingError("The configuration is not valid JSON.");
    }
    return scan;
}

// The whitespace and comments between two tokens, comments blanked: a gap
// starts and ends outside any string or comment, so it reads the same on
// its own as in the whole text.
std::string blankedGap(std::string_view text, std::size_t start, std::size_t end) {
    return JSONConfiguration::normalizedBytes(text.substr(start, end - start), false);
}

// The whitespace before a token on its line, a comment counting as that
// many spaces, read from the gap before the token; nothing when the token
// before the gap stands on the same line.
std::string lineIndentation(std::string_view text, std::size_t gapStart, std::size_t token) {
    const std::string gap = blankedGap(text, gapStart, token);
    const std::size_t lineBreak = gap.find_last_of("\n\r");
    return lineBreak == std::string::npos ? std::string() : gap.substr(lineBreak + 1);
}

std::optional<std::string> firstTopLevelIndent(std::string_view text, const JSONSpanScan& scan) {
    const std::size_t afterBrace = scan.root.start + 1;
    const std::size_t first = JSONSpanScan::gapEnd(text, afterBrace);
    if (first < text.size() && text[first] == '"') {
        std::string indentation = lineIndentation(text, afterBrace, first);
        if (!indentation.empty()) {
            return indentation;
        }
    }
    return std::nullopt;
}

// The line ending the file uses, read from its first line break, so that
// written lines match the file's own (a file without one gets line feeds).
std::string_view lineEnding(std::string_view text) {
    const std::size_t lineFeed = text.find('\n');
    return lineFeed != std::string_view::npos && lineFeed > 0 && text[lineFeed - 1] == '\r' ? "\r\n" : "\n";
}

// The first line follows the key on its own line; the others are shifted so
// that a nested value lines up under its key.
std::string indentFollowingLines(std::string_view text, std::string_view indentation, std::string_view lineEnd) {
    std::string result;
    result.reserve(text.size());
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineBreak = text.find('\n', lineStart);
        if (lineStart > 0) {
            result += lineEnd;
            result += indentation;
        }
        result += text.substr(lineStart, lineBreak - lineStart);
        if (lineBreak == std::string_view::npos) {
            return result;
        }
        lineStart = lineBreak + 1;
    }
}

std::string member(std::string_view name, std::string_view rendered, std::string_view indentation,
                   std::string_view lineEnd) {
    std::string result;
    result += '"';
    result += name;
    result += "\": ";
    result += indentFollowingLines(rendered, indentation, lineEnd);
    return result;
}

std::string newDocument(std::string_view name, std::string_view rendered) {
    return "{\n  " + member(name, rendered, "  ", "\n") + "\n}\n";
}

std::string validated(std::string text, std::string_view sectionName) {
    const JSONSpanScan scan = strictScan(text, sectionName);
    if (!scan.rootIsObject || !scan.lastMemberIsObject) {
        throw RewriteError(RewriteError::Case::invalidRoot);
    }
    return text;
}

// Whether a value parses where a member of the root holds it: nested one
// level below the root, as deep as the scan allows.
bool isValidMemberValue(std::string_view value) {
    std::string member = "{\"\":";
    member += value;
    member += '}';
    return JSONSpanScan::of(member, {}).isValidJSON;
}

// Only the member's value changes, and the scan has shown the text valid
// around it, so the result needs no second pass over the whole text: it
// parses when the new value does where it stands. Of a repeated member the
// last is replaced, the one parsers keep, so that the client reads what was
// written; the earlier ones stay as written.
std::string replacingValue(std::string_view text, const JSONSpanScan& scan, std::string_view rendered,
                           std::string_view name) {
    const JSONSpanScan::Member& location = *scan.lastMember;
    const std::string indentation = lineIndentation(text, location.keyGapStart, location.keyStart);
    const std::string value = indentFollowingLines(rendered, indentation, lineEnding(text));
    std::string result;
    result.reserve(text.size() - (location.value.end - location.value.start) + value.size());
    result += text.substr(0, location.value.start);
    result += value;
    result += text.substr(location.value.end);
    if (!isValidMemberValue(value)) {
        return validated(std::move(result), name); // which tells what is wrong
    }
    return result;
}

// A trailing comma the user wrote is reused, and a comment is never taken
// for content. After blanking comments, the only byte the gap before the
// root's closing brace can hold besides whitespace is that comma.
bool needsComma(std::string_view text, const JSONSpanScan& scan) {
    const std::size_t closingBrace = scan.root.end - 1;
    const std::string gap = blankedGap(text, scan.rootClosingGapStart, closingBrace);
    if (gap.find_first_not_of(" \t\n\r") != std::string::npos) {
        return false;
    }
    const bool hasMembers = scan.rootClosingGapStart > scan.root.start + 1;
    return hasMembers;
}

// The member goes on a line of its own before the root's closing brace,
// laid out as a later replacement of it renders it (the key at the line's
// start, the file's line ends), so that rewriting the same servers again
// changes nothing. The comma follows the last member's value; no byte of
// the text is changed or dropped.
std::string insertingMember(std::string_view text, const JSONSpanScan& scan, std::string_view name,
                            std::string_view rendered) {
    const std::string_view lineEnd = lineEnding(text);
    const std::string indentation = firstTopLevelIndent(text, scan).value_or("  ");
    const std::size_t gapStart = scan.rootClosingGapStart;
    const std::size_t closingBrace = scan.root.end - 1;
    // A brace that starts its line (after its indentation) keeps that line:
    // the member goes on the line before it. The raw gap is read, so a line
    // break inside a block comment never counts.
    const std::string_view gap = text.substr(gapStart, closingBrace - gapStart);
    const std::size_t lineBreak = gap.find_last_of("\n\r");
    const bool braceStartsItsLine =
        lineBreak != std::string_view::npos && gap.find_first_not_of(" \t", lineBreak + 1) == std::string_view::npos;
    const std::size_t insertionPoint = braceStartsItsLine ? gapStart + lineBreak + 1 : closingBrace;

    std::string insertion = braceStartsItsLine ? "" : std::string(lineEnd);
    insertion += indentation;
    insertion += member(name, rendered, indentation, lineEnd);
    insertion += lineEnd;

    std::string result;
    result.reserve(text.size() + insertion.size() + 1);
    result += text.substr(0, gapStart);
    if (needsComma(text, scan)) {
        result += ',';
    }
    result += text.substr(gapStart, insertionPoint - gapStart);
    result += insertion;
    result += text.substr(insertionPoint);
    return result;
}

std::string replacing(std::string_view name, std::string_view rendered, std::string_view text,
                      const JSONSpanScan& scan) {
    if (!scan.rootIsObject) {
        throw RewriteError(RewriteError::Case::invalidRoot);
    }
    if (scan.lastMember) {
        return replacingValue(text, scan, rendered, name);
    }
    return validated(insertingMember(text, scan, name, rendered), name);
}

} // namespace

RewriteError::RewriteError(Case errorCase) : UserFacingError(text(errorCase)), case_(errorCase) {}

std::string replacingObject(std::string_view name, const json& value, std::string_view text) {
    const std::string rendered = renderedValue(value);
    if (isBlank(text)) {
        return validated(newDocument(name, rendered), name);
    }
    return replacing(name, rendered, text, strictScan(text, name));
}

std::string replacingObject(std::string_view name, const json& value, std::string_view text,
                            const JSONSpanScan& scanOfText) {
    if (!scanOfText.isValidJSON) {
        return replacingObject(name, value, text);
    }
    return replacing(name, renderedValue(value), text, scanOfText);
}

} // namespace velmo::JSONTopLevelSectionRewriter
