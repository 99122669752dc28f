// The curve control's stored forms as a fuzz entry point: the bytes are read as each record on its
// own ("Properties", "Original Data", "Reference Name"), then, as a compound file, by the control's
// load and by a data set's load. Nothing may crash, and no single allocation may be larger than the
// input plus 256 KiB (what a control's load makes of its own, whatever the input).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace CurveView;

QApplication* application()
{
    static int argc = 1;
    static char name[] = "curveview_storage_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QDir(dir.path()).filePath("registry").toUtf8());
    qputenv("ORVEXA_MACHINE_REGISTRY", QDir(dir.path()).filePath("machine").toUtf8());
    qputenv("ORVEXA_HOME", QDir(dir.path()).filePath("home").toUtf8());
    static QApplication* app = new QApplication(argc, argv);
    StartCurveViewLibrary();
    return app;
}

ComPtr<IStorage> compoundFile(const QByteArray& bytes)
{
    ComPtr<ILockBytes> lock;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put())))
        return {};
    ULONG written = 0;
    if (FAILED(lock->WriteAt(ULARGE_INTEGER{}, bytes.constData(), ULONG(bytes.size()), &written)) ||
        FAILED(StgOpenStorageOnILockBytes(lock.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())))
        return {};
    return storage;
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
    if (ComPtr<IStorage> file = compoundFile(bytes)) {
        control->Load(file.get());
        CStandard set;
        set.Create(QStringLiteral("Fuzz"), 0x300, 0, 0, 1, nullptr, TRUE);
        set.Load(file.get());
    }
    if (Testing::stopAllocationWatch() > size + 256 * 1024)
        std::abort();
    return 0;
}
