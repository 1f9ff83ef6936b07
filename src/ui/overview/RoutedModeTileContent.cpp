/*
 * Computes the figures and texts of the routed-mode tile from a savings estimate, the savings
 * history and the list of routed calls. The functions keep no state and take the present moment or
 * the start of today as an argument, so the same input gives the same result. shares() and
 * callCountLabel() pick today's calls with the same helper and both turn to the whole list when
 * today has none, which keeps the label in step with the shares.
 */
#include "ui/overview/RoutedModeTileContent.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <map>

namespace velmo::RoutedModeTileContent {
namespace {

constexpr std::size_t plottedDays = 14;
constexpr std::size_t shownShares = 3;
constexpr std::size_t captionNameLimit = 14;

// Fixed decimals with a period as the decimal point, whatever the user's
// locale (to_chars never reads it).
std::string fixed(double value, int decimals) {
    // The largest 64-bit count divided by 1000 has 16 digits, so 32 characters are enough for the
    // callers here. to_chars writes no terminating zero, hence the explicit end.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::vector<RoutedActivityEntry> todaysEntries(const std::vector<RoutedActivityEntry>& entries,
                                               TimePoint startOfToday) {
    std::vector<RoutedActivityEntry> today;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(today),
                 [startOfToday](const RoutedActivityEntry& entry) { return entry.at >= startOfToday; });
    return today;
}

// True for an empty list as well: shares() then adds up nothing and returns no shares, and
// callCountLabel() asks only once today has calls.
bool everyEntryHasSize(const std::vector<RoutedActivityEntry>& entries) {
    return std::all_of(entries.begin(), entries.end(),
                       [](const RoutedActivityEntry& entry) { return entry.responseBytes.has_value(); });
}

// The bytes of the first `count` characters of UTF-8 text.
std::size_t prefixBytes(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t characters = 0; characters < count && bytes < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[bytes]);
        // The lead byte tells how long the character is, so a cut lands between characters of
        // well-formed text and not inside one.
        bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    // A character broken off at the end of the text can carry the count past it.
    return std::min(bytes, text.size());
}

// The first 12 characters and an ellipsis for a name over 14 characters.
std::string captionName(const std::string& name) {
    if (prefixBytes(name, captionNameLimit) == name.size()) return name;
    return name.substr(0, prefixBytes(name, 12)) + "\u2026";
}

} // namespace

std::string compactTokens(std::int64_t tokens) {
    if (tokens < 1000) return std::to_string(tokens);
    const double thousands = static_cast<double>(tokens) / 1000.0;
    // The decimals are chosen before rounding: 99 960 is 99.96 thousands, still below 100, so it
    // keeps its decimal and rounds up to 100.0k.
    return fixed(thousands, thousands < 100 ? 1 : 0) + "k";
}

std::optional<WeeklyBadge> weeklyBadge(std::optional<double> weeklyChange) {
    if (!weeklyChange) return std::nullopt;
    // The direction is told by the flag, so the text drops the sign: -0.126 gives up = false and
    // "13% WK". No change counts as up.
    const auto percent = static_cast<std::int64_t>(std::llround(std::fabs(*weeklyChange * 100)));
    return WeeklyBadge{*weeklyChange >= 0, std::to_string(percent) + "% WK"};
}

std::optional<Measurement> measurement(const std::optional<ContextSavingsEstimate>& estimate) {
    if (!estimate) return std::nullopt;
    const std::int64_t downstream = estimate->downstreamSchemaBytes;
    const std::int64_t saved = downstream - estimate->routerSurfaceBytes;
    // Below four bytes the line would claim 0 tokens. With a router surface of zero or more this
    // also keeps the divisor below above zero.
    if (saved < 4) return std::nullopt;
    const double fraction = static_cast<double>(saved) / static_cast<double>(downstream);
    // Four bytes count as one token: 1000 downstream bytes against a surface of 200 spare 800,
    // which gives 80 percent and the figures 200 and 250.
    return Measurement{static_cast<std::int64_t>(fraction * 100),
                       // The figures hold together on one line (no-break spaces).
                       "Estimated schema reduction \u00B7 \u2248" + compactTokens(saved / 4) + "\u00A0/\u00A0" +
                           compactTokens(downstream / 4) + "\u00A0tokens"};
}

std::vector<double> hourlyCounts(const std::vector<RoutedActivityEntry>& entries, TimePoint now) {
    std::vector<double> counts(24, 0.0);
    for (const RoutedActivityEntry& entry : entries) {
        const double age = std::chrono::duration<double>(now - entry.at).count();
        // Dropping calls ahead of now and those a full day old keeps the index below within 0 to
        // 23.
        if (age < 0 || age >= 86400) continue;
        // Whole hours of age count back from the last slot: a call 90 minutes old goes to slot 22.
        counts[23 - static_cast<std::size_t>(age / 3600)] += 1;
    }
    return counts;
}

std::vector<Share> shares(const std::vector<RoutedActivityEntry>& entries, TimePoint startOfToday) {
    const std::vector<RoutedActivityEntry> today = todaysEntries(entries, startOfToday);
    const std::vector<RoutedActivityEntry>& source = today.empty() ? entries : today;
    // One call without a size switches the whole list to counting, so bytes and calls are never
    // added together.
    const bool bySize = everyEntryHasSize(source);
    const auto weight = [bySize](const RoutedActivityEntry& entry) {
        return bySize ? static_cast<double>(*entry.responseBytes) : 1.0;
    };
    double total = 0;
    std::vector<Share> result;
    std::map<std::string, std::size_t> indexByClient;
    for (const RoutedActivityEntry& entry : source) {
        total += weight(entry);
        // The map holds each client's place in the result, which grows in order of first
        // appearance. Until the division by the total, fraction holds the client's running sum of
        // weights.
        const auto [found, inserted] = indexByClient.try_emplace(entry.client, result.size());
        if (inserted) result.push_back({entry.client, 0});
        result[found->second].fraction += weight(entry);
    }
    // No calls, or calls whose sizes are all zero, leave nothing to divide by.
    if (total <= 0) return {};
    for (Share& share : result) share.fraction /= total;
    // Stable, so clients with equal shares keep the order in which they first appear.
    std::stable_sort(result.begin(), result.end(),
                     [](const Share& a, const Share& b) { return a.fraction > b.fraction; });
    return result;
}

std::string shareCaption(const std::vector<Share>& shares) {
    std::string caption;
    for (std::size_t index = 0; index < shares.size() && index < shownShares; ++index) {
        if (index > 0) caption += " \u00B7 ";
        // Each share is rounded by itself, so the figures need not add up to 100: three equal
        // clients read 33% each.
        caption += captionName(shares[index].name) + " " +
                   std::to_string(static_cast<std::int64_t>(std::llround(shares[index].fraction * 100))) + "%";
    }
    return caption;
}

std::string callCountLabel(const std::vector<RoutedActivityEntry>& entries, TimePoint startOfToday) {
    const std::vector<RoutedActivityEntry> today = todaysEntries(entries, startOfToday);
    if (!today.empty()) {
        // A single call of today without a size makes the label count calls instead, the same
        // choice shares() makes for its weights.
        if (everyEntryHasSize(today)) {
            std::int64_t bytes = 0;
            for (const RoutedActivityEntry& entry : today) bytes += *entry.responseBytes;
            return byteCount(bytes) + " received today";
        }
        return std::to_string(today.size()) + " routed " + (today.size() == 1 ? "call" : "calls") + " today";
    }
    return entries.empty() ? "no routed calls yet" : "recent calls:";
}

Trend trend(const std::vector<SavingsSnapshot>& history, const std::vector<RoutedActivityEntry>& entries,
            TimePoint now) {
    // Values are taken from the end of the history: with 20 snapshots the plot starts at index 6
    // and shows the last 14.
    if (history.size() > 2) {
        std::vector<double> values;
        const std::size_t first = history.size() > plottedDays ? history.size() - plottedDays : 0;
        for (std::size_t index = first; index < history.size(); ++index)
            values.push_back(static_cast<double>(history[index].savedTokens));
        return {TrendKind::daily, std::move(values), "estimated reduction \u00B7 daily"};
    }
    if (!entries.empty()) return {TrendKind::hourly, hourlyCounts(entries, now), "calls \u00B7 last 24h"};
    return {TrendKind::placeholder, {}, {}};
}

std::string byteCount(std::int64_t bytes) {
    // The unit is picked before rounding, so 999 999 bytes read "1000 KB" and one byte more reads
    // "1.0 MB".
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const double value = static_cast<double>(bytes);
    if (value < 1e6) return fixed(value / 1e3, 0) + " KB";
    if (value < 1e9) return fixed(value / 1e6, 1) + " MB";
    return fixed(value / 1e9, 2) + " GB";
}

} // namespace velmo::RoutedModeTileContent
