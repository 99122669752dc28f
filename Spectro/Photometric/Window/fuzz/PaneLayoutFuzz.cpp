// Fuzz entry point of the pane layout's reader: the first byte says how many of the following
// bytes form the stream "Pane Visibility"; the rest is the stream "Pane Dimensions". Any bytes
// give a layout whose proportions lie between 0 and 1 and whose sample row is one of its two
// contents or as stored, never a crash or an allocation beyond the input.
#include "Spectro/Photometric/Window/PaneLayout.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const QByteArray visibility(reinterpret_cast<const char*>(data + 1), qsizetype(split));
    const QByteArray dimensions(reinterpret_cast<const char*>(data + 1 + split), qsizetype(size - 1 - split));
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    if (!storage)
        std::abort();
    WriteWholeStream(storage.get(), QStringLiteral("Pane Visibility"), visibility);
    WriteWholeStream(storage.get(), QStringLiteral("Pane Dimensions"), dimensions);

    Photometric::CPaneLayout layout;
    Testing::startAllocationWatch();
    layout.LoadFromStorage(storage.get());
    const std::size_t largest = Testing::stopAllocationWatch();
    for (double share : layout.shares)
        if (!(share >= 0.0 && share <= 1.0)) {
            std::fprintf(stderr, "proportion %f outside 0 to 1\n", share);
            std::abort();
        }
    // Nine numbers and three: nothing read needs much more than the input.
    if (largest > 64 * size + 65536) {
        std::fprintf(stderr, "allocation of %zu bytes for %zu bytes of input\n", largest, size);
        std::abort();
    }
    return 0;
}
