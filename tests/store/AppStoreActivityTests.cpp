/*
 * Records numbered events through the test access class and checks the activity feed's order,
 * times, change notices and limit. The clock is the fixture's manual runtime, so timestamps are
 * exact.
 */
#include "AppStoreTesting.h"
#include "StoreTestFixture.h"

#include <chrono>

namespace velmo {
namespace {

// Numbers run on from firstNumber, so a second call can continue the first: 801 events from 201
// end at 1001.
void record(AppStore& store, int count, int firstNumber = 1)
{
    for (int number = firstNumber; number < firstNumber + count; ++number)
        AppStoreTesting::recordActivity(store, "Event " + std::to_string(number), "detail", "bolt");
}

TEST_F(StoreTest, RecordsActivityNewestFirstAtTheRuntimesTime) {
    record(*store, 1);
    fakes.runtime.advance(std::chrono::seconds(5));
    record(*store, 1, 2);

    const auto& feed = store->activity();
    ASSERT_EQ(feed.size(), 2u);
    EXPECT_EQ(feed[0].title, "Event 2");
    EXPECT_EQ(feed[1].title, "Event 1");
    EXPECT_EQ(feed[0].symbol, "bolt");
    EXPECT_EQ(feed[1].timestamp, ManualStoreRuntime::defaultStart());
    EXPECT_EQ(feed[0].timestamp, ManualStoreRuntime::defaultStart() + std::chrono::seconds(5));
    EXPECT_NE(feed[0].id(), feed[1].id());
    // One notice for each recorded event; they are not merged.
    EXPECT_EQ(changes, (std::vector<std::string>{"activity", "activity"}));
}

TEST_F(StoreTest, KeepsTheNewestThousandEvents) {
    record(*store, 200);
    EXPECT_EQ(store->activity().size(), 200u);
    EXPECT_EQ(store->activity().front().title, "Event 200");

    // Makes 1001 events in all, one over the limit, so just "Event 1" is dropped and "Event 2"
    // becomes the last.
    record(*store, 801, 201);
    const auto& feed = store->activity();
    ASSERT_EQ(feed.size(), AppStore::activityLimit);
    EXPECT_EQ(feed.front().title, "Event 1001");
    EXPECT_EQ(feed.back().title, "Event 2") << "the oldest went";
}

} // namespace
} // namespace velmo
