// The area meter's stored forms as a fuzz entry point: the bytes are read as a data set's region
// stream and as a template's region list, then, as a compound file, by the control's load of
// "Data.1", by a data set's own load and as a region template. Nothing may crash, and no single
// allocation may be larger than the input plus 64 KiB.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/RegionStore.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace AreaMeter;

// X 0..9, the points every decoded region list is applied to.
const std::vector<double>& xs()
{
    static const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return x;
}
const std::vector<double>& ys()
{
    static const std::vector<double> y = {1, 2, 3, 2, 1, 0, 1, 4, 2, 1};
    return y;
}

void apply(std::vector<CAcRegionObj> regions)
{
    RegionList list;
    list.Assign(std::move(regions));
    list.RecalcAll({xs().data(), ys().data(), LONG(xs().size())}, false, 2.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("areameter_storage_fuzz");
    static TevUtil::ScopedRecordingMessages messages;
    static CAreaMeterCtrl* meter = [] {
        auto* c = new CAreaMeterCtrl;
        c->AddRef();
        return c;
    }();
    messages.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    Testing::startAllocationWatch();
    try {
        apply(DecodeRegions(bytes).regions);
    } catch (const CArchiveException&) {
    }
    try {
        apply(DecodeTemplateRegions(bytes));
    } catch (const CArchiveException&) {
    }
    if (ComPtr<IStorage> file = Testing::fuzzCompoundFile(bytes)) {
        meter->Load(file.get());
        std::vector<CAcRegionObj> regions;
        if (ReadTemplateStorage(file.get(), QStringLiteral("fuzz"), regions) == TemplateResult::Ok)
            apply(std::move(regions));
        StoredRegions stored;
        if (SUCCEEDED(CAcDataPersist::Read(file.get(), stored, nullptr)))
            apply(std::move(stored.regions));
    }
    if (Testing::stopAllocationWatch() > size + 64 * 1024)
        std::abort();
    return 0;
}
