/*
 * Checks, on real files in a temporary directory, how a store file is copied to a dated backup and
 * how the backups folder is thinned out to ten entries. The tests put files in place, call
 * snapshot with a fixed time or prune directly, and then look at the names and bytes that are
 * left.
 */
#include "workspace/StoreBackup.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;

Dates::TimePoint at(std::int64_t secondsSince1970)
{
    return Dates::TimePoint(std::chrono::seconds(secondsSince1970));
}

std::set<std::string> namesIn(const fs::path& folder)
{
    // A missing folder makes the iterator throw, so a test that expects no folder asks fs::exists
    // instead.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class StoreBackupTest : public ::testing::Test {
protected:
    // Must stay declared before store and folder, whose initializers read it.
    testing::TemporaryDirectory root;
    fs::path store = root / "prompts.json";
    fs::path folder = root / "backups" / "prompts";

    // Backups whose modification dates are `age` seconds apart, oldest first.
    void seedBackups(int count, const std::string& stem)
    {
        const auto now = fs::file_time_type::clock::now();
        for (int i = 0; i < count; ++i) {
            const auto file = folder / (stem + std::to_string(i));
            testing::writeFile(file, "x");
            // Set after the write, which would otherwise leave the date at now. A count of 9 gives
            // ages from 100 hours down to 92, so index 0 is the oldest.
            fs::last_write_time(file, now - std::chrono::hours(100 - i));
        }
    }
};

TEST_F(StoreBackupTest, CopiesTheStoreFileUnderItsStemAndUTCStamp)
{
    testing::writeFile(store, "[1]");
    StoreBackup::snapshot(store, "prompts", root.path(), at(1736937000));
    // 1736937000 is 10:30:00 UTC on 15 January 2025.
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"prompts-20250115T103000.json"});
    EXPECT_EQ(testing::readFile(folder / "prompts-20250115T103000.json"), "[1]");
    EXPECT_EQ(fs::status(folder / "prompts-20250115T103000.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StoreBackupTest, MissingStoreFileCreatesNoFolder)
{
    StoreBackup::snapshot(store, "prompts", root.path(), at(1736937000));
    EXPECT_FALSE(fs::exists(root / "backups"));
}

TEST_F(StoreBackupTest, SnapshotsWithinOneSecondShareOneFile)
{
    testing::writeFile(store, "first");
    StoreBackup::snapshot(store, "prompts", root.path(), at(1736937000));
    testing::writeFile(store, "second");
    // The stamp drops the fraction: 10:30:00.900 still yields T103000, so the second copy replaces
    // the first.
    StoreBackup::snapshot(store, "prompts", root.path(), at(1736937000) + std::chrono::milliseconds(900));
    EXPECT_EQ(namesIn(folder).size(), 1u);
    EXPECT_EQ(testing::readFile(folder / "prompts-20250115T103000.json"), "second");
}

TEST_F(StoreBackupTest, KeepsTheTenNewestEntriesOfTheCategoryFolder)
{
    seedBackups(9, "prompts-old-");
    testing::writeFile(folder / ".stray", "counts too");
    fs::last_write_time(folder / ".stray", fs::file_time_type::clock::now() - std::chrono::hours(1));
    testing::writeFile(store, "[]");

    // Nine seeded files, .stray and the new copy make eleven, so one has to go: prompts-old-0, 100
    // hours old.
    StoreBackup::snapshot(store, "prompts", root.path(), at(1736937000));

    const auto names = namesIn(folder);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_FALSE(names.contains("prompts-old-0")) << "the oldest goes";
    EXPECT_TRUE(names.contains("prompts-old-1"));
    EXPECT_TRUE(names.contains(".stray"));
    EXPECT_TRUE(names.contains("prompts-20250115T103000.json"));
}

TEST_F(StoreBackupTest, PruneCountsEveryStemOfTheFolderTogether)
{
    seedBackups(8, "projects-");
    seedBackups(8, "profiles-");
    // The 16 files share one limit of ten, so six go; a limit per stem would keep all 16.
    StoreBackup::prune(folder);
    EXPECT_EQ(namesIn(folder).size(), 10u);
    // Passes as long as a missing folder raises no exception.
    StoreBackup::prune(root / "no such folder");
}

} // namespace
} // namespace velmo
