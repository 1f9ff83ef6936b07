#pragma once

// The inner loop of reading a JSON string, shared by JSONSpanScan and
// JSONPlainRuns.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo::JSONStringRun {

namespace detail {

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
inline bool needsCloserLook(std::uint64_t word) {
    return (anyByteIs(word, '"') | anyByteIs(word, '\\') | anyByteBelow(word, 0x20)) != 0;
}

} // namespace detail

// Where the run of bytes from `from` that need no closer look ends, found
// sixteen bytes at a time where the processor has the instructions for it
// and eight at a time otherwise, so it may stop up to seven bytes short of
// such a byte or the text's end. `nonASCII` is set when a byte of the run
// is not ASCII. Strings are most of a large message, so this loop is most
// of reading one.
[[gnu::always_inline]] inline std::size_t plainEnd(std::string_view text, std::size_t from, bool& nonASCII) {
    const char* data = text.data();
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    __m128i gathered = _mm_setzero_si128();
    while (at + 16 <= text.size()) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        // A byte is a control character when its unsigned minimum with
        // 0x1f is the byte itself.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (mask != 0) {
            // The bytes before the special one belong to the run too.
            const unsigned before = (1u << __builtin_ctz(mask)) - 1;
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(chunk)) & before;
            if (high != 0 || _mm_movemask_epi8(gathered) != 0) nonASCII = true;
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
        gathered = _mm_or_si128(gathered, chunk);
        at += 16;
    }
    if (_mm_movemask_epi8(gathered) != 0) nonASCII = true;
#endif
    while (at + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        if (detail::needsCloserLook(word)) break;
        if ((word & detail::highBits) != 0) nonASCII = true;
        at += 8;
    }
    return at;
}

} // namespace velmo::JSONStringRun
