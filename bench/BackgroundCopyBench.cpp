// Background printing: the background copy of a report of 50 pages with 200 objects, 50 of them
// linked to a client (each made again, relinked and saved into the copy) (goal: under 3 s). Runs
// offscreen over a fake container whose module is the client.
#include "Report/Picture/PictureCtrl.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/ReportFile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestControl/TestControl.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ReportMaker;

// Writes a report into a temporary folder, reads it back through CReportFile and times only
// WriteBackgroundCopy. This id ties the parts together: the fake client is registered under it as
// a module of the container, and each linked control names it as its source, so relinking during
// the copy reaches that client. The client's journal then shows how many links were made.
constexpr GUID kClient = makeGuid("{3D51A0C4-7E21-4B9A-8C55-2F0E6A9B1D10}");
constexpr int kPages = 50;

// The report: on each page three pictures and one test control linked to the client.
QString writeReport(const QString& folder)
{
    CRGDoc doc;
    doc.OnNewDocument();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int page = 1; page <= kPages; ++page) {
        // The new document already has page 1, so only 49 pages are inserted.
        if (page > 1)
            doc.OnInsertPage();
        for (int i = 0; i < 3; ++i) {
            CRGCntrItem* picture = doc.CreateItem(Picture::CLSID_PictureCtrl);
            // The cast to the C++ class holds because the item was created from the picture's own
            // class id just above.
            static_cast<Picture::CPictureCtrl*>(TevOcx::CTevOleControl::FromUnknown(picture->GetObject()))
                ->SetImage(image);
            // Lefts are 720, 3720 and 6720 with a width of 2880, which leaves a gap of 120 between
            // pictures.
            picture->SetItemRect(720 + i * 3000, 720, 3600 + i * 3000, 2880);
            doc.AddItemToPage(picture, page);
        }
        CRGCntrItem* linked = doc.CreateItem(Testing::CLSID_TestControl);
        linked->SetItemRect(720, 3600, 6000, 7200);
        Platform::Com::Variant data, link = Platform::Com::Variant::fromLong(page);
        Platform::Com::PutBstrVector(&data, {QStringLiteral("Sample %1").arg(page)});
        // SetLink takes a pointer it may write through, so it gets a copy and link stays as made
        // for SetLinkValues.
        Platform::Com::Variant linkCopy(link);
        linked->SetLink(1, CLSID_DefaultLinkPane, kClient, &linkCopy);
        linked->SetLinkValues(data, link);
        doc.AddItemToPage(linked, page);
    }
    const QString path = folder + QStringLiteral("/fifty.rpt");
    // An empty path tells the caller that saving failed.
    return doc.OnSaveDocument(path) ? path : QString();
}

void BM_BackgroundCopyOfFiftyPages(benchmark::State& state)
{
    QTemporaryDir folder;
    Testing::TestControl::registerClass();
    Picture::CPictureCtrl::registerClass();
    const ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    const ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    container->addModule(kClient, ComPtr<IUnknown>(client->unknown()));
    // Declared after the container and the client, so it is destroyed before them.
    const Testing::ScopedContainerServices services{ComPtr<ITEVContainer>(container.get())};
    const QString report = writeReport(folder.path());
    if (report.isEmpty()) {
        state.SkipWithError("the report was not saved");
        return;
    }
    CReportFile file;
    // Four objects on each of 50 pages make 200; with fewer the copy would be quicker and the time
    // would mean nothing.
    if (FAILED(file.Open(report)) || file.objects().size() != 4 * kPages) {
        state.SkipWithError("the report was not read back");
        return;
    }
    const QString copy = folder.path() + QStringLiteral("/copy.rpt");
    for (auto _ : state) {
        // Clearing here leaves only the last copy's calls for the "relinked" counter.
        client->journal.clear();
        if (FAILED(file.WriteBackgroundCopy(copy)))
            state.SkipWithError("no copy");
        state.PauseTiming();
        // Each copy starts without an existing target, and the removal is not timed.
        QFile::remove(copy);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(file.objects().size());
    state.counters["relinked"] = double(client->journal.filter(QStringLiteral("LinkObject")).size());
}
BENCHMARK(BM_BackgroundCopyOfFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
