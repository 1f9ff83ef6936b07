#include "router/MCPRouterRequestQueue.h"

#include "RouterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo {
namespace {

using testing::eventually;

// Requests that wait until the test opens the gate, counting how many run
// at once.
class Gate {
public:
    void pass() {
        const int now = ++inside_;
        for (int seen = most_; now > seen && !most_.compare_exchange_weak(seen, now);) {
        }
        std::unique_lock guard(lock_);
        opened_.wait(guard, [this] { return open_; });
        --inside_;
        ++passed_;
    }
    void open() {
        {
            std::lock_guard guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }
    int inside() const { return inside_; }
    int most() const { return most_; }
    int passed() const { return passed_; }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> inside_{0}, most_{0}, passed_{0};
};

// A reader that hands out `count` requests and then reports the end of the
// input, each request passing the gate.
MCPRouterRequestQueue::Reader scriptedReader(MCPRouterRequestQueue& queue, Gate& gate, int count,
                                             std::atomic<int>& reads) {
    return [&queue, &gate, &reads, count]() -> MCPRouterRequestQueue::Read {
        if (reads.fetch_add(1) >= count) return {};
        EXPECT_TRUE(queue.tryAdmit());
        return {[&gate] { gate.pass(); }};
    };
}

TEST(MCPRouterRequestQueue, TheReaderHandlesItsRequestItselfWhileAnotherReadsOn) {
    MCPRouterRequestQueue queue(4);
    std::mutex lock;
    std::vector<bool> handledByItsReader;
    int reads = 0;
    queue.start([&]() -> MCPRouterRequestQueue::Read {
        std::lock_guard guard(lock);
        if (++reads > 3) return {};
        // Each request remembers the thread that read it; threads race, so
        // only the pairing is checked, not the order.
        return {[&, reader = std::this_thread::get_id()] {
            std::lock_guard inner(lock);
            handledByItsReader.push_back(std::this_thread::get_id() == reader);
        }};
    });
    queue.waitForEndOfInput();
    queue.finish();
    EXPECT_EQ(handledByItsReader, (std::vector<bool>{true, true, true}));
}

TEST(MCPRouterRequestQueue, AtMostTheRunningLimitAtOnceAndTheReaderNeverWaits) {
    MCPRouterRequestQueue queue(4);
    Gate gate;
    std::atomic<int> reads{0};
    queue.start(scriptedReader(queue, gate, 10, reads));
    // All ten are read while four are stuck at the gate; six wait their turn.
    queue.waitForEndOfInput();
    EXPECT_TRUE(eventually([&] { return gate.inside() == 4; }));
    EXPECT_EQ(gate.passed(), 0);
    gate.open();
    queue.finish(); // runs the six left, then joins
    EXPECT_EQ(gate.passed(), 10);
    EXPECT_EQ(gate.most(), 4);
}

TEST(MCPRouterRequestQueue, AdmitsAtMostSixtyFourUnfinished) {
    MCPRouterRequestQueue queue(4);
    for (int admitted = 0; admitted < MCPRouterRequestQueue::maximumAdmitted; ++admitted) ASSERT_TRUE(queue.tryAdmit());
    EXPECT_FALSE(queue.tryAdmit());
    // A finished request gives its place back.
    Gate gate;
    gate.open();
    bool handedOut = false;
    queue.start([&]() -> MCPRouterRequestQueue::Read {
        if (std::exchange(handedOut, true)) return {};
        return {[&gate] { gate.pass(); }};
    });
    queue.waitForEndOfInput();
    queue.finish();
    EXPECT_TRUE(queue.tryAdmit());
    EXPECT_FALSE(queue.tryAdmit());
}

} // namespace
} // namespace velmo
