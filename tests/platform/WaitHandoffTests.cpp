/*
 * Checks that a WaitHandoff offers its descriptor and callback to its own thread alone, at most
 * once, and no longer than its scope lasts.
 */
#include "platform/WaitHandoff.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmo {
namespace {

TEST(WaitHandoff, HandsOnOnceWithinItsScopeAndOnlyOnItsThread) {
    EXPECT_EQ(WaitHandoff::watchedFD(), -1);
    WaitHandoff::handOff(); // nothing pending: nothing happens
    int handedOn = 0;
    {
        const WaitHandoff handoff(7, [&] { ++handedOn; });
        EXPECT_EQ(WaitHandoff::watchedFD(), 7);
        // The other thread sees no descriptor, and its call must leave the callback pending for
        // this one.
        std::thread([] {
            EXPECT_EQ(WaitHandoff::watchedFD(), -1);
            WaitHandoff::handOff();
        }).join();
        EXPECT_EQ(handedOn, 0);
        WaitHandoff::handOff();
        WaitHandoff::handOff();
        EXPECT_EQ(WaitHandoff::watchedFD(), -1);
    }
    EXPECT_EQ(handedOn, 1);
}

TEST(WaitHandoff, AScopeLeftWithoutWaitingKeepsTheDuty) {
    int handedOn = 0;
    {
        // Leaving the scope withdraws the callback without running it.
        const WaitHandoff handoff(7, [&] { ++handedOn; });
    }
    WaitHandoff::handOff();
    EXPECT_EQ(handedOn, 0);
    EXPECT_EQ(WaitHandoff::watchedFD(), -1);
}

} // namespace
} // namespace velmo
