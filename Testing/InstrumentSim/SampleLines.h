// The samples a user puts into the simulated instrument while it runs, as lines of text:
// "concentration <mol/L>" for the sample in the beam, "cell <n> <mol/L>" for the sample in cell n
// of the multi-cell unit. Each line is taken or refused with a one-line answer that quotes it, so
// whoever wrote the line knows when the instrument holds the new sample.
#pragma once

#include "Testing/InstrumentSim/InstrumentModel.h"

#include <string>

namespace Testing::InstrumentSim {

struct SampleAnswer {
    bool taken = false;
    std::string text; // e.g. took "concentration 0.8": 0.8 mol/L in the beam.
};

inline constexpr int MaxCells = 16; // the largest multi-cell unit

// Applies one line (without its line end) to the model; the caller holds the model's lock.
SampleAnswer applySampleLine(const std::string& line, InstrumentModel& model);

} // namespace Testing::InstrumentSim
