/*
 * Derives the cycle time, number of readings and total time of a run from the instrument's answers
 * and the chosen options. The shortest reading of one cell is computed in ms, rounded, extended
 * over the used cells and converted to the wanted unit, where it is the lower bound for the cycle.
 * RecalculateAuto then fits the readings to the total, RecalculateManual the total to the
 * readings. The cell times are taken from KineTiming and not from the answers, so
 * RefreshInstrumentTiming has to run first, or the values already stored there count.
 */
#include "Spectro/Kinetics/Method/KineTiming.h"

#include <algorithm>
#include <cmath>

namespace Kinetics {

namespace {

// Compared with the total in the run's own time unit, not in seconds.
constexpr double kLargestTotal = 100000.0;
constexpr double kMinAutoTotalSeconds = 10.0;
// 1/180.1: an Auto run keeps to about 1801 readings.
constexpr double kReadingsFactor = 0.00555247084952804;

uint32_t roundUpTo100(uint32_t ms)
{
    return (ms + 99) / 100 * 100;
}

bool twoWavelengths(const KineTiming& timing)
{
    return timing.wavelengthType != 0;
}

// Auto steps 2 and 3: the stored minimum, and one cycle over the cells in seconds.
double cellCycleSeconds(KineTiming& timing, const KineInstrumentAnswers& answers)
{
    timing.minCycleMs = RoundMinCycleMs(ComputeMinCycleMs(timing, answers));
    return ComputeCellCycleMs(timing, answers, timing.minCycleMs) * 0.001;
}

void refreshStoredState(KineTiming& timing, const KineInstrumentAnswers& answers)
{
    timing.cellChanger = answers.cellChanger.value_or(false);
    timing.sipper = answers.sipper.value_or(false);
    timing.usedCells = timing.cellChanger ? int(answers.usedCells.value_or(0)) : 0;
    timing.lampChangeNm = answers.lampChangeNm.value_or(360.0);
}

} // namespace

int EffectiveCellCount(const KineInstrumentAnswers& answers)
{
    if (answers.attached && answers.cellChanger.value_or(false) && answers.usedCells.value_or(0) > 0)
        return int(*answers.usedCells);
    return 1;
}

uint32_t WavelengthSwitchMs(const KineInstrumentAnswers& answers)
{
    if (!answers.attached)
        return 1000;
    const double t = answers.moveSwitchMs.value_or(0.0);
    // Whole seconds rounded up, plus one more: 1500 ms gives 3000, 0 ms gives 1000.
    return uint32_t((std::ceil(t / 1000.0) + 1.0) * 1000.0);
}

uint32_t ComputeMinCycleMs(const KineTiming& timing, const KineInstrumentAnswers& answers)
{
    const int cells = EffectiveCellCount(answers);
    uint32_t base = cells > 1 ? timing.cellMoveMs : 0;
    if (twoWavelengths(timing))
        base += 2 * WavelengthSwitchMs(answers);
    else if ((timing.recordEvents || timing.enableDelay || cells > 1) && answers.attached)
        base += uint32_t(answers.moveSameMs.value_or(0.0));
    base += twoWavelengths(timing) ? 150 : 50;
    return roundUpTo100(base);
}

uint32_t RoundMinCycleMs(uint32_t ms)
{
    if (ms < 1000)
        return ms;
    // In integers: 1050 becomes 11 hundreds, then 15 / 5 * 500 = 1500; 1049 becomes 10 hundreds
    // and ends at 1000.
    return ((ms / 10 + 5) / 10 + 4) / 5 * 500;
}

uint32_t ComputeCellCycleMs(const KineTiming& timing, const KineInstrumentAnswers& answers, uint32_t minMs)
{
    const int cells = EffectiveCellCount(answers);
    // Signed 64 bits, since the subtraction below can go under zero before the floor of 100 ms
    // applies.
    int64_t ms = int64_t(cells) * minMs;
    if (cells >= 2) {
        if (answers.cellCount) {
            // Only the travel beyond an ordinary move is extra; a shorter travel leaves the cycle
            // as it is.
            if (timing.cellTravelMs > timing.cellMoveMs)
                ms += int64_t(timing.cellTravelMs) - timing.cellMoveMs;
        } else {
            ms = ms - timing.cellMoveMs + timing.cellTravelMs;
        }
    }
    ms = std::max<int64_t>(ms, 100);
    ms = (ms + 99) / 100 * 100;
    if (timing.recordEvents || timing.enableDelay)
        ms = std::max<int64_t>(ms, 1000);
    return uint32_t(ms);
}

void RecalculateAuto(KineTiming& timing, const KineInstrumentAnswers& answers, int unit)
{
    // Converted from the old unit, so this must come before timeUnit is overwritten below.
    const double seconds =
        std::max(ConvertTimeUnit(timing.totalTime, timing.timeUnit, 0), kMinAutoTotalSeconds);
    const double cycle = cellCycleSeconds(timing, answers);
    timing.timeUnit = unit;
    timing.totalTime = ConvertTimeUnit(seconds, 0, unit);
    timing.cycleTime = ConvertTimeUnit(cycle, 0, unit);
    // For a total of 1000 s this is ceil(5.55) * 0.1 = 0.6 s.
    const double least = std::max(0.1, std::ceil(timing.totalTime * kReadingsFactor) * 0.1);
    timing.cycleTime = std::max(timing.cycleTime, least);
    if (timing.cycleTime >= 1.0) {
        // To the nearest tenth, then up to the next half.
        const auto n = int64_t(timing.cycleTime * 100.0);
        const int64_t tenths = (n + 5) / 10;
        timing.cycleTime = double((tenths + 4) / 5 * 5) * 0.1;
    }
    // Intervals to the nearest whole number, plus the starting reading: 1000 / 0.6 gives 1667 + 1,
    // and the total becomes 1667 * 0.6 = 1000.2.
    timing.readings = std::max(int((timing.totalTime + timing.cycleTime * 0.5) / timing.cycleTime) + 1, 11);
    timing.totalTime = (timing.readings - 1) * timing.cycleTime;
    if (timing.totalTime > kLargestTotal) {
        --timing.readings;
        timing.totalTime = (timing.readings - 1) * timing.cycleTime;
    }
    refreshStoredState(timing, answers);
}

void RecalculateManual(KineTiming& timing, const KineInstrumentAnswers& answers, int unit)
{
    const double least = ConvertTimeUnit(cellCycleSeconds(timing, answers), 0, unit);
    double cycle = std::max(ConvertTimeUnit(timing.cycleTime, timing.timeUnit, unit), least);
    timing.timeUnit = unit;
    const auto n = int64_t(cycle * 100.0 + 5.0);
    cycle = double(n / 10) * 0.1;
    // A short cycle in minutes or hours can round to 0, which would make the total 0 too.
    timing.cycleTime = std::max(cycle, 0.1);
    timing.totalTime = (timing.readings - 1) * timing.cycleTime;
    refreshStoredState(timing, answers);
}

void RefreshInstrumentTiming(KineTiming& timing, const KineInstrumentAnswers& answers)
{
    if (!answers.attached || !answers.cellChanger.value_or(false) || !answers.cellMoveMs ||
        !answers.usedCells) {
        timing.cellMoveMs = 0;
        timing.cellTravelMs = 0;
        return;
    }
    timing.cellMoveMs = uint32_t(*answers.cellMoveMs);
    timing.usedCells = int(*answers.usedCells);
    if (timing.usedCells < 1) {
        timing.cellTravelMs = 0;
        return;
    }
    if (!answers.cellTravelMs) {
        // Takes back the move time stored above, so that a failed travel answer leaves no half-set
        // pair.
        timing.cellMoveMs = 0;
        timing.cellTravelMs = 0;
        return;
    }
    timing.cellTravelMs = uint32_t(*answers.cellTravelMs);
}

} // namespace Kinetics
