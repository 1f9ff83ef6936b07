/*
 * Exercises a store that keeps daily token savings in a JSON file under a given root: record adds
 * to the file, loadState reads it back as missing, loaded or failed, and weeklyChange works on a
 * plain list without a file. Each test that touches the disk has its own temporary root, so no
 * snapshot passes between tests. Old or damaged content is written straight to fileURL, past the
 * store.
 */
#include "router/SavingsSnapshotStore.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace velmo {
namespace {
using namespace std::chrono;
using testing::TemporaryDirectory;

// Noon leaves room on both sides: three hours later is still the same day. A tm_isdst of -1 lets
// mktime work out daylight saving time for the date.
Dates::TimePoint localNoon(int year, int month, int day) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    parts.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&parts));
}

TEST(SavingsSnapshotStore, KeepsOneSnapshotPerDayInAnEnvelope) {
    TemporaryDirectory root;
    SavingsSnapshotStore store(root.path());
    EXPECT_TRUE(store.loadState().missing());
    store.record(100, 0.5, localNoon(2026, 3, 1));
    store.record(120, 0.6, localNoon(2026, 3, 1) + hours(3));
    store.record(90, 0.4, localNoon(2026, 3, 2));

    auto state = store.loadState();
    ASSERT_TRUE(state.loaded());
    ASSERT_EQ(state.loaded()->value.size(), 2u);
    EXPECT_EQ(state.loaded()->value[0].savedTokens, 120) << "the day's last call wins";
    // A snapshot's day is the local midnight that starts it, here noon less 12 hours, not the time
    // of the call.
    EXPECT_EQ(state.loaded()->value[0].day, localNoon(2026, 3, 1) - hours(12));

    auto document = nlohmann::json::parse(testing::readFile(store.fileURL()));
    EXPECT_EQ(document.at("schemaVersion"), 1);
    EXPECT_TRUE(document.at("payload")[0].at("day").is_number()) << "seconds since 2001";
    struct stat info{};
    ::stat(store.fileURL().c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(SavingsSnapshotStore, DropsSnapshotsNinetyDaysOld) {
    TemporaryDirectory root;
    SavingsSnapshotStore store(root.path());
    const auto now = localNoon(2026, 6, 1);
    const double nowSince2001 = Dates::secondsSince2001(now);
    // A bare array loads without an envelope. 90 * 86,400 = 7,776,000 seconds, so the first
    // element is exactly at the limit and goes, the second is one second younger and stays, and
    // the third has no day and counts as skipped.
    nlohmann::json payload = nlohmann::json::array({
        {{"day", nowSince2001 - 7'776'000}, {"savedTokens", 1}},
        {{"day", nowSince2001 - 7'775'999}, {"savedTokens", 2}},
        {{"savedTokens", 3}},
    });
    testing::writeFile(store.fileURL(), payload.dump());
    auto state = store.loadState();
    ASSERT_TRUE(state.loaded());
    EXPECT_EQ(state.loaded()->skippedCount, 1);

    store.record(10, 0.1, now);
    auto after = store.loadState();
    ASSERT_TRUE(after.loaded());
    ASSERT_EQ(after.loaded()->value.size(), 2u);
    EXPECT_EQ(after.loaded()->value[0].savedTokens, 2);
    EXPECT_EQ(after.loaded()->skippedCount, 0) << "the damaged element is gone";
}

TEST(SavingsSnapshotStore, NeverWritesOverAFileItCannotRead) {
    TemporaryDirectory root;
    SavingsSnapshotStore store(root.path());
    testing::writeFile(store.fileURL(), R"({"payload": []})");
    EXPECT_TRUE(store.loadState().failed());
    store.record(10, 0.1, system_clock::now());
    EXPECT_EQ(testing::readFile(store.fileURL()), R"({"payload": []})");
}

TEST(SavingsSnapshotStore, WeeklyChangeComparesWithFiveDaysEarlier) {
    const auto day = [](int n) { return Dates::fromSecondsSince2001(n * 86'400.0); };
    struct Case { const char* description; std::vector<SavingsSnapshot> snapshots; std::optional<double> change; };
    // Day 8 is the latest, so the reference is day 3, not day 1: (150 - 100) / 100 = 0.5. A
    // reference of zero gives no change, as nothing can be divided by it.
    const Case cases[] = {
        {"days 1, 3 and 8", {{day(1), 40, 0}, {day(3), 100, 0}, {day(8), 150, 0}}, 0.5},
        {"nothing five days older", {{day(5), 100, 0}, {day(8), 150, 0}}, std::nullopt},
        {"reference saved nothing", {{day(3), 0, 0}, {day(8), 150, 0}}, std::nullopt},
        {"fewer now", {{day(1), 200, 0}, {day(8), 150, 0}}, -0.25},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(SavingsSnapshotStore::weeklyChange(c.snapshots), c.change);
    }
}

} // namespace
} // namespace velmo
