// The acquisition timing over scripted instrument answers, as one table of cases: each case
// starts from the defaults, changes what it names, runs one calculation and checks its results.
#include "Spectro/Kinetics/Method/KineTiming.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace Kinetics;

// An instrument without accessories whose wavelength moves take no time.
KineInstrumentAnswers plainInstrument()
{
    // The lamp wavelength differs from the fallback of 360, so a test can tell a stored answer
    // from a missing one.
    KineInstrumentAnswers a;
    a.attached = true;
    a.cellChanger = false;
    a.sipper = false;
    a.moveSameMs = 0.0;
    a.moveSwitchMs = 0.0;
    a.lampChangeNm = 340.8;
    return a;
}

// A six-cell changer with three cells in use.
KineInstrumentAnswers changer(long moveMs, long travelMs)
{
    // Only the three used cells enter the cycle; that cellCount has an answer merely selects how
    // the travel time is added.
    KineInstrumentAnswers a = plainInstrument();
    a.cellChanger = true;
    a.cellCount = 6;
    a.usedCells = 3;
    a.cellMoveMs = moveMs;
    a.cellTravelMs = travelMs;
    return a;
}

// Serves both as the result of a run and as the expectation. In an expectation an empty field
// means that the value is not checked.
struct Expected {
    std::optional<uint32_t> minCycleMs, cellCycleMs, switchMs;
    std::optional<double> totalTime, cycleTime;
    std::optional<int> readings;
};

// set prepares the timing and run does the calculation, so a case can also change its answers or
// call the helper functions directly.
struct Case {
    const char* name;
    KineInstrumentAnswers answers;
    std::function<void(KineTiming&)> set;
    // Runs the calculation; answers what it computed beyond the timing fields.
    std::function<Expected(KineTiming&, const KineInstrumentAnswers&)> run;
    Expected expected;
};

Expected autoIn(KineTiming& t, const KineInstrumentAnswers& a, int unit)
{
    RecalculateAuto(t, a, unit);
    // The two empty fields are not stored in KineTiming, so an Auto case cannot check them.
    return {t.minCycleMs, {}, {}, t.totalTime, t.cycleTime, t.readings};
}

TEST(KineTimingTest, TimingFollowsTheInstrumentsAnswers)
{
    auto total = [](double seconds) { return [seconds](KineTiming& t) { t.totalTime = seconds; }; };
    auto autoSeconds = [](KineTiming& t, const KineInstrumentAnswers& a) { return autoIn(t, a, 0); };
    // In the first case the minimum of 50 ms rounds up to 100, the cycle is 0.1 s, and 100 s hold
    // 1000 intervals, hence 1001 readings.
    const Case cases[] = {
        {"Auto 100 s", plainInstrument(), total(100.0), autoSeconds, {100, {}, {}, 100.0, 0.1, 1001}},
        {"Auto 1000 s keeps to about 1801 readings",
         plainInstrument(),
         total(1000.0),
         autoSeconds,
         {100, {}, {}, 1000.2, 0.6, 1668}},
        {"Auto 5 s runs 10 s", plainInstrument(), total(5.0), autoSeconds, {{}, {}, {}, 10.0, 0.1, 101}},
        {"Auto 2 min in minutes",
         plainInstrument(),
         [](KineTiming& t) {
             // 0.1 s is far less than 0.1 min, so the floor of 0.1 in the chosen unit decides: 2.0
             // / 0.1 gives 20 intervals and 21 readings.
             t.timeUnit = 1;
             t.totalTime = 2.0;
         },
         [](KineTiming& t, const KineInstrumentAnswers& a) { return autoIn(t, a, 1); },
         {{}, {}, {}, 2.0, 0.1, 21}},
        {"events on, one cell: a cycle of at least 1 s",
         plainInstrument(),
         [](KineTiming& t) { t.recordEvents = true; },
         autoSeconds,
         {100, {}, {}, 100.0, 1.0, 101}},
        {"delay on, no instrument",
         KineInstrumentAnswers{},
         [](KineTiming& t) { t.enableDelay = true; },
         autoSeconds,
         {100, {}, {}, 100.0, 1.0, 101}},
        {"switch 1500 ms between WL1 and WL2",
         plainInstrument(),
         [](KineTiming& t) { t.wavelengthType = 1; },
         [](KineTiming& t, KineInstrumentAnswers a) {
             // The answers are taken by value here, so the change stays within this case. 1500 ms
             // becomes a switch of 3000, and 2 * 3000 + 150 = 6150 rounds up to 6200.
             a.moveSwitchMs = 1500.0;
             return Expected{ComputeMinCycleMs(t, a), {}, WavelengthSwitchMs(a), {}, {}, {}};
         },
         {6200, {}, 3000, {}, {}, {}}},
        {"two wavelengths: the minimum rounded to 6500 ms",
         plainInstrument(),
         [](KineTiming& t) { t.wavelengthType = 2; },
         [](KineTiming& t, KineInstrumentAnswers a) {
             // The same 6200 ms passes through RoundMinCycleMs on the way to the stored minimum,
             // which makes it 6500; with one cell that is the whole cycle.
             a.moveSwitchMs = 1500.0;
             RecalculateAuto(t, a, 0);
             return Expected{t.minCycleMs, {}, {}, {}, t.cycleTime, {}};
         },
         {6500, {}, {}, {}, 6.5, {}}},
        {"no instrument: a switch of 1000 ms",
         KineInstrumentAnswers{},
         [](KineTiming& t) { t.wavelengthType = 1; },
         [](KineTiming& t, const KineInstrumentAnswers& a) {
             // 2 * 1000 + 150 = 2150, rounded up to 2200.
             return Expected{ComputeMinCycleMs(t, a), {}, WavelengthSwitchMs(a), {}, {}, {}};
         },
         {2200, {}, 1000, {}, {}, {}}},
        {"six-cell changer, three cells",
         changer(2450, 4000),
         [](KineTiming&) {},
         [](KineTiming& t, const KineInstrumentAnswers& a) {
             // Needed first: without it the default cell times of 3000 and 5000 ms would be used.
             // The minimum is 2450 + 50 = 2500, and the cycle 3 * 2500 + (4000 - 2450) = 9050,
             // rounded up to 9100.
             RefreshInstrumentTiming(t, a);
             const uint32_t minimum = RoundMinCycleMs(ComputeMinCycleMs(t, a));
             return Expected{minimum, ComputeCellCycleMs(t, a, minimum), {}, {}, {}, {}};
         },
         {2500, 9100, {}, {}, {}, {}}},
        {"cell count unanswered: travel replaces one move",
         changer(2450, 4000),
         [](KineTiming&) {},
         [](KineTiming& t, KineInstrumentAnswers a) {
             RefreshInstrumentTiming(t, a);
             // Leads into the other branch of ComputeCellCycleMs. As the travel is longer than a
             // move, 7500 - 2450 + 4000 gives the same 9050.
             a.cellCount.reset();
             return Expected{{}, ComputeCellCycleMs(t, a, 2500), {}, {}, {}, {}};
         },
         {{}, 9100, {}, {}, {}, {}}},
        {"travel shorter than a move adds nothing",
         changer(2450, 1000),
         [](KineTiming&) {},
         [](KineTiming& t, const KineInstrumentAnswers& a) {
             // 3 * 2500 = 7500 stays as it is. With the cell count unanswered, the same times
             // would give 6050, rounded up to 6100.
             RefreshInstrumentTiming(t, a);
             return Expected{{}, ComputeCellCycleMs(t, a, 2500), {}, {}, {}, {}};
         },
         {{}, 7500, {}, {}, {}, {}}},
        {"Manual 0.04 s and 20 readings",
         plainInstrument(),
         [](KineTiming& t) {
             // RecalculateManual does not look at the mode; it is set only to match the call. The
             // cycle is raised to 0.1 s, and 20 readings span 19 intervals.
             t.timingMode = 1;
             t.cycleTime = 0.04;
             t.readings = 20;
         },
         [](KineTiming& t, const KineInstrumentAnswers& a) {
             RecalculateManual(t, a, 0);
             return Expected{t.minCycleMs, {}, {}, t.totalTime, t.cycleTime, t.readings};
         },
         {100, {}, {}, 19 * 0.1, 0.1, 20}},
        {"Manual 2.46 s is rounded to a tenth",
         plainInstrument(),
         [](KineTiming& t) {
             // 246 + 5 = 251 hundredths is cut to 25 tenths, so the cycle is 2.5 s and ten
             // intervals make 25 s.
             t.timingMode = 1;
             t.cycleTime = 2.46;
             t.readings = 11;
         },
         [](KineTiming& t, const KineInstrumentAnswers& a) {
             RecalculateManual(t, a, 0);
             return Expected{{}, {}, {}, t.totalTime, t.cycleTime, {}};
         },
         {{}, {}, {}, 25.0, 2.5, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timing for each case, so that no result carries over into the next.
        KineTiming timing;
        c.set(timing);
        const Expected got = c.run(timing, c.answers);
        const Expected& want = c.expected;
        if (want.minCycleMs) {
            EXPECT_EQ(got.minCycleMs, want.minCycleMs);
        }
        if (want.cellCycleMs) {
            EXPECT_EQ(got.cellCycleMs, want.cellCycleMs);
        }
        if (want.switchMs) {
            EXPECT_EQ(got.switchMs, want.switchMs);
        }
        if (want.totalTime) {
            // A run that gives no total yields -1 and fails the check, instead of reading an empty
            // optional. Times are compared with a tolerance because they are built from multiples
            // of 0.1, which binary fractions cannot hold exactly.
            EXPECT_NEAR(got.totalTime.value_or(-1.0), *want.totalTime, 1e-9);
        }
        if (want.cycleTime) {
            EXPECT_NEAR(got.cycleTime.value_or(-1.0), *want.cycleTime, 1e-9);
        }
        if (want.readings) {
            EXPECT_EQ(got.readings, want.readings);
        }
    }
}

TEST(KineTimingTest, RoundingOfTheMinimumCycle)
{
    // The pairs sit on both sides of each step: 999 is below the rounding range, 1049 and 1050
    // part at the nearest hundred, and 1550 becomes 1600 and so moves on to 2000.
    const std::pair<uint32_t, uint32_t> cases[] = {{999, 999},   {1000, 1000}, {1049, 1000}, {1050, 1500},
                                                   {1451, 1500}, {1549, 1500}, {1550, 2000}, {6200, 6500}};
    for (const auto& [ms, rounded] : cases)
        EXPECT_EQ(RoundMinCycleMs(ms), rounded) << ms;
}

TEST(KineTimingTest, TheStoredInstrumentStateFollowsEachCalculation)
{
    KineTiming timing;
    KineInstrumentAnswers answers = changer(2450, 4000);
    // Runs without RefreshInstrumentTiming: the stored state is copied straight from the answers,
    // whatever the cell times are.
    RecalculateAuto(timing, answers, 0);
    EXPECT_TRUE(timing.cellChanger);
    EXPECT_EQ(timing.usedCells, 3);
    EXPECT_EQ(timing.lampChangeNm, 340.8);
    answers.lampChangeNm.reset(); // the call failed
    // The changer itself is still attached, so the 0 expected below comes from the missing count
    // and not from a missing changer.
    answers.usedCells.reset();
    RecalculateManual(timing, answers, 0);
    EXPECT_EQ(timing.lampChangeNm, 360.0);
    EXPECT_EQ(timing.usedCells, 0);
    // Without a changer the cell times are cleared.
    RefreshInstrumentTiming(timing, plainInstrument());
    EXPECT_EQ(timing.cellMoveMs, 0u);
    EXPECT_EQ(timing.cellTravelMs, 0u);
}

} // namespace
