// Writes the seeds of the curve control's storage fuzz: a host's storage holding the control as a
// host saves it (every stored property, the extent among them, and a calibration of six standards
// and two reference sets), and its property stream "Contents" alone. Run by hand when the format
// changes:
// curveview_fuzz_seeds <folder>
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Testing/StorageHelpers.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

Platform::Com::Variant doubles(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

ComPtr<IPersistStorage> persist(CurveView::CCurveViewCtrl* control)
{
    ComPtr<IPersistStorage> out;
    static_cast<IDispatch*>(control)->QueryInterface(IPersistStorage::iid, out.putVoid());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurveView::StartCurveViewLibrary();
    auto* control = new CurveView::CCurveViewCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    const Platform::Com::Variant none;
    control->SetExtent(QSize(12700, 8467)); // 480 x 320 pixels at 96 dpi
    control->SetOrder(1);
    control->AddStandards(doubles({1, 2, 3, 4, 5, 6}), doubles({0.5, 1.1, 1.4, 2.1, 2.4, 3.2}),
                          doubles({1, 2, 1, 2, 1, 2}), doubles({0.1, 0.1, 0.2, 0.2, 0.1, 0.1}));
    for (const char* name : {"Ref A", "Lösung"}) {
        control->CreateReferenceDataSet(QString::fromUtf8(name), 0, 0x0000FF, 2, 3);
        control->AddReferenceData(QString::fromUtf8(name), doubles({1, 2, 3}), doubles({0.4, 0.9, 1.6}), none,
                                  none);
    }
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, root.put())) ||
        FAILED(persist(control)->Save(root.get(), TRUE)) || FAILED(root->Commit(0)))
        return 1;
    QFile contents(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/contents.bin"));
    const QByteArray properties = Testing::streamBytes(root.get(), QStringLiteral("Contents"));
    if (properties.isEmpty() || !contents.open(QIODevice::WriteOnly) ||
        contents.write(properties) != properties.size())
        return 1;
    root = nullptr;
    QByteArray file;
    if (FAILED(GetHGlobalFromILockBytes(bytes.get(), &file)))
        return 1;
    QFile out(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/calibration.cfb"));
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() ? 0 : 1;
}
