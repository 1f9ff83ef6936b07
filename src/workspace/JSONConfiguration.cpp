#include "workspace/JSONConfiguration.h"

#include <array>

namespace velmo::JSONConfiguration {
namespace {

constexpr char blank = ' ';

bool isLineBreak(char byte) { return byte == '\n' || byte == '\r'; }

bool isJSONWhitespace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// Client files run to megabytes of project history, so both passes skip
// ordinary bytes through a table instead of testing each one in turn.
using ByteSet = std::array<bool, 256>;

constexpr ByteSet byteSet(std::string_view members) {
    ByteSet set{};
    for (const char byte : members) {
        set[static_cast<unsigned char>(byte)] = true;
    }
    return set;
}

std::size_t skipTo(const ByteSet& stops, std::string_view bytes, std::size_t index) {
    while (index < bytes.size() && !stops[static_cast<unsigned char>(bytes[index])]) {
        ++index;
    }
    return index;
}

// From just after an opening quote: the index just past the closing quote,
// or the size when the string never closes. A quote is escaped exactly when
// an odd run of backslashes stands before it.
std::size_t stringEnd(std::string_view bytes, std::size_t start) {
    std::size_t quote = start;
    while ((quote = bytes.find('"', quote)) != std::string_view::npos) {
        std::size_t backslashes = 0;
        while (quote - backslashes > start && bytes[quote - backslashes - 1] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return quote + 1;
        }
        ++quote;
    }
    return bytes.size();
}

// Blanks every comment in place. Returns false, with `bytes` partly blanked,
// when a block comment is never closed.
bool blankComments(std::string& bytes) {
    static constexpr ByteSet stops = byteSet("\"/");
    const std::size_t size = bytes.size();
    std::size_t index = skipTo(stops, bytes, 0);
    while (index < size) {
        if (bytes[index] == '"') {
            index = skipTo(stops, bytes, stringEnd(bytes, index + 1));
            continue;
        }
        const char next = index + 1 < size ? bytes[index + 1] : '\0';
        if (next == '/') {
            for (; index < size && !isLineBreak(bytes[index]); ++index) {
                bytes[index] = blank;
            }
        } else if (next == '*') {
            // Searching from the byte after the "*" keeps "/*/" from closing itself.
            const auto close = bytes.find("*/", index + 2);
            if (close == std::string::npos) {
                return false;
            }
            for (; index < close + 2; ++index) {
                if (!isLineBreak(bytes[index])) {
                    bytes[index] = blank;
                }
            }
        } else {
            ++index;
        }
        index = skipTo(stops, bytes, index);
    }
    return true;
}

void blankTrailingCommas(std::string& bytes) {
    static constexpr ByteSet stops = byteSet("\",");
    const std::size_t size = bytes.size();
    std::size_t index = skipTo(stops, bytes, 0);
    while (index < size) {
        if (bytes[index] == '"') {
            index = skipTo(stops, bytes, stringEnd(bytes, index + 1));
            continue;
        }
        std::size_t next = index + 1;
        while (next < size && isJSONWhitespace(bytes[next])) {
            ++next;
        }
        if (next < size && (bytes[next] == '}' || bytes[next] == ']')) {
            bytes[index] = blank;
        }
        index = skipTo(stops, bytes, index + 1);
    }
}

} // namespace

std::string normalizedBytes(std::string_view bytes, bool removingTrailingCommas) {
    std::string result(bytes);
    if (!blankComments(result)) {
        return std::string(bytes);
    }
    if (removingTrailingCommas) {
        blankTrailingCommas(result);
    }
    return result;
}

} // namespace velmo::JSONConfiguration
