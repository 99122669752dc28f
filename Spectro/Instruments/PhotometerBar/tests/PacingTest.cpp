/*
 * Checks the pacing rule, first as plain calculation on a PacingState and then as the worker
 * thread applies it. PaceAfterSend moves the time-out by a step that grows while the outcome stays
 * the same, and PacingSleepMs derives the pause from the time-out. The worker keeps its state in
 * processPacing(), outside the worker object, so that state is reset before the worker starts.
 */
#include "Spectro/Instruments/PhotometerBar/Pacing.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace PhotometerBar;

TEST(Pacing, FailuresFrom50GrowByGrowingStepsUpTo600)
{
    PacingState s;
    // The step starts at 0 and grows by 5: 50+0, 50+5, 55+10, 65+15. The last one would give
    // 575+75=650 and is held at 600.
    const std::vector<int> expected = {50, 55, 65, 80, 100, 125, 155, 190, 230, 275, 325, 380, 440, 505, 575, 600, 600};
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        PaceAfterSend(s, false);
        seen.push_back(s.timeout);
    }
    EXPECT_EQ(seen, expected);
}

TEST(Pacing, SuccessesNeverTakeTheTimeoutBelow50AndShrinkItAfterFailures)
{
    PacingState s;
    for (int i = 0; i < 10; ++i) {
        PaceAfterSend(s, true);
        EXPECT_EQ(s.timeout, 50);
    }
    for (int i = 0; i < 8; ++i)
        PaceAfterSend(s, false); // up to 190
    ASSERT_EQ(s.timeout, 190);
    // The change from failure to success restarts the step at 0, so the first success leaves 190
    // as it is.
    const std::vector<int> expected = {190, 185, 175, 160, 140, 115, 85, 50, 50};
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        PaceAfterSend(s, true);
        seen.push_back(s.timeout);
    }
    EXPECT_EQ(seen, expected);
}

TEST(Pacing, SleepIsSixTenthsOfTheTimeoutWithin250And360)
{
    // 418 gives 250.8, which is cut to 250.
    const std::pair<int, int> cases[] = {{50, 250}, {418, 250}, {420, 252}, {440, 264}, {575, 345}, {600, 360}};
    for (auto [timeout, sleep] : cases)
        EXPECT_EQ(PacingSleepMs(timeout), sleep) << timeout;
}

// The worker runs the rule: each failed hand-over lengthens the time-out the next one gets, and
// it sleeps what the rule says; a stop ends the run and leaves it idle.
TEST(Pacing, WorkerHandsOverWithThePacedTimeoutAndSleepsByTheRule)
{
    processPacing() = PacingState{};
    CPhotoStatThreadInfo worker;
    std::mutex m;
    std::vector<int> timeouts, sleeps;
    Platform::Sync::Event enough(Platform::Sync::Event::Reset::Manual, false);
    worker.setSleep([&](int ms) {
        std::lock_guard lock(m);
        sleeps.push_back(ms);
        if (sleeps.size() == 14)
            enough.set();
    });
    EXPECT_FALSE(worker.IsRunning());
    worker.Start([&](int timeout) {
        std::lock_guard lock(m);
        timeouts.push_back(timeout);
        return false;
    });
    EXPECT_TRUE(worker.IsRunning());
    enough.wait();
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    std::lock_guard lock(m);
    ASSERT_GE(timeouts.size(), 14u);
    // 50 comes twice because the first failure adds a step of 0.
    const std::vector<int> firstTimeouts = {50, 50, 55, 65, 80, 100, 125, 155, 190, 230, 275, 325, 380, 440};
    EXPECT_EQ(std::vector<int>(timeouts.begin(), timeouts.begin() + 14), firstTimeouts);
    EXPECT_EQ(sleeps[0], 250);
    EXPECT_EQ(sleeps[12], 264); // after the hand-over that raised the time-out to 440
}
