// Allocator settings for a program that works on whole spectra.
#pragma once

#include "Platform/Base/Export.h"

namespace Platform::Process {

// Keeps freed memory of the size of spectrum arrays (a 100,000-point curve is 0.8 MB per axis) in
// the process instead of handing it back to the system at once: each stitch, trim or resample
// otherwise faults its result's pages in anew, which costs more than the computation. Call once,
// first thing in main.
ORVEXA_EXPORT void keepFreedSpectrumMemory();

} // namespace Platform::Process
