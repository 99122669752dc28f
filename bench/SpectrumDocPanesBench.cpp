// The spectrum document showing new data sets: AddDataSetToPanes into six processing panes (the
// pane fakes, which keep the pointers as the controls do), the two real graphs and the legend
// (goal: under 10 ms per data set), 150 data sets of 10,000 points each. The points (24 MB, "MB of
// points") stay in the memory manager's buffers: "MB added" is the process's resident growth while
// the data sets are handed over, which stays far below that (no copies in panes or graphs).
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/RegistryAndHome.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

// Each pass builds a new document, fills its memory manager with the data sets and notes their
// names and array pointers, all with the timer paused. The timed part hands those names and
// pointers to the panes one after another. Resident memory is read just before and just after it,
// while the panes still hold what they were given. The panes and then the document are destroyed
// before the next pass.
constexpr int kDataSets = 150;
constexpr long kPoints = 10000;

// The using declaration makes the inherited memory manager public, so the benchmark can put data
// sets straight into it without loading a file.
class BenchDoc : public CSpectrumDoc {
public:
    using CSpectrumDoc::m_memoryManager;
};

// For a line such as "VmRSS:   123456 kB" the text after the sixth character is trimmed and its
// first word gives 123456. Without the file or the line the result is 0, and "MB added" then shows
// 0 as well.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_AddDataSetToPanes(benchmark::State& state)
{
    QTemporaryDir dir;
    Testing::useRegistryAndHomeBelow(dir.path());
    SpectrumGraph::CSpectrumGraph::registerClass();
    Testing::FakePaneRegistration panes(Testing::processingPaneClasses());
    Testing::FakeLegendRegistration legendClass;
    auto container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services(container);

    for (auto _ : state) {
        state.PauseTiming();
        QWidget view;
        view.resize(600, 400);
        auto* legend = new CTEVLegend(&view);
        legend->Create(QString(), 0, QRect(0, 0, 100, 100), &view, 1);
        auto doc = std::make_unique<BenchDoc>();
        doc->GetDocumentPanes().SetLegend(legend);
        doc->GetDocumentPanes().CreateGraphs(&view);
        doc->GetDocumentPanes().CreateProcessingPanes(&view);
        std::vector<QString> names;
        std::vector<std::pair<double*, double*>> arrays;
        const QString file = QStringLiteral("/bench/file.spc");
        doc->m_memoryManager.AddFile(file, TRUE);
        doc->m_memoryManager.AddStorage(file, QStringLiteral("S"));
        for (int d = 0; d < kDataSets; ++d) {
            auto x = std::make_unique<double[]>(kPoints);
            auto y = std::make_unique<double[]>(kPoints);
            for (long i = 0; i < kPoints; ++i) {
                // x runs from 200.0 to 1199.9. The data set's number shifts the sawtooth in y, so
                // neighbouring data sets differ.
                x[size_t(i)] = 200.0 + 0.1 * double(i);
                y[size_t(i)] = 0.001 * double((i + d) % 997);
            }
            // The raw pointers are noted before AddDataSet, which gets the owning pointers by
            // reference and can take the buffers out of them. They stay usable as long as the
            // memory manager keeps the data set.
            arrays.emplace_back(x.get(), y.get());
            CSpcDataSetInfo info;
            info.m_strName = QStringLiteral("D%1").arg(d);
            std::unique_ptr<CMemoryStorage> method;
            doc->m_memoryManager.AddDataSet(file, QStringLiteral("S"), x, y, kPoints, 2, method, &info);
            // The packed name is made from the same file, storage and data set name as the entry
            // in the memory manager, so both refer to the same data.
            names.push_back(CKineDataSetName(file, QStringLiteral("S"), info.m_strName).GetPackedName());
        }
        // The baseline is taken after every buffer has been written, so the points are already
        // resident and do not count as growth.
        const long before = residentKiB();
        state.ResumeTiming();
        for (int d = 0; d < kDataSets; ++d)
            doc->GetDocumentPanes().AddDataSetToPanes(names[size_t(d)], arrays[size_t(d)].first,
                                                      arrays[size_t(d)].second, kPoints, 2, TRUE);
        state.PauseTiming();
        // Kibibytes divided by 1024, whereas "MB of points" divides bytes by a million. Each pass
        // overwrites the counter, so the report shows the last one.
        state.counters["MB added"] = double(residentKiB() - before) / 1024.0;
        // The panes keep pointers into the document's buffers, so they must go before the document
        // that owns them.
        doc->GetDocumentPanes().DestroyProcessingPanes();
        doc.reset();
        state.ResumeTiming();
    }
    // The rate is data sets per second, and the inversion turns it into seconds per data set.
    // Three passes hand over 450 data sets; if they took 0.9 s together, the counter would show
    // 0.002 s, or 2 ms.
    state.counters["per data set"] =
        benchmark::Counter(double(kDataSets) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // 150 x 10,000 points x 2 arrays x 8 bytes gives 24.0.
    state.counters["MB of points"] = double(kDataSets) * double(kPoints) * 2.0 * sizeof(double) / 1e6;
}

BENCHMARK(BM_AddDataSetToPanes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads it on construction; the widgets then need no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
