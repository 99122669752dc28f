// Point finder: rebuilding the table of a data set of 100,000 points that holds 1,000 picked
// points (goal: under 50 ms), and a template of 1,000 points applied to such a data set (each
// point snapped, its Y found, the table rebuilt).
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kData = 100000, kPicked = 1000;

struct Fixture {
    std::vector<double> x, y;
    ComPtr<PointFinder::CPointFinderCtrl> ctrl{new PointFinder::CPointFinderCtrl};
    Fixture() : x(kData), y(kData)
    {
        for (int i = 0; i < kData; ++i) {
            x[i] = 190.0 + 0.01 * i;
            y[i] = 1.0 + std::sin(i / 500.0);
        }
        ctrl->AddData("set", x.data(), y.data(), kData, 2);
        PointFinder::CDataSet& set = *ctrl->FindDataSet("set");
        for (int p = 0; p < kPicked; ++p) {
            set.currentRow = 0; // the entry row: each pick is a new point
            ctrl->AddPoint("set", 200.0 + 0.95 * p);
        }
    }
    ~Fixture() { ctrl->RemoveAllData(); }
};

void TableRebuild1000On100k(benchmark::State& state)
{
    Fixture f;
    PointFinder::CDataSet& set = *f.ctrl->FindDataSet("set");
    for (auto _ : state)
        set.table->Rebuild();
    state.counters["rows"] = double(set.table->GetRowCount());
}

void Template1000On100k(benchmark::State& state)
{
    Fixture f;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("points.tpl"));
    f.ctrl->SaveTemplate(file);
    for (auto _ : state)
        f.ctrl->LoadTemplate(file);
    state.counters["points"] = double(f.ctrl->FindDataSet("set")->points.size());
}

} // namespace

BENCHMARK(TableRebuild1000On100k)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Template1000On100k)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
