/*
 * Turns a short text into a star count, or into nothing when it does not read as one. metric
 * normalises the text, strips star signs, suffix and commas, and hands the bare figure to
 * scaledCount, which works in integers. The label is built by format from the count and not from
 * the input, so "1.2k" is shown as "1,200".
 */
#include "libraries/MCPMarketStarParser.h"

#include "libraries/MCPMarketText.h"
#include "platform/Text.h"

#include <limits>

namespace velmo::MCPMarketStarParser {
namespace {

constexpr std::size_t longestFigureText = 32;
constexpr std::int64_t smallestCount = 100;

// The part must not be empty: an empty string is found at every position, and the loop would not
// end.
void removeAll(std::string& text, std::string_view part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads "digits[.digits]" times the multiplier exactly, in decimal, so that
// "4.35k" is 4,350 and not the 4,349 that binary floating point would give;
// the fraction beyond what the multiplier keeps is cut off. None when the
// figure does not fit the count.
std::optional<std::int64_t> scaledCount(std::string_view figure, std::int64_t multiplier) {
    const std::size_t point = figure.find('.');
    const std::string_view whole = figure.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : figure.substr(point + 1);
    if (!isDigits(whole) || (point != std::string_view::npos && !isDigits(fraction))) return std::nullopt;

    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t count = 0;
    for (const char digit : whole) {
        // Tested before multiplying, since the sum must not pass the largest value: signed
        // overflow is undefined.
        if (count > (largest - (digit - '0')) / 10) return std::nullopt;
        count = count * 10 + (digit - '0');
    }
    if (count > largest / multiplier) return std::nullopt;
    count *= multiplier;

    std::int64_t scale = multiplier;
    std::int64_t fractional = 0;
    for (const char digit : fraction) {
        // Each digit is worth a tenth of the one before: "4.35" times 1,000 adds 300 and 50 to
        // 4,000. For "1.2345k" the scale is 1 after three digits, so the 5 is dropped and 1,234
        // remains; with multiplier 1 no fraction digit counts.
        if (scale < 10) break;
        scale /= 10;
        fractional += (digit - '0') * scale;
    }
    if (count > largest - fractional) return std::nullopt;
    return count + fractional;
}

} // namespace

std::optional<MCPMarketStarMetric> metric(std::string_view text) {
    const std::string normalized = MCPMarketText::normalized(text);
    if (normalized.empty() || Text::characterCount(normalized) > longestFigureText) return std::nullopt;

    std::string lowered = Text::lowercased(normalized);
    const bool hasStarMarker = lowered.find("star") != std::string::npos ||
                               normalized.find("★") != std::string::npos ||
                               normalized.find("☆") != std::string::npos || normalized.find('*') != std::string::npos;
    // "stars" goes before "star", or "1,234 stars" would keep a stray "s" and split into two
    // pieces.
    for (const std::string_view marker : {"★", "☆", "*", "stars", "star"}) removeAll(lowered, marker);

    const std::vector<std::string> pieces = Text::splitDroppingEmpty(Text::trimmed(lowered), ' ');
    if (pieces.size() != 1) return std::nullopt;
    std::string figure = pieces.front();

    std::int64_t multiplier = 1;
    if (figure.back() == 'k' || figure.back() == 'm') {
        multiplier = figure.back() == 'm' ? 1'000'000 : 1'000;
        figure.pop_back();
    } else if (!hasStarMarker) {
        return std::nullopt;
    }
    removeAll(figure, ",");

    const auto count = scaledCount(figure, multiplier);
    if (!count || *count < smallestCount) return std::nullopt;
    return MCPMarketStarMetric{format(*count), *count};
}

std::string format(std::int64_t count) {
    std::string digits = std::to_string(count);
    std::string grouped;
    if (digits.front() == '-') {
        grouped = "-";
        digits.erase(0, 1);
    }
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // A comma goes in where a multiple of three digits remains: "1234567" gets one before
        // index 1 and index 4. The sign is taken off first, since "-123" would otherwise become
        // "-,123".
        if (index > 0 && (digits.size() - index) % 3 == 0) grouped += ',';
        grouped += digits[index];
    }
    return grouped;
}

} // namespace velmo::MCPMarketStarParser
