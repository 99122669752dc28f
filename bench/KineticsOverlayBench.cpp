// Kinetics time courses: a full repaint of the overlay graph holding 150 data sets of 12,001
// points (goal: under 100 ms), and showing all 150 again after a time-unit change, as the method
// command does (goal: under 2 s).
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Kinetics;

constexpr int kSets = 150;
// With 150 sets, one repaint covers 1,800,150 points.
constexpr int kPoints = 12001;

// Fills a document with one file holding one storage of 150 curves and shows each in the overlay
// graph, so both benchmarks start from a full graph and setup stays out of their times.
struct Fixture {
    Fixture()
    {
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(1000, 600);
        doc.GetTmcViews().CreateTmcActiveGraph(&host);
        doc.GetTmcViews().CreateTmcOverlayGraph(&host);
        CTmcFileManager* m = doc.GetTimeCourseManager();
        const QString file = QStringLiteral("/bench.kin");
        m->CreateFile(file, 1, 0, TRUE);
        m->CreateStorage(file, QStringLiteral("S"));
        for (int s = 0; s < kSets; ++s) {
            auto set = std::make_unique<CTmcElementData>();
            const QString name = QStringLiteral("Run %1").arg(s);
            set->SetDataSetName(name);
            set->m_nPoints = kPoints;
            set->m_nMeasuringMode = 2;
            auto times = std::make_unique<double[]>(kPoints);
            auto values = std::make_unique<double[]>(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                times[size_t(i)] = 0.1 * i;
                // Each curve rises by about 0.98 with a small ripple, as 1 - exp(-4) is reached at
                // the last point. Set s is lifted by 0.01 x s, so set 149 starts at 1.49 and the
                // curves don't lie on top of each other.
                values[size_t(i)] = 0.01 * s + (1.0 - std::exp(-i / 3000.0)) + 0.001 * std::sin(i / 7.0);
            }
            set->SetDataArray(kPoints, std::move(values));
            set->SetTimeArray(TimeUnitSeconds, kPoints, std::move(times));
            std::unique_ptr<CKineDataBase> held = std::move(set);
            m->AddDataSet(file, QStringLiteral("S"), name, held);
            // A set is shown by its packed name, so it has to be in the manager first.
            doc.GetTmcViews().ShowTmcDataSet(PackName(file, QStringLiteral("S"), name));
        }
        overlay()->resize(1000, 600);
        if (QWidget* window = overlay()->GetControlWindow())
            window->resize(1000, 600);
        overlay()->EnableOption(FALSE);
    }
    // Releases the graphs while the document and the host widget they were created on still exist.
    ~Fixture() { doc.GetTmcViews().ReleaseTmcGraphs(); }
    CTmcCustomGraph* overlay() { return doc.GetTmcViews().GetTmcOverlayGraph(); }

    QWidget host;
    CKineticsDoc doc;
};

void BM_OverlayRepaint(benchmark::State& state)
{
    Fixture f;
    QWidget* window = f.overlay()->GetControlWindow();
    // The image is made once at the window's size, so its allocation is not part of the repaint
    // time.
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        window->render(&p);
    }
    state.counters["data sets"] = kSets;
}
BENCHMARK(BM_OverlayRepaint)->Unit(benchmark::kMillisecond);

void BM_ReloadAfterUnitChange(benchmark::State& state)
{
    Fixture f;
    int unit = 0;
    for (auto _ : state) {
        // The unit changes on each pass, going 1, 0, 1 over the three iterations, so no pass
        // repeats the unit of the one before.
        unit = unit == 0 ? 1 : 0;
        f.doc.SetTimeUnit(unit);
        // The views are emptied before the reload, so the time covers taking all 150 sets out as
        // well as showing them again.
        f.doc.GetTmcViews().ClearTmcViews();
        f.doc.GetTmcViews().ReloadTmcDataSets();
    }
}
BENCHMARK(BM_ReloadAfterUnitChange)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
