/*
 * Checks three parts of the link that need no instrument: the settings read from cmdlink32.ini,
 * the wait that measures time-outs on the tick clock, and the time-outs worked out for long
 * commands. The settings tests write the file through Platform::Profile and read it back with
 * readLinkSettings. The wait tests install a clock moved by hand, so no real time passes and each
 * limit can be hit to the millisecond.
 */
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Commands.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace CmdLink32;

namespace LinkTesting {

class CmdLink32Settings : public Testing::TempEnvTest {
protected:
    // A failed ASSERT_TRUE here leaves only this helper; the calling test runs on.
    static void write(const char* key, const char* value)
    {
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QString::fromLatin1(key),
                                                   QString::fromLatin1(value),
                                                   QStringLiteral("cmdlink32.ini")));
    }
};

TEST_F(CmdLink32Settings, WithoutParametersTheDefaultsHold)
{
    LinkSettings s = readLinkSettings();
    EXPECT_EQ(s.timeoutMs, 60000);
    EXPECT_EQ(s.retryCount, 5);
    EXPECT_EQ(s.inputQueueSize(), 4096);
    EXPECT_EQ(s.outputQueueSize(), 1024);

    // A file with another section only changes nothing.
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Other"), QStringLiteral("Timeout"),
                                               QStringLiteral("5"), QStringLiteral("cmdlink32.ini")));
    s = readLinkSettings();
    EXPECT_EQ(s.timeoutMs, 60000);
    EXPECT_EQ(s.retryCount, 5);
}

TEST_F(CmdLink32Settings, ParametersAreReadWithTheirConversions)
{
    write("Timeout", "1500ms");
    write("Retry", "3");
    write("QueSize", "2048");
    LinkSettings s = readLinkSettings();
    EXPECT_EQ(s.timeoutMs, 1500); // leading digits
    EXPECT_EQ(s.retryCount, 3);
    // The input queue is four times QueSize, the output queue QueSize itself; the defaults 4096
    // and 1024 keep the same ratio.
    EXPECT_EQ(s.inputQueueSize(), 8192);
    EXPECT_EQ(s.outputQueueSize(), 2048);

    // Text without leading digits reads as 0, not as the default of 60000, which stands in only
    // for a missing key.
    write("Timeout", "soon");
    EXPECT_EQ(readLinkSettings().timeoutMs, 0);
}

TEST(CmdLink32TickWait, ExpiresAfterTheTimeOutAndRestartsOnAClockJump)
{
    Platform::Timer::ManualClock clock(1000);
    Platform::Timer::ScopedTickClock guard(clock);

    // The wait takes its start when it is built, so the manual clock has to be in place first.
    TickWait wait(500);
    EXPECT_EQ(wait.nextSleep(), WaitSliceMs); // long waits are cut into slices
    clock.advance(450);
    // 500 - 450 leaves 50, plus 1 because the wait ends only once more than the time-out has
    // passed, at 501 ms.
    EXPECT_EQ(wait.nextSleep(), 51);
    clock.advance(50);
    EXPECT_GT(wait.nextSleep(), 0); // exactly the time-out has not yet passed it
    clock.advance(1);
    EXPECT_EQ(wait.nextSleep(), 0);

    // A jump of more than ten seconds between two readings starts the wait over.
    TickWait jumped(500);
    clock.advance(400);
    EXPECT_GT(jumped.nextSleep(), 0);
    // The jump is measured from the previous reading, at 400 ms, and the full 500 ms count again
    // from the reading that notices it.
    clock.advance(ClockJumpMs + 1);
    EXPECT_EQ(jumped.nextSleep(), WaitSliceMs);
    clock.advance(499);
    EXPECT_GT(jumped.nextSleep(), 0);
    clock.advance(2);
    EXPECT_EQ(jumped.nextSleep(), 0);

    // A jump of exactly ten seconds is an ordinary (expired) wait.
    TickWait plain(500);
    clock.advance(ClockJumpMs);
    EXPECT_EQ(plain.nextSleep(), 0);
}

TEST(CmdLink32TickWait, CountsAcrossTheWrapOfTheTickCount)
{
    Platform::Timer::ManualClock clock(0xFFFFFF00ull);
    Platform::Timer::ScopedTickClock guard(clock);
    TickWait wait(1000);
    // The low 32 bits go from 0xFFFFFF00 to 0x100, yet the elapsed time must come out as 512 of
    // 1000 ms; the next 500 make 1012, which is past it.
    clock.advance(0x200); // 512 ms, past the 32-bit wrap
    EXPECT_GT(wait.nextSleep(), 0);
    clock.advance(500);
    EXPECT_EQ(wait.nextSleep(), 0);
}

TEST(CmdLink32LongCommands, TimeOutsFollowTheCommandRules)
{
    struct Sipper {
        int amount, configured, expected;
    };
    // The larger of the configured time-out and 2000 ms per unit of amount, sign ignored: -5 needs
    // 10000, so 300 is raised and 60000 stays.
    for (const Sipper& c : {Sipper{-5, 60000, 60000}, Sipper{-5, 300, 10000}, Sipper{64, 0, 128000},
                            Sipper{-64, 127999, 128000}, Sipper{0, 0, 0}})
        EXPECT_EQ(sipperTimeoutMs(c.amount, c.configured), c.expected) << c.amount << " " << c.configured;

    const int fixed[5] = {20000, 30000, 50000, 70000, 150000};
    for (int speed = 0; speed <= 4; ++speed) {
        // Modes 1 to 3 take the fixed time for their speed even though 400000 is longer; modes 0
        // and 4 keep the configured value.
        for (int mode = 0; mode <= 4; ++mode) {
            const int expected = mode >= 1 && mode <= 3 ? fixed[speed] : 400000;
            EXPECT_EQ(sipper2TimeoutMs(speed, mode, 400000), expected) << speed << " " << mode;
        }
    }
}

} // namespace LinkTesting
