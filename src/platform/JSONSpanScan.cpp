#include "platform/JSONSpanScan.h"

#include "platform/FileIO.h"
#include "platform/JSONStringRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo {
namespace {

constexpr std::size_t none = std::string_view::npos;

constexpr std::uint64_t highBits = 0x8080808080808080ULL;

constexpr std::uint64_t whitespaceBits = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');

bool isWhitespace(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code <= ' ' && ((whitespaceBits >> code) & 1) != 0;
}

bool isClosingBracket(char byte) {
    return byte == '}' || byte == ']';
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

// The first byte from `at` on that is not whitespace. Pretty-printed files
// indent every line, so runs are stepped over sixteen bytes at a time where
// the processor has the instructions for it.
[[gnu::always_inline]] inline std::size_t whitespaceEnd(std::string_view bytes, std::size_t at) {
    const std::size_t size = bytes.size();
    if (at >= size || !isWhitespace(bytes[at])) return at;
    // Most gaps are the one space after a colon.
    if (at + 1 < size && !isWhitespace(bytes[at + 1])) return at + 1;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (at + 16 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, space), _mm_cmpeq_epi8(chunk, lineFeed)),
                                           _mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, carriageReturn)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(blank));
        if (mask != 0xFFFF) return at + static_cast<std::size_t>(__builtin_ctz(~mask));
        at += 16;
    }
#endif
    while (at < size && isWhitespace(bytes[at])) ++at;
    return at;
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

class Scanner {
public:
    Scanner(std::string_view bytes, std::initializer_list<std::string_view> path, JSONSpanScan::Syntax syntax,
            std::span<const JSONSpanScan::Span> plainRuns)
        : bytes_(bytes), path_(path.begin()), pathSize_(path.size()),
          withComments_(syntax == JSONSpanScan::Syntax::withComments), plainRuns_(plainRuns) {}

    JSONSpanScan run() {
        if (!document()) return {};
        result_.isValidJSON = true;
        if (result_.lastMember && !result_.pathRepeats) {
            result_.value = result_.lastMember->value;
            result_.valueIsCompact = lastIsCompact_;
        }
        return result_;
    }

private:
    // What the value after the current key is to the path.
    enum class Role { none, pathObject, target };

    struct Container {
        bool isObject;
        bool onPath; // the object at this depth of the path
        bool pathKeySeen;
        std::uint32_t keysBegin; // its keys in `targetKeys_`, inside the target only
    };

    bool document() {
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
        skipGap();
        bool expectingValue = true;
        for (;;) {
            if (expectingValue) {
                if (!valueStart()) return false;
                expectingValue = containerOpened_;
                continue;
            }
            valueEnded();
            skipGap();
            if (depth_ == 0) return position_ == bytes_.size();
            if (position_ == bytes_.size()) return false;
            const char byte = bytes_[position_];
            const bool inObject = open_[depth_ - 1].isObject;
            if (byte == ',') {
                ++position_;
                const std::size_t gapStart = position_;
                skipGap();
                if (withComments_ && position_ < bytes_.size() && isClosingBracket(bytes_[position_])) {
                    // A trailing comma.
                    notCompact();
                    if (bytes_[position_] != (inObject ? '}' : ']')) return false;
                    close();
                    continue;
                }
                if (inObject && !key(gapStart)) return false;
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
        const char byte = bytes_[position_];
        if (depth_ == 0) result_.root.start = position_;
        if (role == Role::target) beginTarget(byte == '{');
        if (byte == '{' || byte == '[') return openContainer(byte == '{', role == Role::pathObject);
        if (byte == '"') return string();
        if (byte == '-' || isDigit(byte)) return number();
        return literal("true") || literal("false") || literal("null");
    }

    void beginTarget(bool isObject) {
        result_.lastMemberIsObject = isObject;
        if (inTarget_) return;
        inTarget_ = true;
        targetIsCompact_ = true;
        targetStart_ = position_;
        targetDepth_ = depth_;
    }

    bool openContainer(bool isObject, bool continuesPath) {
        if (depth_ == JSONSpanScan::maximumDepth) return false;
        if (depth_ == 0) {
            result_.rootIsObject = isObject;
            continuesPath = pathSize_ > 0;
        }
        open_[depth_++] = Container{isObject, isObject && continuesPath, false,
                                    static_cast<std::uint32_t>(targetKeys_.size())};
        ++position_;
        if (depth_ == 1) result_.rootClosingGapStart = position_;
        const std::size_t gapStart = position_;
        skipGap();
        atBlankComma();
        if (position_ < bytes_.size() && bytes_[position_] == (isObject ? '}' : ']')) {
            close();
            return true;
        }
        containerOpened_ = true;
        return !isObject || key(gapStart);
    }

    void close() {
        const Container& container = open_[depth_ - 1];
        if (inTarget_) {
            if (container.isObject && repeatsAKey(container.keysBegin)) notCompact();
            targetKeys_.resize(container.keysBegin);
        }
        --depth_;
        ++position_;
    }

    bool repeatsAKey(std::size_t begin) {
        const auto first = targetKeys_.begin() + static_cast<std::ptrdiff_t>(begin);
        std::sort(first, targetKeys_.end());
        return std::adjacent_find(first, targetKeys_.end()) != targetKeys_.end();
    }

    // A value has just ended at the current depth.
    void valueEnded() {
        if (inTarget_ && depth_ == targetDepth_) {
            inTarget_ = false;
            result_.lastMember = JSONSpanScan::Member{targetKeyGapStart_, targetKeyStart_, {targetStart_, position_}};
            lastIsCompact_ = targetIsCompact_;
        }
        if (depth_ == 1) result_.rootClosingGapStart = position_;
        if (depth_ == 0) result_.root.end = position_;
    }

    // A key, its colon and the gap up to the value.
    bool key(std::size_t gapStart) {
        nextRole_ = Role::none;
        if (position_ == bytes_.size() || bytes_[position_] != '"') return false;
        const std::size_t start = position_;
        if (!string()) return false;
        const std::string_view quoted = bytes_.substr(start, position_ - start);
        Container& container = open_[depth_ - 1];
        if (inTarget_) targetKeys_.push_back(quoted);
        if (container.onPath) {
            const std::size_t level = depth_ - 1;
            if (keyEquals(quoted, path_[level])) {
                if (container.pathKeySeen) result_.pathRepeats = true;
                container.pathKeySeen = true;
                const bool isLast = level + 1 == pathSize_;
                nextRole_ = isLast ? Role::target : Role::pathObject;
                if (isLast && !inTarget_) {
                    targetKeyGapStart_ = gapStart;
                    targetKeyStart_ = start;
                }
            }
        }
        skipGap();
        if (position_ == bytes_.size() || bytes_[position_] != ':') return false;
        ++position_;
        skipGap();
        return true;
    }

    bool string() {
        ++position_;
        // The content is checked for UTF-8 in parts, split where a known
        // plain run, UTF-8 already, is stepped over.
        std::size_t partStart = position_;
        std::uint64_t seen = 0; // the bytes of the part stepped over, for their high bits
        for (;;) {
            if (const auto run = plainRunAt(position_)) {
                // The bytes of the run stepped over already are UTF-8 with it.
                if (!isUTF8(partStart, std::max(partStart, run->start), seen)) return false;
                position_ = partStart = std::min(run->end, bytes_.size());
                seen = 0;
            }
            bool nonASCII = false;
            position_ = JSONStringRun::plainEnd(bytes_, position_, nonASCII);
            if (nonASCII) seen |= highBits;
            if (position_ == bytes_.size()) return false;
            const auto byte = static_cast<unsigned char>(bytes_[position_]);
            if (byte == '"') {
                const bool valid = isUTF8(partStart, position_, seen);
                ++position_;
                return valid;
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

    // Whether a string's bytes from `start` to `end` are UTF-8, `seen`
    // holding the high bits of those stepped over.
    bool isUTF8(std::size_t start, std::size_t end, std::uint64_t seen) const {
        return (seen & highBits) == 0 || FileIO::isValidUTF8(bytes_.substr(start, end - start));
    }

    // The known plain run that holds `at`, if one does. The text is read
    // front to back, so the runs behind are left behind for good.
    std::optional<JSONSpanScan::Span> plainRunAt(std::size_t at) {
        while (!plainRuns_.empty() && plainRuns_.front().end <= at) plainRuns_ = plainRuns_.subspan(1);
        if (plainRuns_.empty() || plainRuns_.front().start > at) return std::nullopt;
        return plainRuns_.front();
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
        if (!std::isfinite(numberValue(token))) return false;
        if (inTarget_) {
            const std::string written =
                fractional ? nlohmann::json(numberValue(token)).dump() : nlohmann::json::parse(token).dump();
            if (written != token) notCompact();
        }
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

    // Whitespace, and with comments allowed comments too. Whatever stops
    // the gap that is not a token (an unclosed comment, a lone "/") fails
    // as the next token.
    [[gnu::always_inline]] void skipGap() {
        const std::size_t start = position_;
        position_ = whitespaceEnd(bytes_, position_);
        while (withComments_ && position_ < bytes_.size() && bytes_[position_] == '/') {
            const std::size_t end = JSONSpanScan::commentEnd(bytes_, position_);
            if (end == none) break;
            position_ = whitespaceEnd(bytes_, end);
        }
        if (position_ != start && inTarget_ && depth_ > targetDepth_) notCompact();
    }

    // With comments allowed, a comma that only a gap separates from a
    // closing bracket counts as part of the gap. Only two places can hold
    // one in a text that is valid then: after a container's last element
    // and right after its opening bracket ("[,]"); anywhere else the comma,
    // blank or not, leaves the text invalid.
    bool atBlankComma() {
        if (!withComments_ || position_ == bytes_.size() || bytes_[position_] != ',') return false;
        const std::size_t next = JSONSpanScan::gapEnd(bytes_, position_ + 1);
        if (next == none || next == bytes_.size() || (bytes_[next] != '}' && bytes_[next] != ']')) return false;
        notCompact();
        position_ = next;
        return true;
    }

    void notCompact() {
        if (inTarget_) targetIsCompact_ = false;
    }

    std::string_view bytes_;
    const std::string_view* path_;
    std::size_t pathSize_;
    bool withComments_;
    std::span<const JSONSpanScan::Span> plainRuns_; // those not yet behind the position
    std::size_t position_ = 0;
    std::array<Container, JSONSpanScan::maximumDepth> open_;
    std::size_t depth_ = 0;
    bool containerOpened_ = false;
    Role nextRole_ = Role::none;
    bool inTarget_ = false;
    bool targetIsCompact_ = false;
    bool lastIsCompact_ = false;
    std::size_t targetStart_ = 0;
    std::size_t targetDepth_ = 0; // containers open when the target began
    std::size_t targetKeyGapStart_ = 0;
    std::size_t targetKeyStart_ = 0;
    std::vector<std::string_view> targetKeys_;
    JSONSpanScan result_;
};

} // namespace

std::string JSONSpanScan::textWithoutValue(std::string_view text) const {
    std::string rest;
    rest.reserve(text.size() - (value->end - value->start) + 2);
    rest.append(text.substr(0, value->start)).append("{}").append(text.substr(value->end));
    return rest;
}

JSONSpanScan JSONSpanScan::of(std::string_view text, std::initializer_list<std::string_view> path, Syntax syntax,
                              std::span<const Span> plainRuns) {
    return Scanner(text, path, syntax, plainRuns).run();
}

std::size_t JSONSpanScan::commentEnd(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size() || text[at] != '/') return none;
    if (text[at + 1] == '/') return std::min(text.find_first_of("\n\r", at + 2), text.size());
    if (text[at + 1] != '*') return none;
    const std::size_t close = text.find("*/", at + 2);
    return close == none ? none : close + 2;
}

std::size_t JSONSpanScan::gapEnd(std::string_view text, std::size_t at) {
    for (;;) {
        at = whitespaceEnd(text, at);
        if (at + 1 >= text.size() || text[at] != '/') return at;
        const std::size_t end = commentEnd(text, at);
        if (end == none) return text[at + 1] == '*' ? none : at;
        at = end;
    }
}

} // namespace velmo
