// A data set's stored point list ("PointFinderData", a template's "Contents") as a fuzz entry
// point: reading it and applying it to a spectrum may not crash or allocate more at once than the
// input plus 64 KiB.
#include "Spectro/SpectrumComponents/PointFinder/PointList.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace PointFinder;
    static const std::vector<double> x = {200, 300, 400, 500, 600}, y = {0.1, 0.2, 0.3, 0.4, 0.5};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<StoredPoint> stored;
    PointList list;
    Testing::startAllocationWatch();
    if (DecodePoints(bytes, stored))
        ApplyStoredPoints(stored, DataRange(x.data(), y.data(), int(x.size())), 1, list);
    if (Testing::stopAllocationWatch() > size + 64 * 1024)
        std::abort();
    return 0;
}
