// Storing a finished scan of 20,000 points (goal: under 100 ms): the spectrum document takes the
// curve the graph collected, copies it into memory with its header and method snapshot, and hands
// the stored data set to both graphs, the six processing panes (the pane fakes) and the legend.
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/RegistryAndHome.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

// The benchmark sets up one document with its graphs, panes, legend and method sheet, and all
// passes share it. Each pass replays a scan into the overlay graph's live-data interface with the
// timer paused, then times a single StoreScanData call. A naming callback answers in place of a
// dialog, so the store runs without a user. The class registrations and container services come
// before the graphs and panes are created.
constexpr long kPoints = 20000;

void BM_StoreScanData(benchmark::State& state)
{
    QTemporaryDir dir;
    Testing::useRegistryAndHomeBelow(dir.path());
    SpectrumGraph::CSpectrumGraph::registerClass();
    MethodView::CMethodViewCtrl::registerClass();
    Testing::FakePaneRegistration panes(Testing::processingPaneClasses());
    Testing::FakeLegendRegistration legendClass;
    auto container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services(container);

    QWidget view;
    view.resize(600, 400);
    auto* legend = new CTEVLegend(&view);
    legend->Create(QString(), 0, QRect(0, 0, 100, 100), &view, 1);
    auto doc = std::make_unique<CSpectrumDoc>();
    doc->GetDocumentPanes().SetLegend(legend);
    doc->GetDocumentPanes().CreateGraphs(&view);
    doc->GetDocumentPanes().CreateProcessingPanes(&view);
    doc->GetCommands().CreateMethodSheet();
    int round = 0;
    // The lambda holds round by reference, so each store sees the current pass: the first goes to
    // "Storage 1" and the twentieth to "Storage 20", all in the same file.
    doc->GetComputedDataSets().SetNamingDialog([&round](Spectrum::CComputedDataSets::DataSetNaming& naming) {
        naming.file = QStringLiteral("/bench/scan.spc");
        naming.storage = QStringLiteral("Storage %1").arg(round);
        return TRUE;
    });
    ComPtr<SpectrumGraph::IScanGraphData> live;
    doc->GetDocumentPanes().GetOverlayGraph()->GetControlUnknown()->QueryInterface(
        SpectrumGraph::IScanGraphData::iid, live.putVoid());
    for (auto _ : state) {
        // Filling the curve takes 20,000 calls and must stay out of the measurement. Every pause
        // needs its resume before the pass ends, because the next pass begins by pausing a running
        // timer.
        state.PauseTiming();
        ++round;
        live->BeginLiveData("RawData", kPoints, 2, 0, 0);
        // x falls from 1100.0 in steps of 0.05 to 100.05 at the last point; y is a sawtooth from 0
        // to 0.996 that restarts every 997 points.
        for (long i = 0; i < kPoints; ++i)
            live->AddPoint("RawData", 1100.0 - 0.05 * double(i), 0.001 * double(i % 997));
        live->EndLiveData("RawData");
        QString file;
        state.ResumeTiming();
        const int result = doc->GetScanStore().StoreScanData(file);
        state.PauseTiming();
        if (result != CSpectrumDoc::StoreOK)
            state.SkipWithError("the scan was not stored");
        state.ResumeTiming();
    }
    state.counters["points"] = double(kPoints);
    // The panes go before the document, and both go while the parent view, the fake registrations
    // and the container services still exist.
    doc->GetDocumentPanes().DestroyProcessingPanes();
    doc.reset();
}

BENCHMARK(BM_StoreScanData)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform plugin while it is constructed, so the variable must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
