// The main of the benchmarks of spectrum numerics: measured with the program's own allocator
// settings (freed spectrum memory is kept for the next spectrum, as the program does).
#include "Platform/Process/MemoryTuning.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    Platform::Process::keepFreedSpectrumMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
