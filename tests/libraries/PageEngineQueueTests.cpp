/*
 * Checks that PageEngineQueue runs one page operation at a time in order of arrival, and closes
 * the engine once nothing is left in the queue. The fixture hands a FakePageEngine to the queue
 * and keeps a raw pointer to it, through which the tests read what reached the engine. Operations
 * started with start() run on threads of their own. A test holds the first one with a promise and
 * waits for the count to grow before it starts the next, which fixes the arrival order.
 */
#include "FakePageEngine.h"

#include "libraries/PageEngineQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace velmo {
namespace {

using testing::FakePageEngine;
using testing::VirtualCatalogClock;

class PageEngineQueueTest : public ::testing::Test {
protected:
    PageEngineQueueTest() {
        auto fake = std::make_unique<FakePageEngine>(clock);
        // The pointer has to be taken before the move, because `fake` is empty afterwards.
        engine = fake.get();
        queue = std::make_unique<PageEngineQueue>(std::move(fake));
    }

    // Starts an operation that loads `url`, evaluates it and, when `hold`
    // is given, waits for it before it ends.
    std::future<void> start(const std::string& url, std::shared_future<void> hold = {},
                            std::function<bool()> isCancelled = {}) {
        return std::async(std::launch::async, [this, url, hold, isCancelled] {
            queue->run(
                [&](PageEngine& pageEngine) {
                    pageEngine.load({url, "agent", {}});
                    // A default-made shared_future has no state and must not be waited on, hence
                    // the valid() test.
                    if (hold.valid()) hold.wait();
                    pageEngine.evaluate("script", std::chrono::milliseconds(0));
                },
                isCancelled);
        });
    }

    // The count includes the operation that is running: with the first one held, a count of 2
    // means that the second is waiting behind it.
    void waitUntilQueued(std::size_t count) {
        while (queue->operationCount() < count) std::this_thread::yield();
    }

    VirtualCatalogClock clock;
    FakePageEngine* engine = nullptr;
    std::unique_ptr<PageEngineQueue> queue;
};

TEST_F(PageEngineQueueTest, OperationsRunWholeInTheOrderTheyArrived) {
    std::promise<void> release;
    auto first = start("https://a.example/", release.get_future().share());
    waitUntilQueued(1);
    auto second = start("https://b.example/");
    waitUntilQueued(2);
    auto third = start("https://c.example/");
    waitUntilQueued(3);
    release.set_value();
    first.get();
    second.get();
    third.get();

    EXPECT_EQ(engine->events,
              (std::vector<std::string>{"load https://a.example/", "evaluate https://a.example/",
                                        "load https://b.example/", "evaluate https://b.example/",
                                        "load https://c.example/", "evaluate https://c.example/", "close"}))
        << "the browser is closed once nothing waits";
}

TEST_F(PageEngineQueueTest, AnOperationCancelledWhileWaitingLeavesItsPlace) {
    std::promise<void> release;
    auto first = start("https://a.example/", release.get_future().share());
    waitUntilQueued(1);
    std::atomic<bool> cancelled = false;
    auto second = start("https://b.example/", {}, [&] { return cancelled.load(); });
    waitUntilQueued(2);
    auto third = start("https://c.example/");
    waitUntilQueued(3);
    // The first operation still holds the engine, so the second can end here only through its
    // cancellation check, not by getting its turn.
    cancelled = true;
    try {
        second.get();
        ADD_FAILURE() << "no error";
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::cancelled);
    }
    release.set_value();
    first.get();
    third.get();
    EXPECT_EQ(engine->loadedURLs(), (std::vector<std::string>{"https://a.example/", "https://c.example/"}));
    EXPECT_EQ(engine->closes, 1);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(PageEngineQueueTest, AFailingOperationPassesItsErrorOnAndFreesTheEngine) {
    EXPECT_THROW(queue->run([](PageEngine&) -> int { throw std::runtime_error("boom"); }, {}), std::runtime_error);
    EXPECT_EQ(queue->run([](PageEngine&) { return 7; }, {}), 7);
    // Each run leaves the queue empty, so the engine closes once after the error and once after
    // the 7.
    EXPECT_EQ(engine->closes, 2);
}

} // namespace
} // namespace velmo
