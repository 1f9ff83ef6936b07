#include "FakePageEngine.h"

#include "libraries/DeferredPageEngine.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::FakePageEngine;
using testing::VirtualCatalogClock;

class DeferredPageEngineTest : public ::testing::Test {
protected:
    static PageLoadRequest page(int number) {
        return {.url = "https://mcpmarket.com/page/" + std::to_string(number), .userAgent = "", .headers = {}};
    }

    VirtualCatalogClock clock;
    FakePageEngine* made = nullptr;
    int makings = 0;
    DeferredPageEngine deferred{[this] {
        ++makings;
        auto fake = std::make_unique<FakePageEngine>(clock);
        made = fake.get();
        return fake;
    }};
};

TEST_F(DeferredPageEngineTest, StoppingAndClosingBeforeTheFirstLoadMakeNothing) {
    deferred.stop();
    deferred.close();
    EXPECT_EQ(makings, 0);
}

TEST_F(DeferredPageEngineTest, TheFirstLoadMakesTheEngineOnceAndEveryCallReachesIt) {
    deferred.load(page(1));
    ASSERT_EQ(makings, 1);
    deferred.evaluate("document.title", std::chrono::milliseconds(10));
    deferred.stop();
    deferred.close();
    deferred.load(page(2));
    EXPECT_EQ(makings, 1);
    EXPECT_EQ(made->loadedURLs(), (std::vector<std::string>{"https://mcpmarket.com/page/1", "https://mcpmarket.com/page/2"}));
    EXPECT_EQ(made->evaluations.size(), 1u);
    EXPECT_EQ(made->stops, 1);
    EXPECT_EQ(made->closes, 1);
}

TEST_F(DeferredPageEngineTest, AnEvaluationFirstAlsoMakesTheEngine) {
    deferred.evaluate("document.title", std::chrono::milliseconds(10));
    EXPECT_EQ(makings, 1);
}

} // namespace
} // namespace velmo
