#include "platform/JSONPlainRuns.h"

#include "platform/FileIO.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo {

namespace {

bool isSpecial(unsigned char byte) {
    return byte == '"' || byte == '\\' || byte < 0x20;
}

// The first quote, backslash or control character in `text` from `at` on,
// or its size; sixteen bytes at a time where the processor can. `high` is
// set when a byte stepped over is not ASCII.
std::size_t nextSpecial(std::string_view text, std::size_t at, bool& high) {
    const std::size_t size = text.size();
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    __m128i gathered = _mm_setzero_si128();
    while (at + 16 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special)); mask != 0) {
            const unsigned before = (1u << __builtin_ctz(mask)) - 1;
            if ((static_cast<unsigned>(_mm_movemask_epi8(chunk)) & before) != 0 || _mm_movemask_epi8(gathered) != 0)
                high = true;
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
        gathered = _mm_or_si128(gathered, chunk);
        at += 16;
    }
    if (_mm_movemask_epi8(gathered) != 0) high = true;
#endif
    for (; at < size && !isSpecial(static_cast<unsigned char>(text[at])); ++at)
        if (static_cast<unsigned char>(text[at]) >= 0x80) high = true;
    return at;
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Just before the character `end` may cut, if it cuts one, but not before
// `floor`: what is checked for UTF-8 must end with a whole character.
std::size_t characterBoundaryBefore(std::string_view text, std::size_t end, std::size_t floor) {
    std::size_t at = end;
    for (int stepped = 0; stepped < 3 && at > floor && isContinuation(text[at - 1]); ++stepped) --at;
    if (at > floor && static_cast<unsigned char>(text[at - 1]) >= 0xC0) --at;
    return at;
}

} // namespace

void JSONPlainRuns::extend(std::string_view line) {
    for (std::size_t at = covered_; at < line.size();) {
        const std::size_t special = nextSpecial(line, at, uncheckedHigh_);
        if (special == line.size()) break;
        closeRun(line, special);
        runStart_ = checkedTo_ = at = special + 1;
        runIsUTF8_ = true;
        uncheckedHigh_ = false;
    }
    // The run still open goes on in the next piece: checked as far as whole
    // characters go.
    if (line.size() > covered_) checkUpTo(line, characterBoundaryBefore(line, line.size(), checkedTo_));
    covered_ = std::max(covered_, line.size());
}

std::vector<JSONSpanScan::Span> JSONPlainRuns::take() {
    // The open run is known as far as it was checked.
    if (runIsUTF8_ && checkedTo_ - runStart_ >= shortestRun) runs_.push_back({runStart_, checkedTo_});
    std::vector<JSONSpanScan::Span> runs = std::move(runs_);
    *this = JSONPlainRuns();
    return runs;
}

void JSONPlainRuns::closeRun(std::string_view line, std::size_t end) {
    checkUpTo(line, end);
    if (runIsUTF8_ && end - runStart_ >= shortestRun) runs_.push_back({runStart_, end});
}

void JSONPlainRuns::checkUpTo(std::string_view line, std::size_t end) {
    if (!runIsUTF8_ || end <= checkedTo_) return;
    // ASCII needs no check; the bytes past `end`, held back only when some
    // are not ASCII, keep the run's mark.
    if (uncheckedHigh_) runIsUTF8_ = FileIO::isValidUTF8(line.substr(checkedTo_, end - checkedTo_));
    checkedTo_ = end;
}

} // namespace velmo
