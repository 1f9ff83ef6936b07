/*
 * Makes, reads and writes 128-bit identifiers held as sixteen raw bytes. Generating fills the
 * bytes from the kernel's random source and then stamps the version and variant bits. Parsing and
 * writing walk the same hyphenated layout in opposite directions, so text that parses comes back
 * from text() in upper case.
 */
#include "platform/UUID.h"

#include "platform/UserFacingError.h"

#include <cerrno>
#include <sys/random.h>

// Written here rather than taken from libuuid: the launcher parses one
// identifier at its start, and loading a library for that costs more than
// the parse.
namespace velmo {
namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";

bool isHyphenSlot(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void fillRandomly(unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // May deliver fewer bytes than asked or be interrupted by a signal, hence the loop around
        // it.
        const ssize_t filled = ::getrandom(bytes, count, 0);
        if (filled < 0) {
            if (errno == EINTR) continue;
            throw UserFacingError("Could not read random bytes for a new identifier.");
        }
        bytes += filled;
        count -= static_cast<std::size_t>(filled);
    }
}

} // namespace

UUID UUID::generate() {
    UUID id;
    fillRandomly(id.bytes_.data(), id.bytes_.size());
    // Version 4 (random), variant 1 (RFC 4122).
    id.bytes_[6] = static_cast<unsigned char>((id.bytes_[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    id.bytes_[8] = static_cast<unsigned char>((id.bytes_[8] & 0x3F) | 0x80);
    return id;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    // Exactly the 36-character hyphenated form.
    if (text.size() != 36) return std::nullopt;
    UUID id;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (isHyphenSlot(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        // Reading i + 1 stays in range: the groups have even lengths, so the last pair starts at
        // 34.
        const int high = hexValue(text[i]), low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        id.bytes_[byte++] = static_cast<unsigned char>(high << 4 | low);
        i += 2;
    }
    return id;
}

std::string UUID::text() const {
    std::string text;
    text.reserve(36);
    for (std::size_t byte = 0; byte < bytes_.size(); ++byte) {
        // Bytes 4, 6, 8 and 10 start at text positions 9, 14, 19 and 24, just after parse()'s
        // hyphen slots.
        if (byte == 4 || byte == 6 || byte == 8 || byte == 10) text.push_back('-');
        text.push_back(hexDigits[bytes_[byte] >> 4]);
        text.push_back(hexDigits[bytes_[byte] & 0x0F]);
    }
    return text;
}

} // namespace velmo
