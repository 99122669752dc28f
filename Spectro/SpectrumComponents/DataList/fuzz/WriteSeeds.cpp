// Writes the fuzz seeds: a data set's "DataList" stream, a compound file with the control's tree of
// two data sets, and a column layout. Run by hand when a format changes: datalist_fuzz_seeds <folder>
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include <QApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed write returns -1 and a short one fewer bytes, so both miss the size and report
    // false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin while the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    using namespace DataList;

    StoredSettings s;
    s.start = 400;
    s.end = 600;
    s.column = 2;
    if (!write(folder + QStringLiteral("/dataset.datalist"), EncodeSettings(s)))
        return 1;

    std::vector<double> x, y;
    // 21 points from 400 to 600: the sine is highest at i = 5 (x = 450) and lowest at i = 14 (x =
    // 540), so the data has a peak and a valley.
    for (int i = 0; i <= 20; ++i) {
        x.push_back(400 + 10.0 * i);
        y.push_back(std::sin(i / 3.0));
    }
    ComPtr<CDListCtrl> ctrl(new CDListCtrl);
    ctrl->AddData("C:/a.spc?S|first", x.data(), y.data(), LONG(x.size()), 2);
    ctrl->AddData("second", x.data(), y.data(), LONG(x.size()), 1);
    // One shown and one hidden data set put both states into the tree.
    ctrl->HideData("second");
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, root.put())))
        return 1;
    IPersistStorage* persist = nullptr;
    if (FAILED(ctrl->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(&persist))))
        return 1;
    const HRESULT saved = persist->Save(root.get(), FALSE);
    // Released before the result is tested, so a failed Save leaks no reference. The root then
    // goes too, before the bytes under it are read.
    persist->Release();
    root->Commit(0);
    root = nullptr;
    QByteArray tree;
    if (FAILED(saved) || FAILED(GetHGlobalFromILockBytes(bytes.get(), &tree)) ||
        !write(folder + QStringLiteral("/control-tree.stg"), tree))
        return 1;

    IUnknown* layout = nullptr;
    QByteArray layoutBytes;
    if (!ctrl->SaveColumnOrder(&layout))
        return 1;
    // attach takes over the reference that SaveColumnOrder handed out; a missing interface leaves
    // layoutLock null, which is tested next.
    ComPtr<ILockBytes> layoutLock = ComPtr<IUnknown>::attach(layout).as<ILockBytes>();
    if (!layoutLock || FAILED(GetHGlobalFromILockBytes(layoutLock.get(), &layoutBytes)) ||
        !write(folder + QStringLiteral("/column-layout.stg"), layoutBytes))
        return 1;
    return 0;
}
