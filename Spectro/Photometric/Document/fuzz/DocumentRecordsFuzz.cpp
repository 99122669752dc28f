// Fuzz entry point of the document records' reader: the two blank arrays and the two line maps
// as the document file holds them, one after the other. Any bytes give records or an archive
// error, never a crash or an allocation beyond the input.
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Photometric::CBlankArray standards, samples;
    Photometric::CLineAttributeMap curve, graph;
    Testing::startAllocationWatch();
    try {
        CArchive ar(&bytes, CArchive::load, QStringLiteral("fuzz.pho"));
        Photometric::ReadBlankArray(ar, standards);
        Photometric::ReadBlankArray(ar, samples);
        Photometric::ReadLineAttributeMap(ar, curve);
        Photometric::ReadLineAttributeMap(ar, graph);
    } catch (const CArchiveException&) {
    }
    const std::size_t largest = Testing::stopAllocationWatch();
    // A record takes at least 11 bytes in the file: nothing read may need much more than the input.
    if (largest > 64 * size + 4096) {
        std::fprintf(stderr, "allocation of %zu bytes for %zu bytes of input\n", largest, size);
        std::abort();
    }
    return 0;
}
