#include "Platform/Process/MemoryTuning.h"

#include <malloc.h>

namespace Platform::Process {

void keepFreedSpectrumMemory()
{
    // Blocks below 32 MB come from the heap and are reused; up to 64 MB of free heap top is kept.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace Platform::Process
