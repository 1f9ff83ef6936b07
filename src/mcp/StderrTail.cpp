/*
 * Collects the end of a child's error output and turns it into one short line with given values
 * masked. append trims the shared buffer under the lock; summary copies it under the same lock and
 * does the masking, splitting and joining on the copy, so the writer is not held up.
 */
#include "StderrTail.h"

#include "platform/FileIO.h"
#include "platform/Text.h"

#include <algorithm>
#include <unicode/utf8.h>

namespace velmo {

namespace {

constexpr std::string_view mask = "\u2022\u2022\u2022\u2022";

void replaceAll(std::string& text, const std::string& value) {
    // find matches an empty value at every position, so masking one would never finish.
    if (value.empty()) return;
    // The search goes on behind the inserted mask, so a value made of the mask's own characters
    // cannot match it again.
    for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + mask.size()))
        text.replace(at, value.size(), mask);
}

std::vector<std::string> nonBlankLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string segment;
    auto finishSegment = [&] {
        if (std::string line(Text::trimmingSpaceSeparators(segment)); !line.empty()) lines.push_back(std::move(line));
        segment.clear();
    };
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        int32_t start = offset;
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        // CR LF gives an empty segment between its two breaks, which is dropped.
        if (c >= 0 && Text::isLineBreak(static_cast<char32_t>(c))) {
            finishSegment();
        } else {
            segment.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
        }
    }
    finishSegment();
    return lines;
}

} // namespace

void StderrTail::append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::lock_guard guard(lock_);
    buffer_.append(bytes);
    // With 4000 bytes kept and 200 added, the oldest 104 go and 4096 stay.
    if (buffer_.size() > limit) buffer_.erase(0, buffer_.size() - limit);
}

std::optional<std::string> StderrTail::summary(const std::vector<std::string>& redacting, std::size_t maxLines) const {
    std::string text;
    {
        std::lock_guard guard(lock_);
        text = buffer_;
    }
    if (!FileIO::isValidUTF8(text)) return std::nullopt;
    // Longest first, so that a value contained in another leaves no part of
    // the longer one readable.
    std::vector<std::string> values = redacting;
    std::stable_sort(values.begin(), values.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Masking comes before splitting, since a value that contains a line break would no longer
    // match once cut into lines.
    for (const auto& value : values) replaceAll(text, value);
    std::vector<std::string> lines = nonBlankLines(text);
    if (lines.empty() || maxLines == 0) return std::nullopt;
    std::string joined;
    // With five lines and maxLines 2 this starts at index 3; min keeps the unsigned subtraction
    // from wrapping when there are fewer lines.
    for (std::size_t index = lines.size() - std::min(maxLines, lines.size()); index < lines.size(); ++index) {
        if (!joined.empty()) joined += ' ';
        joined += lines[index];
    }
    return joined;
}

} // namespace velmo
