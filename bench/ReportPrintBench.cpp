// Report printing: a history of 10,000 events paginated into the print copy for a PDF printer
// (goal: under 10 s for about 250 pages, the counter peak_mb under 500), and the print preview of a
// report of about 25 pages: the preview prepared and its first pages shown (goal: under 2 s), and
// a change of page (goal: under 200 ms). Runs offscreen.
#include "Report/History/HistoryCtrl.h"
#include "Report/History/HistoryGrid.h"
#include "Report/ReportMaker/PrinterCfg.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGPreviewView.h"
#include "Report/ReportMaker/RGView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace ReportMaker;

// The process's peak resident memory in MB.
double peakMegabytes()
{
    // VmHWM is the high-water mark of the whole process, so it also includes what ran before the
    // current benchmark. An unreadable file gives 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel reports kB, so a line with 51200 kB yields 50.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                                          .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

// A report whose page 1 holds a history of `events` events filling the page inside the margins.
struct HistoryReport {
    CRGDoc doc;

    explicit HistoryReport(int events)
    {
        History::CHistoryCtrl::registerClass();
        doc.OnNewDocument();
        doc.SetMultiPageNotice(FALSE);
        CRGCntrItem* item = doc.CreateItem(History::CLSID_HistoryCtrl);
        auto* c = static_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
        Spectrum::CHistoryEventArray list;
        for (int i = 1; i <= events; ++i)
            list.push_back(Spectrum::CHistoryEvent(i, 45000.0 + i / 1000.0, 0, QStringLiteral("ada"),
                                                   QStringLiteral("Event %1").arg(i)));
        c->SetHistoryEvents(list);
        item->SetItemRect(720, 720, 11520, 15120);
        doc.AddItemToPage(item, 1);
    }
};

// Each pass runs the full cycle: printing on, copy prepared, pages counted, copy released,
// printing off. The next pass thus paginates again from the original report, and the release is
// part of the time.
void BM_PaginateTenThousandRows(benchmark::State& state)
{
    HistoryReport report(10000);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    // A single pixel is enough to give the painter a device. The image is declared first because
    // it must outlive the painter.
    QImage screen(1, 1, QImage::Format_RGB32);
    QPainter painter(&screen);
    int pages = 0;
    for (auto _ : state) {
        report.doc.SetPrinting(TRUE);
        if (!report.doc.PreparePrintCopy(&painter, &printer))
            state.SkipWithError("no print copy");
        // Counted while the print copy exists, since the pages wanted are those the pagination
        // produced.
        pages = report.doc.GetPageCount();
        report.doc.ReleasePrintCopy();
        report.doc.SetPrinting(FALSE);
    }
    state.counters["pages"] = pages;
    state.counters["peak_mb"] = peakMegabytes();
}
BENCHMARK(BM_PaginateTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// Keeps a report of 1000 events and its view ready while previews are opened and closed on them.
// The preview is built on the view, so the destructor closes it before view and report go.
struct PreviewedReport {
    HistoryReport report{1000};
    std::unique_ptr<CRGView> view;
    CReportMakerPreviewView* preview = nullptr;

    PreviewedReport()
    {
        view = std::make_unique<CRGView>(&report.doc, nullptr, 96, 96);
        view->OnInitialUpdate();
    }
    ~PreviewedReport() { close(); }
    bool open()
    {
        auto job = std::make_unique<CPrintJob>();
        job->preview = true;
        // On failure the job is freed with its pointer and preview stays null, so a later close()
        // does nothing.
        if (!view->printing().OnPreparePrinting(*job))
            return false;
        // The job's ownership moves to the preview. The preview gets no parent, so close() has to
        // delete it.
        preview = new CReportMakerPreviewView(view.get(), std::move(job), 2, nullptr);
        preview->resize(1000, 760);
        preview->show();
        // Lets the shown window handle its pending events, so that the first painting counts as
        // part of opening.
        QApplication::processEvents();
        return true;
    }
    // May be called repeatedly: the pointer is cleared at the end, so the destructor finds nothing
    // left after a benchmark has closed the preview itself.
    void close()
    {
        if (!preview)
            return;
        preview->Close();
        delete preview;
        preview = nullptr;
    }
};

// Only opening is timed. Report and view are built once before the loop, and closing happens with
// the clock paused.
void BM_PreviewFirstPages(benchmark::State& state)
{
    PreviewedReport previewed;
    for (auto _ : state) {
        if (!previewed.open())
            state.SkipWithError("no preview");
        state.PauseTiming();
        // Read before close(), while the preview's pagination is still in place.
        state.counters["pages"] = previewed.report.doc.GetPageCount();
        previewed.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewFirstPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewNextPage(benchmark::State& state)
{
    PreviewedReport previewed;
    if (!previewed.open()) {
        state.SkipWithError("no preview");
        return;
    }
    bool forward = true;
    for (auto _ : state) {
        // The pages are walked back and forth so that the loop can run for any number of passes.
        // With a last page of 25 it goes forward up to page 24, then back to page 1, and turns
        // again.
        const int page = previewed.preview->currentPage();
        if (page >= previewed.preview->lastPage() - 1)
            forward = false;
        else if (page <= 1)
            forward = true;
        previewed.preview->OnCommand(forward ? ID_PREVIEW_NEXT : ID_PREVIEW_PREV);
        // The command may only queue the repaint; handling events here includes it in the page
        // change.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PreviewNextPage)->Unit(benchmark::kMillisecond);

} // namespace
