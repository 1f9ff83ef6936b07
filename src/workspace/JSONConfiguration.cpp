#include "workspace/JSONConfiguration.h"

#include "platform/JSONSpanScan.h"

#include <array>

namespace velmo::JSONConfiguration {
namespace {

constexpr char blankByte = ' ';

bool isLineBreak(char byte) { return byte == '\n' || byte == '\r'; }

// Client files run to megabytes of project history, so the pass skips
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

// Blanks the bytes from `from` to `to`, line breaks aside, so that the text
// keeps its line count.
void blank(std::string& bytes, std::size_t from, std::size_t to) {
    for (; from < to; ++from) {
        if (!isLineBreak(bytes[from])) {
            bytes[from] = blankByte;
        }
    }
}

// Whether the comma at `comma` is followed, past whitespace and comments,
// by a closing bracket.
bool isTrailingComma(std::string_view bytes, std::size_t comma) {
    const std::size_t next = JSONSpanScan::gapEnd(bytes, comma + 1);
    return next < bytes.size() && (bytes[next] == '}' || bytes[next] == ']');
}

} // namespace

std::string normalizedBytes(std::string_view bytes, bool removingTrailingCommas) {
    // One pass: the comment rules are the scanner's, so that the scanner
    // reads a file with comments exactly as a strict parser reads the
    // blanked copy.
    static constexpr ByteSet stops = byteSet("\"/,");
    std::string result(bytes);
    const std::size_t size = bytes.size();
    std::size_t index = skipTo(stops, bytes, 0);
    while (index < size) {
        if (bytes[index] == '"') {
            index = stringEnd(bytes, index + 1);
        } else if (bytes[index] == ',') {
            if (removingTrailingCommas && isTrailingComma(bytes, index)) {
                result[index] = blankByte;
            }
            ++index;
        } else if (const std::size_t end = JSONSpanScan::commentEnd(bytes, index); end != std::string_view::npos) {
            blank(result, index, end);
            index = end;
        } else if (index + 1 < size && bytes[index + 1] == '*') {
            // A block comment that never closes: the strict parse reports
            // the file as the user wrote it.
            return std::string(bytes);
        } else {
            ++index; // a slash that starts no comment is an ordinary byte
        }
        index = skipTo(stops, bytes, index);
    }
    return result;
}

} // namespace velmo::JSONConfiguration
