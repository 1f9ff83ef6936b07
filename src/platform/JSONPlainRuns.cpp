#include "platform/JSONPlainRuns.h"

#include "platform/FileIO.h"
#include "platform/JSONStringRun.h"

#include <utility>

namespace velmo {

namespace {

bool isSpecial(unsigned char byte) {
    return byte == '"' || byte == '\\' || byte < 0x20;
}

// The first quote, backslash or control character in `text` from `at` on,
// or its size. `high` is set when a byte stepped over is not ASCII.
std::size_t nextSpecial(std::string_view text, std::size_t at, bool& high) {
    at = JSONStringRun::plainEnd(text, at, high);
    for (; at < text.size() && !isSpecial(static_cast<unsigned char>(text[at])); ++at)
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
