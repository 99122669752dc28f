// The curve control's stored forms as a fuzz entry point: the bytes are read as each record on its
// own ("Properties", "Original Data", "Reference Name"), then, as a compound file, by the control's
// load and by a data set's load. Nothing may crash, and no single allocation may be larger than the
// input plus 256 KiB (what a control's load makes of its own, whatever the input).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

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

    Testing::startAllocationWatch();
    CalibrationSettings settings;
    DecodeProperties(bytes, settings);
    OriginalData points;
    DecodeOriginalData(bytes, points);
    QString name;
    DecodeReferenceName(bytes, name);
    if (ComPtr<IStorage> file = Testing::fuzzCompoundFile(bytes)) {
        control->Load(file.get());
        CStandard set;
        set.Create(QStringLiteral("Fuzz"), 0x300, 0, 0, 1, nullptr, TRUE);
        set.Load(file.get());
    }
    if (Testing::stopAllocationWatch() > size + 256 * 1024)
        std::abort();
    return 0;
}
