// The acquisition timing of a kinetics run: from the instrument's answers (wavelength move time,
// light source change wavelength, cell changer) and the chosen options, the shortest cycle the
// instrument can keep, and the user's timing adjusted to it. Plain C++: the measurement page asks
// the instrument and hands its answers over in KineInstrumentAnswers.
#pragma once

#include "Spectro/Kinetics/Files/Data/TimeUnit.h"

#include <cstdint>
#include <optional>

namespace Kinetics {

// Differences of times and wavelengths below this count as none.
inline constexpr double kTimingEpsilon = 1.1754943508222875e-38;

// What the instrument answered; nullopt where the call failed. Without an instrument only
// `attached` is false.
struct KineInstrumentAnswers {
    bool attached = false;
    std::optional<bool> cellChanger;    // IsCellChangerAttached
    std::optional<bool> sipper;         // IsSipperAttached
    std::optional<long> cellCount;      // GetCellCount
    std::optional<long> usedCells;      // GetUsedCellCount
    std::optional<double> moveSameMs;   // GetWavelengthMoveTime(WL1, WL1)
    std::optional<double> moveSwitchMs; // GetWavelengthMoveTime(WL1, WL2)
    std::optional<double> lampChangeNm; // GetLampChangeWavelength
    std::optional<long> cellMoveMs;     // GetCellMoveTime
    std::optional<long> cellTravelMs;   // GetCellTravelTime(used cells)
};

// The timing values of the measurement page (units: the time unit for times, ms where named).
struct KineTiming {
    int timeUnit = 0;   // 0 seconds, 1 minutes, 2 hours
    int timingMode = 0; // 0 Auto, 1 Manual
    double totalTime = 100.0;
    double cycleTime = 1.0;
    int readings = 101;
    int wavelengthType = 0; // 0 single, 1 WL1 - WL2, 2 WL1 / WL2
    bool recordEvents = false;
    bool enableDelay = false;
    uint32_t minCycleMs = 500;
    int usedCells = 0;
    bool cellChanger = false;
    bool sipper = false;
    uint32_t cellMoveMs = 3000;
    uint32_t cellTravelMs = 5000;
    double lampChangeNm = 360.0;
};

// 1 unless a cell changer is attached and reports a nonzero used cell count.
int EffectiveCellCount(const KineInstrumentAnswers& answers);
// The time to switch between the two wavelengths and settle, ms: 1000 without instrument.
uint32_t WavelengthSwitchMs(const KineInstrumentAnswers& answers);
// The shortest reading of all wavelengths of one cell, rounded up to 100 ms.
uint32_t ComputeMinCycleMs(const KineTiming& timing, const KineInstrumentAnswers& answers);
// Below 1000 ms unchanged; else to the nearest 100 ms and then up to a multiple of 500 ms.
uint32_t RoundMinCycleMs(uint32_t ms);
// One cycle over all used cells, ms.
uint32_t ComputeCellCycleMs(const KineTiming& timing, const KineInstrumentAnswers& answers, uint32_t minMs);
// Total time given (in the time unit): cycle time and readings derived, all in `unit`, which
// becomes the time unit.
void RecalculateAuto(KineTiming& timing, const KineInstrumentAnswers& answers, int unit);
// Cycle time (in the time unit) and readings given: the total derived, in `unit`, which becomes
// the time unit.
void RecalculateManual(KineTiming& timing, const KineInstrumentAnswers& answers, int unit);
// The cell move and travel times from the cell changer (0 when any answer is missing).
void RefreshInstrumentTiming(KineTiming& timing, const KineInstrumentAnswers& answers);

} // namespace Kinetics
