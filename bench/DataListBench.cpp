// The data list control: a refill of 32,000 rows x 20 data sets (positions, and per data set the
// point and symbol of every row; goal under 150 ms), and a threshold change with one data set of
// 32,000 points (detection and its column; goal under 20 ms). Runs offscreen.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace DataList;

constexpr int kRows = 32000;

struct Data {
    std::vector<double> x, y;
    explicit Data(int shift)
    {
        for (int i = 0; i < kRows; ++i) {
            x.push_back(200.0 + i * 0.025);
            y.push_back(1.0 + 0.5 * std::sin(2 * M_PI * 40 * (i + shift) / kRows));
        }
    }
};

void BM_Refill(benchmark::State& state)
{
    const int sets = int(state.range(0));
    std::vector<Data> data;
    for (int i = 0; i < sets; ++i)
        data.emplace_back(i * 10);
    ComPtr<CDListCtrl> ctrl(new CDListCtrl);
    ctrl->FreezeUpdate(TRUE);
    for (int i = 0; i < sets; ++i)
        ctrl->AddData(QStringLiteral("set %1").arg(i).toUtf8().constData(), data[size_t(i)].x.data(),
                      data[size_t(i)].y.data(), kRows, 2);
    ctrl->SetAutoFit(2);
    ctrl->FreezeUpdate(FALSE);
    if (ctrl->table().GetRowCount() != kRows) {
        state.SkipWithError("not 32,000 rows");
        return;
    }
    for (auto _ : state)
        ctrl->RefillTable();
    // Every row of the last column has a value.
    if (ctrl->table().GetValueRowCol(kRows, TevGrid::ROWCOL(sets + 1)).trimmed().isEmpty())
        state.SkipWithError("no value in the last row");
    state.counters["rows"] = double(ctrl->table().GetRowCount());
}
BENCHMARK(BM_Refill)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ThresholdChange(benchmark::State& state)
{
    Data data(0);
    ComPtr<CDListCtrl> ctrl(new CDListCtrl);
    ctrl->AddData("bench", data.x.data(), data.y.data(), kRows, 2);
    ctrl->SetAutoFit(2);
    long withdrawn = 0;
    QObject::connect(ctrl.get(), &CDListCtrl::UnMarkPoint, [&] { ++withdrawn; });
    bool high = false;
    for (auto _ : state) {
        high = !high;
        ctrl->SetPeakThreshold(high ? 0.002 : 0.001);
    }
    if (withdrawn == 0)
        state.SkipWithError("no marks withdrawn");
    state.counters["peaks"] = double(ctrl->dataSet("bench")->detector().GetPeakCount());
}
BENCHMARK(BM_ThresholdChange)->Unit(benchmark::kMillisecond);

} // namespace
