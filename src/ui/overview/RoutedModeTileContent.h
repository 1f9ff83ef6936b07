#pragma once

#include "router/ContextSavingsEstimate.h"
#include "router/RoutedActivityEntry.h"
#include "router/SavingsSnapshot.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::RoutedModeTileContent {

using TimePoint = std::chrono::system_clock::time_point;

// 999, 1.0k, 12.3k, 100.0k (99 960), 100k, 1235k.
std::string compactTokens(std::int64_t tokens);

struct WeeklyBadge {
    bool up;           // the arrow, and the healthy colour; down is the error colour
    std::string text;  // "13% WK"

    bool operator==(const WeeklyBadge&) const = default;
};

std::optional<WeeklyBadge> weeklyBadge(std::optional<double> weeklyChange);

struct Measurement {
    std::int64_t percent;      // truncated: 0.879 shows 87
    std::string estimateLine;  // "Estimated schema reduction · ≈200 / 250 tokens"

    bool operator==(const Measurement&) const = default;
};

// None until at least one token (four schema bytes) is spared.
std::optional<Measurement> measurement(const std::optional<ContextSavingsEstimate>& estimate);

// 24 counts of the calls of the last 24 hours, the oldest hour first.
std::vector<double> hourlyCounts(const std::vector<RoutedActivityEntry>& entries, TimePoint now);

struct Share {
    std::string name;
    double fraction;

    bool operator==(const Share&) const = default;
};

// Each client's part of today's calls (of the recent ones before the
// first call of the day), by response bytes when every call has a size,
// else by count; largest first.
std::vector<Share> shares(const std::vector<RoutedActivityEntry>& entries, TimePoint startOfToday);
// "Claude Desktop 63% · Cursor 38%", the first three shares.
std::string shareCaption(const std::vector<Share>& shares);
// "7 routed calls today", "1.2 MB received today", "recent calls:" or
// "no routed calls yet".
std::string callCountLabel(const std::vector<RoutedActivityEntry>& entries, TimePoint startOfToday);

enum class TrendKind { daily, hourly, placeholder };

struct Trend {
    TrendKind kind;
    std::vector<double> values;
    std::string caption;

    bool operator==(const Trend&) const = default;
};

// The daily savings once there are three days of history, else the calls
// of the last 24 hours, else nothing to plot yet.
Trend trend(const std::vector<SavingsSnapshot>& history, const std::vector<RoutedActivityEntry>& entries,
            TimePoint now);

// A byte count in decimal units: "0 bytes", "1 byte", "512 bytes", "12 KB",
// "1.5 MB", "2.25 GB".
std::string byteCount(std::int64_t bytes);

} // namespace velmo::RoutedModeTileContent
