// The point finder's compound files as one fuzz entry point: the input read as a point template
// (a file), and as a host's storage holding the control's "Data.1" tree, loaded into a control.
// Neither may crash, allocate more at once than the input plus 64 KiB, or answer a success other
// than S_OK (S_FALSE: no tree stored).
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderFiles.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace PointFinder;

constexpr size_t kSlack = 64 * 1024;

void check(size_t largest, size_t size)
{
    if (largest > size + kSlack)
        std::abort();
}

void readTemplate(const QString& path, const uint8_t* data, size_t size)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    std::vector<StoredPoint> points;
    Testing::startAllocationWatch();
    ReadPointTemplate(path, points);
    check(Testing::stopAllocationWatch(), size);
}

void loadTree(CPointFinderCtrl& ctrl, const uint8_t* data, size_t size)
{
    ComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return;
    ULARGE_INTEGER at{};
    ULONG written = 0;
    if (size && FAILED(bytes->WriteAt(at, data, ULONG(size), &written)))
        return;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          root.put())))
        return;
    Testing::startAllocationWatch();
    const HRESULT hr = ctrl.Load(root.get());
    check(Testing::stopAllocationWatch(), size);
    if (SUCCEEDED(hr) && hr != S_OK && hr != S_FALSE)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One application, folder and control for the whole run.
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pointfinder_storage_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static QTemporaryDir dir;
    static ComPtr<CPointFinderCtrl> ctrl(new CPointFinderCtrl);
    (void)platform;
    readTemplate(QDir(dir.path()).filePath(QStringLiteral("input.tpl")), data, size);
    loadTree(*ctrl, data, size);
    return 0;
}
