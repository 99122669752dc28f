// Writes the seeds of the point finder's storage fuzz: a host's storage holding the control's
// tree of two data sets with points and descriptions, and a point template. Run by hand when a
// format changes: pointfinder_fuzz_seeds <folder>
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include <QApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// False for a partial write too, since the count written must equal the size.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Has to be set before the application is constructed, which is when Qt picks its platform
    // plugin; the tool then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);

    // Declared before ctrl, so the arrays whose addresses AddData receives are destroyed after it.
    std::vector<double> x[2], y[2];
    ComPtr<PointFinder::CPointFinderCtrl> ctrl(new PointFinder::CPointFinderCtrl);
    const char* names[] = {"a.spc?Raw|Scan 1", "b.spc?Raw|Scan 2"};
    for (int s = 0; s < 2; ++s) {
        // 61 values from 400 to 700 in steps of 5, so the three X picked below are measured
        // values.
        for (int i = 0; i <= 60; ++i) {
            x[s].push_back(400.0 + 5 * i);
            y[s].push_back(0.5 + 0.4 * std::cos(i / (3.0 + s)));
        }
        ctrl->AddData(names[s], x[s].data(), y[s].data(), LONG(x[s].size()), 2 - s);
        ctrl->FreeDataMemory(names[s], FALSE);
    }
    for (double at : {450.0, 500.0, 610.0}) {
        // Row 0 makes AddPoint add a point; with a point in the current row it would change that
        // one instead.
        ctrl->FindDataSet(names[0])->currentRow = 0;
        ctrl->AddPoint(names[0], at);
    }
    ctrl->SetPointDescription(names[0], 2, QStringLiteral("第二 \"band\""));

    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, root.put())) ||
        FAILED(ctrl->Save(root.get(), FALSE)) || FAILED(root->Commit(0)))
        return 1;
    // Lets go of the committed storage before the bytes beneath it are copied out.
    root = nullptr;
    QByteArray file;
    if (FAILED(GetHGlobalFromILockBytes(bytes.get(), &file)))
        return 1;
    // SaveTemplate takes no data set name, so the set that has the points is made current first.
    ctrl->SelectData(names[0]);
    const QString templatePath = folder + QStringLiteral("/three.tpl");
    const bool ok =
        write(folder + QStringLiteral("/control-tree.stg"), file) && ctrl->SaveTemplate(templatePath);
    ctrl->RemoveAllData();
    return ok ? 0 : 1;
}
