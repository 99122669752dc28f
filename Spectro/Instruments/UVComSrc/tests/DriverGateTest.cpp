// The driver's gate: one plain lock, a call that comes back in on the thread holding it answers
// busy instead of waiting for itself, a window lets the lock go, a helper never takes it twice.
#include "Spectro/Instruments/UVComSrc/Shared/SlotGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

using namespace UVCom;

namespace {

constexpr auto Deadline = std::chrono::seconds(20);

struct ReadyDriver : GateView {
    bool initialised() const override { return true; }
    bool linked() const override { return true; }
    bool idle() const override { return true; }
};

// A slot's answer from another thread, bounded so that a lock never let go fails the test.
HRESULT answerFromAnotherThread(DriverGate& gate, unsigned needs)
{
    auto answer = std::async(std::launch::async, [&] { return SlotGuard(gate, needs).result(); });
    if (answer.wait_for(Deadline) != std::future_status::ready) {
        ADD_FAILURE() << "the other thread's call did not come back";
        std::abort(); // the call is stuck behind the lock: nothing sound is left to run
    }
    return answer.get();
}

class DriverGateTest : public ::testing::TestWithParam<unsigned> {
protected:
    ReadyDriver driver;
    DriverGate gate{driver};
};

TEST_P(DriverGateTest, CallBackInOnTheLockingThreadAnswersBusyAndLeavesTheLockHeld)
{
    {
        const SlotGuard outer(gate, NeedInstrument);
        ASSERT_TRUE(outer);
        {
            const SlotGuard inner(gate, GetParam());
            EXPECT_FALSE(inner);
            EXPECT_EQ(inner.result(), INSTR_E_BUSY);
            EXPECT_TRUE(inner.cameBackIn());
        }
        // The inner call let go of nothing: the outer one still holds the lock.
        EXPECT_TRUE(gate.heldHere());
    }
    EXPECT_FALSE(gate.heldHere());
    const SlotGuard next(gate, GetParam());
    EXPECT_EQ(next.result(), S_OK);
    EXPECT_FALSE(next.cameBackIn());
}

TEST_P(DriverGateTest, WindowLetsTheLockGoAndCallsMeanwhileAnswerBusy)
{
    SlotGuard guard(gate, NeedInstrument);
    ASSERT_TRUE(guard);
    const int shown = gate.runWindow(guard, [&] {
        EXPECT_FALSE(gate.heldHere());
        EXPECT_TRUE(gate.windowOpen());
        {
            const SlotGuard sameThread(gate, GetParam());
            EXPECT_EQ(sameThread.result(), INSTR_E_BUSY);
            EXPECT_FALSE(sameThread.cameBackIn()); // busy because of the window, not by coming back in
        }
        // Another thread is not kept waiting behind the window.
        EXPECT_EQ(answerFromAnotherThread(gate, GetParam()), INSTR_E_BUSY);
        return 7;
    });
    EXPECT_EQ(shown, 7);
    EXPECT_TRUE(gate.heldHere());
    EXPECT_FALSE(gate.windowOpen());
}

INSTANTIATE_TEST_SUITE_P(EveryPrecondition, DriverGateTest,
                         ::testing::Values(NeedNothing, NeedInitialised, NeedLink, NeedIdle, NeedInstrument));

TEST(DriverGate, CallFromAnotherThreadWaitsForTheLockAndThenGoesOn)
{
    ReadyDriver driver;
    DriverGate gate(driver);
    std::atomic<bool> released{false};
    std::future<std::pair<HRESULT, bool>> other;
    {
        const SlotGuard holder(gate, NeedInstrument);
        ASSERT_TRUE(holder);
        other = std::async(std::launch::async, [&] {
            const SlotGuard guard(gate, NeedInstrument);
            return std::pair{guard.result(), released.load()};
        });
        released = true;
    }
    ASSERT_EQ(other.wait_for(Deadline), std::future_status::ready);
    const auto [result, afterRelease] = other.get();
    EXPECT_EQ(result, S_OK); // another thread is not a call coming back in
    EXPECT_TRUE(afterRelease);
}

TEST(DriverGateDeathTest, HelperTakingTheLockOnTheThreadHoldingItStopsWithTheReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ReadyDriver driver;
    DriverGate gate(driver);
    EXPECT_DEATH(
        {
            const SlotGuard slot(gate, NeedNothing);
            const DriverGate::Hold helper(gate);
        },
        "took the driver's lock on the thread that holds it");
}

} // namespace
