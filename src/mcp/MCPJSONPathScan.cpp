#include "mcp/MCPJSONPathScan.h"

#include "platform/FileIO.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo {
namespace {

constexpr std::uint64_t everyByte = 0x0101010101010101ULL;
constexpr std::uint64_t highBits = 0x8080808080808080ULL;

// Whether any of the eight bytes is below `limit` (at most 0x80).
constexpr std::uint64_t anyByteBelow(std::uint64_t word, std::uint64_t limit) {
    return (word - everyByte * limit) & ~word & highBits;
}

constexpr std::uint64_t anyByteIs(std::uint64_t word, unsigned char byte) {
    return anyByteBelow(word ^ (everyByte * byte), 1);
}

// Eight bytes of a string's content that need a closer look: its end, an
// escape, or a control character (never allowed raw).
bool needsCloserLook(std::uint64_t word) {
    return (anyByteIs(word, '"') | anyByteIs(word, '\\') | anyByteBelow(word, 0x20)) != 0;
}

bool isWhitespace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

int hexValue(char byte) {
    if (isDigit(byte)) return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// Read in the C locale, whatever the process has set.
double numberValue(std::string_view token) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text(token);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

bool keyEquals(std::string_view quotedKey, std::string_view name) {
    const std::string_view content = quotedKey.substr(1, quotedKey.size() - 2);
    if (content.find('\\') == std::string_view::npos) return content == name;
    const auto decoded = nlohmann::json::parse(quotedKey, nullptr, false);
    return decoded.is_string() && decoded.get_ref<const std::string&>() == name;
}

bool hasRepeatedKey(std::vector<std::string_view> keys) {
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

class Scanner {
public:
    Scanner(std::string_view bytes, std::initializer_list<std::string_view> path)
        : bytes_(bytes), path_(path.begin(), path.end()) {}

    MCPJSONPathScan run() {
        result_.isValidJSON = document();
        if (result_.isValidJSON && found_ && !pathRepeated_) {
            result_.value = found_;
            result_.valueIsCompact = foundIsCompact_;
        }
        return result_;
    }

private:
    // What the value after the current key is to the path.
    enum class Role { none, pathObject, target };

    struct Container {
        bool isObject;
        bool onPath;          // the object at this depth of the path
        bool pathKeySeen = false;
        std::vector<std::string_view> keys; // only inside the target, for repeated keys
    };

    // Containers stay on an explicit stack, so deep nesting cannot exhaust
    // the call stack.
    bool document() {
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
        skipWhitespace();
        bool expectingValue = true;
        for (;;) {
            if (expectingValue) {
                if (!valueStart()) return false;
                expectingValue = containerOpened_;
                continue;
            }
            valueEnded();
            skipWhitespace();
            if (open_.empty()) return position_ == bytes_.size();
            if (position_ == bytes_.size()) return false;
            const char byte = bytes_[position_];
            const bool inObject = open_.back().isObject;
            if (byte == ',') {
                ++position_;
                skipWhitespace();
                if (inObject && !key()) return false;
                expectingValue = true;
            } else if (byte == (inObject ? '}' : ']')) {
                close();
            } else {
                return false;
            }
        }
    }

    // Reads a scalar, or opens a container (and closes it at once when it is
    // empty); `containerOpened_` tells which.
    bool valueStart() {
        containerOpened_ = false;
        if (position_ == bytes_.size()) return false;
        const Role role = nextRole_;
        nextRole_ = Role::none;
        if (role == Role::target) {
            inTarget_ = true;
            targetCompact_ = true;
            targetStart_ = position_;
            targetDepth_ = open_.size();
        }
        const char byte = bytes_[position_];
        if (byte == '{' || byte == '[') return openContainer(byte == '{', role == Role::pathObject);
        if (byte == '"') return string();
        if (byte == '-' || isDigit(byte)) return number();
        return literal("true") || literal("false") || literal("null");
    }

    bool openContainer(bool isObject, bool continuesPath) {
        if (open_.empty()) {
            result_.rootIsObject = isObject;
            continuesPath = !path_.empty();
        }
        open_.push_back(Container{isObject, isObject && continuesPath, false, {}});
        ++position_;
        skipWhitespace();
        if (position_ < bytes_.size() && bytes_[position_] == (isObject ? '}' : ']')) {
            close();
            return true;
        }
        containerOpened_ = true;
        return !isObject || key();
    }

    void close() {
        if (inTarget_ && open_.back().isObject && hasRepeatedKey(std::move(open_.back().keys)))
            targetCompact_ = false;
        open_.pop_back();
        ++position_;
    }

    // Back at the level where the target began: it ends here.
    void valueEnded() {
        if (!inTarget_ || open_.size() != targetDepth_) return;
        inTarget_ = false;
        if (!found_) {
            found_ = MCPJSONPathScan::Span{targetStart_, position_};
            foundIsCompact_ = targetCompact_;
        }
    }

    // A key, its colon and the whitespace up to the value.
    bool key() {
        nextRole_ = Role::none;
        if (position_ == bytes_.size() || bytes_[position_] != '"') return false;
        const std::size_t start = position_;
        if (!string()) return false;
        const std::string_view quoted = bytes_.substr(start, position_ - start);
        Container& container = open_.back();
        if (inTarget_) container.keys.push_back(quoted);
        if (container.onPath) {
            const std::size_t depth = open_.size() - 1;
            if (keyEquals(quoted, path_[depth])) {
                // A parser keeps the last of repeated keys; which one a
                // reader would take is not ours to guess.
                if (container.pathKeySeen) pathRepeated_ = true;
                container.pathKeySeen = true;
                nextRole_ = depth + 1 == path_.size() ? Role::target : Role::pathObject;
            }
        }
        skipWhitespace();
        if (position_ == bytes_.size() || bytes_[position_] != ':') return false;
        ++position_;
        skipWhitespace();
        return true;
    }

    bool string() {
        ++position_;
        const std::size_t contentStart = position_;
        std::uint64_t seen = 0; // the bytes stepped over, for their high bits
        for (;;) {
            position_ = plainRunEnd(position_, seen);
            if (position_ == bytes_.size()) return false;
            const auto byte = static_cast<unsigned char>(bytes_[position_]);
            if (byte == '"') {
                const std::string_view content = bytes_.substr(contentStart, position_ - contentStart);
                ++position_;
                return (seen & highBits) == 0 || FileIO::isValidUTF8(content);
            }
            if (byte == '\\') {
                if (!escape()) return false;
                continue;
            }
            if (byte < 0x20) return false;
            seen |= byte;
            ++position_;
        }
    }

    // Where the run of bytes from `from` that need no closer look ends, found
    // sixteen bytes at a time where the processor has the instructions for
    // it and eight at a time otherwise; the run's bits are gathered into
    // `seen`. Strings are most of a large message, so this loop is most of
    // the scan.
    std::size_t plainRunEnd(std::size_t from, std::uint64_t& seen) const {
        const char* data = bytes_.data();
        std::size_t at = from;
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i lastControl = _mm_set1_epi8(0x1f);
        __m128i gathered = _mm_setzero_si128();
        while (at + 16 <= bytes_.size()) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // A byte is a control character when its unsigned minimum with
            // 0x1f is the byte itself.
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
            if (_mm_movemask_epi8(special) != 0) break;
            gathered = _mm_or_si128(gathered, chunk);
            at += 16;
        }
        if (_mm_movemask_epi8(gathered) != 0) seen |= highBits;
#endif
        while (at + 8 <= bytes_.size()) {
            std::uint64_t word;
            std::memcpy(&word, data + at, sizeof word);
            if (needsCloserLook(word)) break;
            seen |= word;
            at += 8;
        }
        return at;
    }

    bool escape() {
        if (position_ + 1 >= bytes_.size()) return false;
        const char kind = bytes_[position_ + 1];
        if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos) {
            if (kind == '/') notCompact(); // dump writes it plain
            position_ += 2;
            return true;
        }
        if (kind != 'u') return false;
        const std::size_t digits = position_ + 2;
        const int unit = codeUnit();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (bytes_.substr(position_, 2) != "\\u") return false;
            const int low = codeUnit();
            notCompact(); // dump writes the character itself
            return low >= 0xDC00 && low <= 0xDFFF;
        }
        if (!isEscapedAsDumpEscapes(unit, bytes_.substr(digits, 4))) notCompact();
        return true;
    }

    // dump writes "\u00xx", in lower case, only for the control characters
    // that have no short escape.
    static bool isEscapedAsDumpEscapes(int unit, std::string_view digits) {
        const bool hasShortForm = unit == '\b' || unit == '\t' || unit == '\n' || unit == '\f' || unit == '\r';
        return unit < 0x20 && !hasShortForm && std::none_of(digits.begin(), digits.end(), [](char digit) {
                   return digit >= 'A' && digit <= 'F';
               });
    }

    // Reads "\uXXXX" at the position; -1 when the digits are not hexadecimal.
    int codeUnit() {
        if (position_ + 6 > bytes_.size()) {
            position_ = bytes_.size();
            return -1;
        }
        int unit = 0;
        for (std::size_t index = position_ + 2; index < position_ + 6; ++index) {
            const int digit = hexValue(bytes_[index]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        position_ += 6;
        return unit;
    }

    bool number() {
        const std::size_t start = position_;
        if (bytes_[position_] == '-') ++position_;
        if (atDigit() && bytes_[position_] == '0') {
            ++position_;
        } else if (!digits()) {
            return false;
        }
        bool fractional = false;
        if (position_ < bytes_.size() && bytes_[position_] == '.') {
            ++position_;
            if (!digits()) return false;
            fractional = true;
        }
        if (position_ < bytes_.size() && (bytes_[position_] == 'e' || bytes_[position_] == 'E')) {
            ++position_;
            if (position_ < bytes_.size() && (bytes_[position_] == '+' || bytes_[position_] == '-')) ++position_;
            if (!digits()) return false;
            fractional = true;
        }
        const std::string_view token = bytes_.substr(start, position_ - start);
        if (!fractional && token.size() <= 18) {
            if (token == "-0") notCompact(); // read as 0
            return true;
        }
        // Integers beyond 64 bits are read as doubles, and doubles must be
        // finite; dump writes each in its own shortest form.
        if (!fractional) {
            const auto parsed = nlohmann::json::parse(token, nullptr, false);
            if (parsed.is_discarded()) return false;
            if (inTarget_ && parsed.dump() != token) notCompact();
            return true;
        }
        const double value = numberValue(token);
        if (!std::isfinite(value)) return false;
        if (inTarget_ && nlohmann::json(value).dump() != token) notCompact();
        return true;
    }

    bool atDigit() const {
        return position_ < bytes_.size() && isDigit(bytes_[position_]);
    }

    bool digits() {
        if (!atDigit()) return false;
        while (atDigit()) ++position_;
        return true;
    }

    bool literal(std::string_view word) {
        if (bytes_.substr(position_, word.size()) != word) return false;
        position_ += word.size();
        return true;
    }

    void skipWhitespace() {
        const std::size_t start = position_;
        while (position_ < bytes_.size() && isWhitespace(bytes_[position_])) ++position_;
        if (position_ != start && inTarget_ && open_.size() > targetDepth_) notCompact();
    }

    void notCompact() {
        if (inTarget_) targetCompact_ = false;
    }

    std::string_view bytes_;
    std::vector<std::string_view> path_;
    std::size_t position_ = 0;
    std::vector<Container> open_;
    bool containerOpened_ = false;
    Role nextRole_ = Role::none;
    bool inTarget_ = false;
    bool targetCompact_ = false;
    std::size_t targetStart_ = 0;
    std::size_t targetDepth_ = 0; // containers open when the target began
    std::optional<MCPJSONPathScan::Span> found_;
    bool foundIsCompact_ = false;
    bool pathRepeated_ = false;
    MCPJSONPathScan result_;
};

} // namespace

std::string MCPJSONPathScan::textWithoutValue(std::string_view text) const {
    std::string rest;
    rest.reserve(text.size() - (value->end - value->start) + 2);
    rest.append(text.substr(0, value->start)).append("{}").append(text.substr(value->end));
    return rest;
}

MCPJSONPathScan MCPJSONPathScan::of(std::string_view text, std::initializer_list<std::string_view> path) {
    return Scanner(text, path).run();
}

} // namespace velmo
