/*
 * Checks the timetable of the launch entrance and the rules for when it plays. The timetable is
 * tested as plain functions of the elapsed time, so no test waits. The sequence itself is looked
 * at right after each call, without turning the event loop, which is why an entrance that has just
 * begun still shows the hidden phase.
 */
#include "ui/shell/LaunchSequence.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

using std::chrono::milliseconds;

// A phase begins exactly at its time: 119 ms is still hidden, 120 ms is navigation. The next
// change is given as time since the start, not as time left, so 679 ms answers 680. Once complete
// there is none.
TEST(LaunchSchedule, PhasesArriveAfterTheirPauses) {
    const struct {
        int elapsed;
        AppLaunchPhase phase;
        std::optional<int> next;
    } rows[] = {
        {0, AppLaunchPhase::hidden, 120},     {119, AppLaunchPhase::hidden, 120},
        {120, AppLaunchPhase::navigation, 680}, {679, AppLaunchPhase::navigation, 680},
        {680, AppLaunchPhase::cards, 1580},   {1580, AppLaunchPhase::plots, 2880},
        {2879, AppLaunchPhase::plots, 2880},  {2880, AppLaunchPhase::complete, std::nullopt},
        {10000, AppLaunchPhase::complete, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.elapsed);
        EXPECT_EQ(LaunchSchedule::phaseAfter(milliseconds(row.elapsed)), row.phase);
        const auto next = LaunchSchedule::nextChange(milliseconds(row.elapsed));
        EXPECT_EQ(next ? std::optional<int>(static_cast<int>(next->count())) : std::nullopt, row.next);
    }
}

struct Outcome {
    AppLaunchPhase phase;
    int entrances;
};

// Gives the phase and the number of entrances straight after one call on a fresh sequence. The spy
// is attached before the call, as a signal sent during it would otherwise be missed.
Outcome play(bool reduceMotion, bool onboarding, bool played) {
    LaunchSequence sequence;
    sequence.setProperty("reduceMotion", reduceMotion);
    QSignalSpy entrances(&sequence, &LaunchSequence::entranceStarted);
    sequence.playIfNeeded(onboarding, played);
    return {sequence.phase(), static_cast<int>(entrances.count())};
}

// An entrance already played ends complete without a signal, while reduced motion ends complete
// with one.
TEST(LaunchSequence, PlaysOnceNeverDuringOnboardingAndAtOnceWithReducedMotion) {
    const struct {
        const char* description;
        bool reduceMotion;
        bool onboarding;
        bool played;
        AppLaunchPhase phase;
        int entrances;
    } rows[] = {
        {"onboarding shows", false, true, false, AppLaunchPhase::hidden, 0},
        {"already played in this process", false, false, true, AppLaunchPhase::complete, 0},
        {"reduced motion", true, false, false, AppLaunchPhase::complete, 1},
        {"the first time", false, false, false, AppLaunchPhase::hidden, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const Outcome outcome = play(row.reduceMotion, row.onboarding, row.played);
        EXPECT_EQ(outcome.phase, row.phase);
        EXPECT_EQ(outcome.entrances, row.entrances);
    }
}

TEST(LaunchSequence, CancellingEndsTheEntranceCompleteAndItNeverPlaysAgain) {
    LaunchSequence sequence;
    QSignalSpy entrances(&sequence, &LaunchSequence::entranceStarted);
    sequence.playIfNeeded(false, false);
    ASSERT_EQ(sequence.phase(), AppLaunchPhase::hidden) << "the first phase comes after 0.12 s";
    sequence.cancel();
    EXPECT_EQ(sequence.phase(), AppLaunchPhase::complete);
    EXPECT_TRUE(sequence.showsNavigation());
    EXPECT_TRUE(sequence.showsCards());
    // Says again that nothing has been played, so only the phase can hold the entrance back.
    sequence.playIfNeeded(false, false);
    EXPECT_EQ(entrances.count(), 1) << "the phase is past hidden";
}

// A cancel that jumped to complete here would cost the user the entrance after onboarding, because
// it plays only from the hidden phase.
TEST(LaunchSequence, CancellingWhatIsNotRunningChangesNothing) {
    LaunchSequence sequence;
    sequence.cancel();
    EXPECT_EQ(sequence.phase(), AppLaunchPhase::hidden) << "onboarding still shows; the entrance is still to come";
}

} // namespace
} // namespace velmo
