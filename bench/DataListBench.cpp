// The data list control: a refill of 32,000 rows x 20 data sets (positions, and per data set the
// point and symbol of every row; goal under 150 ms), a threshold change with one data set of
// 32,000 points (detection and its column; goal under 20 ms), and, on 32,000 rows x 20 data sets,
// the text export of a data set and a copy of the whole table for the clipboard (goal under
// 500 ms each; the copy also saves the control for its own clipboard format, whose bytes are
// written only when a paste target asks, so the table's text alone is measured too). Runs offscreen.
#include "Common/TevOcx/ClipboardData.h"
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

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

// A control listing 32,000 rows of sets data sets.
struct Listed {
    std::vector<Data> data;
    ComPtr<CDListCtrl> ctrl{new CDListCtrl};
    explicit Listed(int sets)
    {
        for (int i = 0; i < sets; ++i)
            data.emplace_back(i * 10);
        ctrl->FreezeUpdate(TRUE);
        for (int i = 0; i < sets; ++i)
            ctrl->AddData(QStringLiteral("set %1").arg(i).toUtf8().constData(), data[size_t(i)].x.data(),
                          data[size_t(i)].y.data(), kRows, 2);
        ctrl->SetAutoFit(2);
        ctrl->FreezeUpdate(FALSE);
    }
    bool full() const { return ctrl->table().GetRowCount() == kRows; }
};

void BM_Refill(benchmark::State& state)
{
    const int sets = int(state.range(0));
    Listed listed(sets);
    ComPtr<CDListCtrl>& ctrl = listed.ctrl;
    if (!listed.full()) {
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

void BM_TextExport(benchmark::State& state)
{
    Listed listed(20);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("export.txt")).toUtf8();
    if (!listed.full() || !dir.isValid()) {
        state.SkipWithError("no table or folder");
        return;
    }
    for (auto _ : state)
        if (!listed.ctrl->SaveAsAscii("set 19", path.constData(), ",", "\"")) {
            state.SkipWithError("export failed");
            return;
        }
    // Name, headings and one line per row.
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly) || f.readAll().count('\n') != kRows + 2)
        state.SkipWithError("not every row exported");
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

void BM_WholeTableCopy(benchmark::State& state)
{
    Listed listed(20);
    if (!listed.full()) {
        state.SkipWithError("not 32,000 rows");
        return;
    }
    qsizetype lines = 0;
    for (auto _ : state) {
        TevOcx::CClipboardData data; // what a copy puts on the clipboard
        if (!listed.ctrl->CacheData(&data, 1)) {
            state.SkipWithError("copy refused");
            return;
        }
        lines = data.text().count(QLatin1Char('\n'));
    }
    if (lines != kRows)
        state.SkipWithError("not every row copied");
    state.counters["cells"] = double(kRows) * 21;
}
BENCHMARK(BM_WholeTableCopy)->Unit(benchmark::kMillisecond);

// The table's text alone: what the copy adds to the control's own clipboard format.
void BM_WholeTableText(benchmark::State& state)
{
    Listed listed(20);
    CTblGrid& table = listed.ctrl->table();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        if (!table.CopyTextToFile(file,
                                  {TevGrid::CGXRange(1, 1, table.GetRowCount(), table.GetColCount())})) {
            state.SkipWithError("copy refused");
            return;
        }
        bytes = file.data().size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WholeTableText)->Unit(benchmark::kMillisecond);

} // namespace
