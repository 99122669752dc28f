// Fuzz entry point of the activity transfer reader. The input is a clipboard block as it comes.
// A block either is refused or reads; what reads writes back and reads again to the same entries,
// and no single allocation while reading outgrows what the block's bytes can describe.
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"
#include "Testing/FuzzReplay/MallocWatch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "ActivityTransferFuzz: %s\n", what);
    std::abort();
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KineMainGrid;
    Testing::startMallocWatch();
    const auto read = ReadActivityTransfer({data, size});
    const size_t largest = Testing::stopMallocWatch();
    if (largest > 8 * size + 4096)
        finding("an allocation beyond the block's means");
    if (!read)
        return 0;
    const auto written = WriteActivityTransfer(*read);
    if (!written)
        finding("what was read cannot be written");
    const auto again = ReadActivityTransfer(*written);
    if (!again || again->entries.size() != read->entries.size() || again->skipped != read->skipped)
        finding("a written block reads differently");
    for (size_t i = 0; i < read->entries.size(); ++i) {
        if (again->entries[i].name != read->entries[i].name ||
            !sameBits(again->entries[i].activity, read->entries[i].activity))
            finding("an entry changed on its way back");
    }
    return 0;
}
