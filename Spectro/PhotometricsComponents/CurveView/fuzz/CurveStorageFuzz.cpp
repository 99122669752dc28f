// The curve control's stored forms as a fuzz entry point: the bytes are read as each record on its
// own ("Properties", "Original Data", "Reference Name", the property stream "Contents"), then, as a
// compound file, by the control's load as a host makes it (every stored property, the extent
// among them, then the calibration) and by a data set's load. Nothing may crash, and no single
// allocation may be larger than the input plus 256 KiB (what a control's load makes of its own,
// whatever the input) and the image of a graph as large as the screen.
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include "Common/TevOcx/PropExchange.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace CurveView;

void application()
{
    Testing::fuzzApplication("curveview_storage_fuzz");
    StartCurveViewLibrary();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    static CCurveViewCtrl* control = [] {
        auto* c = new CCurveViewCtrl;
        c->AddRef();
        return c;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const size_t allowance = 256 * 1024 + Testing::screenImageBytes();
    Testing::startAllocationWatch();
    Testing::boundedLoad("curveview storage fuzz", size, 1, allowance, [&] {
        CalibrationSettings settings;
        DecodeProperties(bytes, settings);
        OriginalData points;
        DecodeOriginalData(bytes, points);
        QString name;
        DecodeReferenceName(bytes, name);
        TevOcx::CPropExchange properties(true);
        properties.read(bytes);
        if (ComPtr<IStorage> file = Testing::fuzzCompoundFile(bytes)) {
            ComPtr<IPersistStorage> persist;
            if (SUCCEEDED(static_cast<IDispatch*>(control)->QueryInterface(IPersistStorage::iid,
                                                                           persist.putVoid())))
                persist->Load(file.get());
            CStandard set;
            set.Create(QStringLiteral("Fuzz"), 0x300, 0, 0, 1, nullptr, TRUE);
            set.Load(file.get());
        }
        return 0;
    });
    if (Testing::stopAllocationWatch() > size + allowance)
        std::abort();
    return 0;
}
