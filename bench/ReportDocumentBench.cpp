// A report of 50 pages with 200 pictures: saved (goal: under 2 s) and opened (goal: under 2 s).
// Runs offscreen.
#include "Report/Picture/PictureCtrl.h"
#include "Report/ReportMaker/RGDoc.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ReportMaker;

// The report's file, written once.
QString reportFile(QTemporaryDir& dir)
{
    // Both benchmarks call this function first, so the picture class is also registered before
    // they open the file.
    Picture::CPictureCtrl::registerClass();
    const QString path = dir.filePath(QStringLiteral("fifty.rpt"));
    CRGDoc doc;
    doc.OnNewDocument();
    // The new document brings page 1, and the 49 insertions from 2 to 50 complete the fifty.
    for (int p = 2; p <= 50; ++p)
        doc.OnInsertPage();
    QImage image(64, 48, QImage::Format_RGB32);
    for (int i = 0; i < 200; ++i) {
        // Red equals i, so no two pictures are alike; the last one, i = 199, gets (199, 56, 113).
        image.fill(qRgb(i, 255 - i, (7 * i) % 256));
        CRGCntrItem* item = doc.CreateItem(Picture::CLSID_PictureCtrl);
        static_cast<Picture::CPictureCtrl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()))
            ->SetImage(image);
        item->SetItemRect(100 * (i % 4), 100, 100 * (i % 4) + 1440, 1540);
        // Four pictures go on each page: items 0 to 3 on page 1, items 196 to 199 on page 50.
        doc.AddItemToPage(item, i / 4 + 1);
    }
    doc.OnSaveDocument(path);
    return path;
}

void BM_SaveFiftyPagesWithTwoHundredObjects(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = reportFile(dir);
    CRGDoc doc;
    if (!doc.OnOpenDocument(source))
        state.SkipWithError("the report does not open");
    const QString target = dir.filePath(QStringLiteral("saved.rpt"));
    // The document is loaded once, off the clock. Passes after the first replace an existing
    // target, and the source file is left alone.
    for (auto _ : state)
        if (!doc.OnSaveDocument(target))
            state.SkipWithError("the report is not saved");
}
BENCHMARK(BM_SaveFiftyPagesWithTwoHundredObjects)->Unit(benchmark::kMillisecond);

void BM_OpenFiftyPagesWithTwoHundredObjects(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = reportFile(dir);
    for (auto _ : state) {
        // A new document for each pass keeps earlier loads from helping; its construction and
        // destruction are therefore timed too.
        CRGDoc doc;
        // The count keeps a partly loaded report from passing as a fast one.
        if (!doc.OnOpenDocument(source) || doc.items().size() != 200)
            state.SkipWithError("the report does not open");
    }
}
BENCHMARK(BM_OpenFiftyPagesWithTwoHundredObjects)->Unit(benchmark::kMillisecond);

} // namespace
