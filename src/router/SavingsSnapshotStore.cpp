/*
 * Keeps a short history of daily savings in one JSON file. record loads the list, replaces today's
 * point, drops old ones and writes everything back, while weeklyChange works on a list already in
 * memory. Lists are kept sorted by day, oldest first, and weeklyChange relies on that order.
 */
#include "router/SavingsSnapshotStore.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"

#include <algorithm>
#include <ctime>

namespace velmo {
namespace {
using namespace std::chrono;

constexpr auto ninetyDays = seconds(7'776'000);
constexpr auto fiveDays = seconds(432'000);

// Must match the date strategy record gives its encoder, or stored days would read back as
// different dates.
const JSONDecoder decoder{DateStrategy::secondsSince2001};

// Midnight of the local calendar day holding `time` (mktime handles the
// days that daylight saving time makes shorter or longer).
Dates::TimePoint startOfLocalDay(Dates::TimePoint time) {
    std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(time));
    std::tm parts{};
    localtime_r(&seconds, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    // A negative value lets mktime work out whether daylight saving applies at midnight; the flag
    // of the original time can differ on the day of a change.
    parts.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&parts));
}

void sortByDay(std::vector<SavingsSnapshot>& snapshots) {
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
}

} // namespace

SavingsSnapshotStore::SavingsSnapshotStore(std::optional<std::filesystem::path> root)
    : rootURL(root.value_or(Paths::defaultWorkspaceRoot())) {}

StoredFileState<std::vector<SavingsSnapshot>> SavingsSnapshotStore::loadState() const {
    using State = StoredFileState<std::vector<SavingsSnapshot>>;
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(fileURL());
    } catch (const std::exception&) {
        return {State::Failed{"Savings history could not be read from disk."}};
    }
    if (!bytes) return {State::Missing{}};
    try {
        auto list = PersistenceCodec::decode<LossyDecodableArray<SavingsSnapshot>>(*bytes, decoder, "The savings history");
        sortByDay(list.elements);
        return {State::Loaded{std::move(list.elements), list.skippedCount}};
    } catch (const std::exception& error) {
        return {State::Failed{error.what()}};
    }
}

void SavingsSnapshotStore::record(std::int64_t savedTokens, double savedFraction, Dates::TimePoint now) const {
    auto state = loadState();
    // Going on after a failed load would replace the existing history with today's point alone. A
    // missing file is not a failure and starts an empty list.
    if (state.failed()) return;
    std::vector<SavingsSnapshot> snapshots = state.loaded() ? state.loaded()->value : std::vector<SavingsSnapshot>{};
    const auto today = startOfLocalDay(now);
    // Stored days are reduced to local midnight again before comparing, so recording twice in a
    // day leaves one point. A point exactly ninety days old is dropped.
    std::erase_if(snapshots, [&](const SavingsSnapshot& snapshot) {
        return startOfLocalDay(snapshot.day) == today || now - snapshot.day >= ninetyDays;
    });
    snapshots.push_back({today, savedTokens, savedFraction});
    sortByDay(snapshots);
    try {
        FileIO::createDirectories(rootURL);
        PersistenceCodec::write(snapshots, fileURL(), PersistenceCodec::makeEncoder(DateStrategy::secondsSince2001));
    } catch (const std::exception&) {
        // The history is a nicety; a failed write only loses today's point.
    }
}

std::optional<double> SavingsSnapshotStore::weeklyChange(const std::vector<SavingsSnapshot>& snapshots) {
    if (snapshots.empty()) return std::nullopt;
    const SavingsSnapshot& latest = snapshots.back();
    // Searching from the back finds the newest point that is old enough. With 100, 200 and 250
    // tokens on days 1, 4 and 10, day 4 is the reference and the result is (250 - 200) / 200 =
    // 0.25.
    auto reference = std::find_if(snapshots.rbegin(), snapshots.rend(),
                                  [&](const auto& snapshot) { return latest.day - snapshot.day >= fiveDays; });
    // The reference is the divisor, so zero must not get past this test.
    if (reference == snapshots.rend() || reference->savedTokens <= 0) return std::nullopt;
    return static_cast<double>(latest.savedTokens - reference->savedTokens) / static_cast<double>(reference->savedTokens);
}

} // namespace velmo
