// The line-wise tools that tell the managed tables of a Codex config.toml
// from the user's own settings. They work on any text and never parse the
// whole file, so comments and layout outside the managed tables survive.

#include "workspace/CanonicalWorkspaceService.h"

#include "platform/Text.h"
#include "workspace/CodexTOML.h"

#include <algorithm>
#include <cstdio>

namespace velmo {

namespace {

constexpr std::string_view markerLine = "# Managed by Velmo";
constexpr std::string_view managedTableName = "mcp_servers";

bool isSpaceOrLineBreak(char32_t character)
{
    return Text::isSpaceSeparator(character) || Text::isLineBreak(character);
}

bool isBlank(std::string_view line)
{
    // An empty line has no characters to fail the test, so it counts as blank.
    const auto characters = Text::codePoints(line);
    return std::all_of(characters.begin(), characters.end(), isSpaceOrLineBreak);
}

// The pieces between line feeds, empty ones included. A carriage return
// and line feed pair is one character of the text, not a line break, so a
// file written with such pairs is a single line here.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (auto feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', feed + 1)) {
        // Leaving `start` alone lets the piece run on across the pair.
        if (feed > 0 && text[feed - 1] == '\r')
            continue;
        pieces.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    // The rest goes in even when empty: "a\n" gives "a" and "", and an empty text gives one empty
    // piece. joined() can therefore restore the text exactly.
    pieces.push_back(text.substr(start));
    return pieces;
}

enum class LineKind { managedHeader, otherHeader, marker, other };

LineKind kindOf(std::string_view line)
{
    const auto content = Text::trimmingSpaceSeparators(line);
    if (content == markerLine)
        return LineKind::marker;
    // The length is tested first because front() and back() need at least one character.
    if (content.size() < 2 || content.front() != '[' || content.back() != ']')
        return LineKind::other;
    const auto inner = content.substr(1, content.size() - 2);
    // The dot keeps longer names apart: "[mcp_servers.github.env]" is managed, "[mcp_servers_old]"
    // is not.
    const bool managed = inner == managedTableName ||
                         (inner.starts_with(managedTableName) && inner.substr(managedTableName.size()).starts_with('.'));
    return managed ? LineKind::managedHeader : LineKind::otherHeader;
}

bool isHeader(LineKind kind)
{
    return kind == LineKind::managedHeader || kind == LineKind::otherHeader;
}

std::string joined(const std::vector<std::string_view>& pieces)
{
    // One byte per piece covers the line feeds between them.
    std::size_t size = pieces.size();
    for (const auto piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += pieces[i];
    }
    return text;
}

std::string joinedWithoutTrailingBlankLines(std::vector<std::string_view> kept)
{
    while (!kept.empty() && isBlank(kept.back()))
        kept.pop_back();
    return joined(kept);
}

// The server a header line opens: the first key under "mcp_servers" when
// the line alone parses, none otherwise.
std::optional<std::string> serverOfHeader(std::string_view line)
{
    // "[mcp_servers.github]" and "[mcp_servers.github.env]" both give "github", which is how
    // mcpTableChunks() keeps a server's tables together.
    const auto document = CodexTOML::parseIfValid(Text::trimmingSpaceSeparators(line));
    return document ? CodexTOML::firstServerName(*document) : std::nullopt;
}

bool needsEscape(char character)
{
    // Unsigned, because the bytes of a multi-byte UTF-8 character could otherwise be negative and
    // pass for control characters.
    const auto byte = static_cast<unsigned char>(character);
    return character == '\\' || character == '"' || byte < 0x20 || byte == 0x7F;
}

void appendEscaped(std::string& text, char character)
{
    switch (character) {
    case '\\':
        text += "\\\\";
        return;
    case '"':
        text += "\\\"";
        return;
    case '\n':
        text += "\\n";
        return;
    case '\r':
        text += "\\r";
        return;
    case '\t':
        text += "\\t";
        return;
    }
    // TOML allows no other control character raw in a basic string.
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(character));
    text += escape;
}

} // namespace

void CanonicalWorkspaceService::appendQuoted(std::string& text, std::string_view value)
{
    text += '"';
    // The runs between characters to escape go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!needsEscape(value[i]))
            continue;
        // For a"b the quote at index 1 first sends out "a", then its escape, and moves `run` to 2;
        // the append after the loop adds "b".
        text.append(value.substr(run, i - run));
        appendEscaped(text, value[i]);
        run = i + 1;
    }
    text.append(value.substr(run));
    text += '"';
}

std::string CanonicalWorkspaceService::quoted(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    appendQuoted(result, text);
    return result;
}

std::string CanonicalWorkspaceService::removingMCPSections(std::string_view text)
{
    std::vector<std::string_view> kept;
    // Starts false so that settings above the first header are kept.
    bool insideManagedTable = false;
    for (const auto line : lines(text)) {
        switch (kindOf(line)) {
        case LineKind::managedHeader:
            insideManagedTable = true;
            break;
        case LineKind::otherHeader:
            insideManagedTable = false;
            kept.push_back(line);
            break;
        // Dropped wherever it stands, because joinConfiguration() writes a new one; keeping it
        // would add another marker with each rewrite. The state does not change, so the lines
        // after it are still judged by the last header.
        case LineKind::marker:
            break;
        case LineKind::other:
            if (!insideManagedTable)
                kept.push_back(line);
            break;
        }
    }
    return joinedWithoutTrailingBlankLines(std::move(kept));
}

std::string CanonicalWorkspaceService::extractingMCPSections(std::string_view text)
{
    std::vector<std::string_view> kept;
    bool insideManagedTable = false;
    for (const auto line : lines(text)) {
        const auto kind = kindOf(line);
        // The state changes before the line is tested, so a managed header is kept with its table
        // and a foreign header already ends it. Lines before the first header are left out.
        if (isHeader(kind))
            insideManagedTable = kind == LineKind::managedHeader;
        if (insideManagedTable)
            kept.push_back(line);
    }
    return joinedWithoutTrailingBlankLines(std::move(kept));
}

std::vector<std::string> CanonicalWorkspaceService::mcpTableChunks(std::string_view text)
{
    struct Chunk {
        std::optional<std::string> server;
        std::vector<std::string_view> lines;
    };
    // The chunks hold views into this string, so it has to outlive them; only the joined texts are
    // returned.
    const auto managed = extractingMCPSections(text);
    std::vector<Chunk> chunks;
    for (const auto line : lines(managed)) {
        if (isHeader(kindOf(line))) {
            auto server = serverOfHeader(line);
            // Only neighbouring tables are merged: headers for a, a.env, b, a give three chunks,
            // the last a standing alone. Headers without a server name compare equal and share a
            // chunk as well.
            if (chunks.empty() || chunks.back().server != server)
                chunks.push_back({std::move(server), {}});
        }
        // Without managed tables the text is empty and still yields one empty line; no chunk is
        // open then, so the result is empty.
        if (!chunks.empty())
            chunks.back().lines.push_back(line);
    }
    std::vector<std::string> texts;
    texts.reserve(chunks.size());
    for (const auto& chunk : chunks)
        texts.push_back(joined(chunk.lines));
    return texts;
}

std::string CanonicalWorkspaceService::joinConfiguration(std::string_view preserved, std::string_view generated)
{
    std::string text;
    // With no settings to preserve, the marker is left out too and the text starts with the
    // generated tables.
    if (!isBlank(preserved)) {
        // The 4 counts the line feeds: two after the preserved text, one after the marker and one
        // at the end.
        text.reserve(preserved.size() + markerLine.size() + generated.size() + 4);
        text.append(preserved).append("\n\n").append(markerLine).append("\n");
    }
    text.append(generated).append("\n");
    return text;
}

} // namespace velmo
