/*
 * Walks JSON text once with a byte position and an explicit stack of open containers, checking the
 * grammar while noting where one root member lies. The document loop alternates between starting a
 * value and handling what follows it, and the token readers advance the shared position or report
 * failure, which ends the scan. Flags carry the wanted member from its key, through its value's
 * start, to its end. Offsets refer to the bytes as given, and after a failure they may be only
 * partly filled in, so validity has to be checked first.
 */
#include "adapters/TopLevelMemberScan.h"

#include <nlohmann/json.hpp>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace velmo {
namespace {

bool isWhitespace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

int hexValue(char byte) {
    if (isDigit(byte)) return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// Bytes a string's content may hold without a closer look.
constexpr std::array<bool, 256> plainStringBytes = [] {
    // Control bytes and everything from 0x80 up stay false: the first are refused in strings, the
    // second go through the UTF-8 check.
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[byte] = byte != '"' && byte != '\\';
    }
    return plain;
}();

// A number token is finite when a parser reads it as a double; nlohmann
// refuses the others. Read in the C locale, whatever the process has set.
bool isFiniteNumber(std::string_view token) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The token is a view into the middle of the text, so it is copied to give strtod_l a
    // terminated string.
    const std::string text(token);
    return std::isfinite(strtod_l(text.c_str(), nullptr, cLocale));
}

bool keyEquals(std::string_view quotedKey, std::string_view name) {
    const std::string_view content = quotedKey.substr(1, quotedKey.size() - 2);
    if (content.find('\\') == std::string_view::npos) {
        return content == name;
    }
    try {
        const auto decoded = nlohmann::json::parse(quotedKey);
        return decoded.is_string() && decoded.get_ref<const std::string&>() == name;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

class Scanner {
public:
    Scanner(std::string_view bytes, std::string_view name) : bytes_(bytes), name_(name) {}

    TopLevelMemberScan run() {
        result_.isValidJSON = document();
        return result_;
    }

private:
    // Containers stay on an explicit stack, so deep nesting cannot exhaust
    // the call stack.
    bool document() {
        // The position skips the mark but still counts it, so reported offsets fit the original
        // bytes.
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") {
            position_ = 3;
        }
        skipWhitespace();
        bool expectingValue = true;
        while (true) {
            if (expectingValue) {
                if (!valueStart()) {
                    return false;
                }
                // A container left open has contents to read next, and for an object its first key
                // has already been consumed. A scalar or an empty container is complete, so the
                // loop goes on to what follows it.
                expectingValue = containerOpened_;
                continue;
            }
            // Must run before whitespace is skipped, so that the member's end lies just past its
            // last byte.
            valueEnded();
            skipWhitespace();
            // With no container open the root value is complete, and anything left after
            // whitespace makes the text invalid.
            if (open_.empty()) {
                return position_ == bytes_.size();
            }
            if (position_ == bytes_.size()) {
                return false;
            }
            const char byte = bytes_[position_];
            const bool inObject = open_.back();
            if (byte == ',') {
                ++position_;
                skipWhitespace();
                // Requiring a key here refuses a trailing comma in an object; in an array, the
                // next value start fails on the closing bracket instead.
                if (inObject && !key()) {
                    return false;
                }
                expectingValue = true;
            } else if (byte == (inObject ? '}' : ']')) {
                // The loop still expects no value, so the next turn treats the closed container as
                // a value that has just ended in its parent.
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
        if (position_ == bytes_.size()) {
            return false;
        }
        const char byte = bytes_[position_];
        // Depth one means the value belongs directly to the root. The pending flag is cleared at
        // once, so values nested inside the member cannot restart it.
        if (open_.size() == 1 && memberPending_) {
            memberPending_ = false;
            memberActive_ = true;
            memberValueStart_ = position_;
            memberValueIsObject_ = byte == '{';
        }
        if (byte == '{' || byte == '[') {
            return openContainer(byte == '{');
        }
        if (byte == '"') {
            return string();
        }
        if (byte == '-' || isDigit(byte)) {
            return number();
        }
        // A literal that does not match leaves the position alone, so the next word is tried from
        // the same byte.
        return literal("true") || literal("false") || literal("null");
    }

    // Pushes the container before reading its first key, because the key reader uses the stack's
    // depth to recognise root members.
    bool openContainer(bool isObject) {
        if (open_.empty()) {
            result_.rootIsObject = isObject;
            result_.rootOpen = position_;
        }
        open_.push_back(isObject);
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
        // Checked before the pop, while the root is still the only open container.
        if (open_.size() == 1) {
            result_.rootClose = position_;
        }
        open_.pop_back();
        ++position_;
    }

    // At the root's level again: a member value of interest ends here.
    void valueEnded() {
        // Values nested inside the member end at a greater depth and are passed over. For the name
        // a, {"a":1,"a":{}} gives a first member with key start 1, value start 5 and value end 6,
        // while the object flag is overwritten by the second a and ends up true.
        if (open_.size() != 1 || !memberActive_) {
            return;
        }
        memberActive_ = false;
        if (!result_.firstMember) {
            result_.firstMember = TopLevelMemberScan::Member{memberKeyStart_, memberValueStart_, position_};
        }
        result_.lastMemberIsObject = memberValueIsObject_;
    }

    // A key, its colon and the whitespace up to the value.
    bool key() {
        if (position_ == bytes_.size() || bytes_[position_] != '"') {
            return false;
        }
        const std::size_t start = position_;
        if (!string()) {
            return false;
        }
        // Sets the pending flag for each root key, so a key that does not match clears it.
        if (open_.size() == 1 && result_.rootIsObject) {
            memberPending_ = keyEquals(bytes_.substr(start, position_ - start), name_);
            memberKeyStart_ = start;
        }
        skipWhitespace();
        if (position_ == bytes_.size() || bytes_[position_] != ':') {
            return false;
        }
        ++position_;
        skipWhitespace();
        return true;
    }

    // Starts on the opening quote and ends just past the closing one; text that runs out first is
    // a failure.
    bool string() {
        ++position_;
        while (position_ < bytes_.size()) {
            const auto byte = static_cast<unsigned char>(bytes_[position_]);
            if (plainStringBytes[byte]) {
                ++position_;
            } else if (byte == '"') {
                ++position_;
                return true;
            } else if (byte == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (byte < 0x20 || !utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    bool escape() {
        if (position_ + 1 >= bytes_.size()) {
            return false;
        }
        const char kind = bytes_[position_ + 1];
        if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos) {
            position_ += 2;
            return true;
        }
        if (kind != 'u') {
            return false;
        }
        const int unit = codeUnit();
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (bytes_.substr(position_, 2) != "\\u") {
                return false;
            }
            const int low = codeUnit();
            return low >= 0xDC00 && low <= 0xDFFF;
        }
        return unit >= 0;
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
            if (digit < 0) {
                return -1;
            }
            unit = unit * 16 + digit;
        }
        position_ += 6;
        return unit;
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong
    // forms, no surrogates, nothing above U+10FFFF).
    bool utf8Sequence() {
        const auto lead = static_cast<unsigned char>(bytes_[position_]);
        int continuation = 0;
        // The narrowed bounds apply to the first continuation byte only. After E0 it must be at
        // least A0, so E0 80 80 is refused as overlong; after ED it may not exceed 9F, which shuts
        // out surrogates.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The sequence's last byte must lie inside the text, so a sequence cut off at the end is
        // refused before its bytes are read.
        if (position_ + continuation >= bytes_.size()) {
            return false;
        }
        for (int index = 1; index <= continuation; ++index) {
            const auto byte = static_cast<unsigned char>(bytes_[position_ + index]);
            if (byte < low || byte > high) {
                return false;
            }
            // Later continuation bytes have the full range again.
            low = 0x80;
            high = 0xBF;
        }
        position_ += continuation + 1;
        return true;
    }

    bool number() {
        const std::size_t start = position_;
        if (bytes_[position_] == '-') {
            ++position_;
        }
        // A leading zero ends the integer part. In 01 the token is just 0, and the document loop
        // then refuses the 1 as neither a comma nor a closing bracket.
        if (atDigit() && bytes_[position_] == '0') {
            ++position_;
        } else if (!digits()) {
            return false;
        }
        bool fractional = false;
        if (position_ < bytes_.size() && bytes_[position_] == '.') {
            ++position_;
            if (!digits()) {
                return false;
            }
            fractional = true;
        }
        if (position_ < bytes_.size() && (bytes_[position_] == 'e' || bytes_[position_] == 'E')) {
            ++position_;
            if (position_ < bytes_.size() && (bytes_[position_] == '+' || bytes_[position_] == '-')) {
                ++position_;
            }
            if (!digits()) {
                return false;
            }
            fractional = true;
        }
        // Integers beyond 64 bits are read as doubles too.
        const std::string_view token = bytes_.substr(start, position_ - start);
        // An integer token of at most 18 characters fits in 64 bits and needs no conversion.
        // Something like 1e400 becomes infinity and is refused.
        return (!fractional && token.size() <= 18) || isFiniteNumber(token);
    }

    bool atDigit() const { return position_ < bytes_.size() && isDigit(bytes_[position_]); }

    bool digits() {
        if (!atDigit()) {
            return false;
        }
        while (atDigit()) {
            ++position_;
        }
        return true;
    }

    // Compares only the word's own length; in truex the x is refused later, by the document loop.
    bool literal(std::string_view word) {
        if (bytes_.substr(position_, word.size()) != word) {
            return false;
        }
        position_ += word.size();
        return true;
    }

    void skipWhitespace() {
        while (position_ < bytes_.size() && isWhitespace(bytes_[position_])) {
            ++position_;
        }
    }

    // Both views must outlive the scan, but the result holds only offsets and flags, never
    // pointers into them.
    std::string_view bytes_;
    std::string_view name_;
    std::size_t position_ = 0;
    std::vector<bool> open_; // true: an object
    bool containerOpened_ = false;
    bool memberPending_ = false;
    bool memberActive_ = false;
    bool memberValueIsObject_ = false;
    std::size_t memberKeyStart_ = 0;
    std::size_t memberValueStart_ = 0;
    TopLevelMemberScan result_;
};

} // namespace

TopLevelMemberScan TopLevelMemberScan::of(std::string_view normalizedBytes, std::string_view memberName) {
    return Scanner(normalizedBytes, memberName).run();
}

} // namespace velmo
