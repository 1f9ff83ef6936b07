/*
 * Drives the row's progress mark through its phases with hand-made times, so no test sleeps. A
 * press starts the work, a fall of the busy flag without a failure starts a hold of 900 ms, and
 * advancing the time to the deadline clears the mark. Failure and cancelling skip or end the hold.
 */
#include "ui/clients/ClientRowPhase.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Phase = ClientRowPhase::Phase;
using namespace std::chrono_literals;

// A virtual monotonic clock: the machine reads only the times it is given.
const ClientRowPhase::Clock::time_point start{};

TEST(ClientRowPhase, WorksUntilTheBusyFlagFallsThenHoldsCompleteForNineTenths) {
    ClientRowPhase machine;
    machine.press();
    EXPECT_EQ(machine.phase(), Phase::working);
    // The press alone has already started the work, so the rising flag changes nothing.
    machine.busyChanged(true, false, start);
    EXPECT_EQ(machine.phase(), Phase::working);
    machine.busyChanged(false, false, start + 2s);
    EXPECT_EQ(machine.phase(), Phase::complete);
    EXPECT_EQ(machine.deadline(), start + 2s + 900ms);
    // Pins the edge: 899 ms after the fall the mark still stands, and at exactly 900 ms it is
    // gone.
    machine.advance(start + 2s + 899ms);
    EXPECT_EQ(machine.phase(), Phase::complete);
    machine.advance(start + 2s + 900ms);
    EXPECT_EQ(machine.phase(), Phase::absent);
    EXPECT_FALSE(machine.deadline());
}

TEST(ClientRowPhase, IgnoresFallsWhileAbsentOrComplete) {
    ClientRowPhase machine;
    machine.busyChanged(false, false, start);
    EXPECT_EQ(machine.phase(), Phase::absent) << "a fall without a press";
    machine.press();
    // A fall counts after a press even if no rise was seen.
    machine.busyChanged(false, false, start);
    // The hold began at the start time, so the fall at 200 ms must leave the deadline at 900 ms
    // and not move it to 1100 ms.
    machine.busyChanged(true, false, start + 100ms);
    machine.busyChanged(false, false, start + 200ms);
    EXPECT_EQ(machine.deadline(), start + 900ms) << "a second fall while complete does not restart the hold";
    machine.advance(start + 900ms);
    EXPECT_EQ(machine.phase(), Phase::absent);
}

TEST(ClientRowPhase, TwoBusyPeriodsEachCompleteOnce) {
    ClientRowPhase machine;
    for (const auto at : {start, start + 5s}) {
        SCOPED_TRACE((at - start).count());
        machine.press();
        machine.busyChanged(true, false, at);
        machine.busyChanged(false, false, at + 1s);
        EXPECT_EQ(machine.phase(), Phase::complete);
        machine.advance(at + 1s + 900ms);
        EXPECT_EQ(machine.phase(), Phase::absent);
    }
}

TEST(ClientRowPhase, AFailedImportOrSyncEarnsNoCompleteMark) {
    ClientRowPhase machine;
    machine.press();
    machine.busyChanged(true, false, start);
    // The second argument reports the failure, which leads straight back to absent with no
    // deadline to wait for.
    machine.busyChanged(false, true, start + 1s);
    EXPECT_EQ(machine.phase(), Phase::absent);
    EXPECT_FALSE(machine.deadline());
}

TEST(ClientRowPhase, ACancelledHoldEndsAtOnceAndAPressRestarts) {
    ClientRowPhase machine;
    machine.press();
    machine.busyChanged(false, false, start);
    machine.cancel();
    EXPECT_EQ(machine.phase(), Phase::absent);
    machine.press();
    machine.busyChanged(false, false, start + 1s);
    // Pressed during a hold: the old deadline has to go, or it would end the new work early.
    machine.press();
    EXPECT_EQ(machine.phase(), Phase::working);
    EXPECT_FALSE(machine.deadline());
}

} // namespace
} // namespace velmo
