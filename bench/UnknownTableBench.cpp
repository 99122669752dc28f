// The unknown-sample table at size: 10,000 rows x 20 columns (the seven default columns, five
// wavelength, five equation, a pass/fail, an arithmetic and a factor column) behind a blank.
// Goals: a full Recalculate with cells written under 1 s; a repaint of a 1,200 x 800 view after it
// under 30 ms; AddInstrumentData at the last row, median under 20 ms; WriteToStg with its commit
// under 2 s and ReadFromStg under 2 s. Each pass must stay linear in the rows: the /2500 and
// /10000 forms show it.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using UnknownGrid::CUnknownGridCtrl;

// Control releases its object instead of deleting it, so the AddRef that follows each new must
// stay: it is the reference given back here.
struct Released {
    void operator()(CUnknownGridCtrl* c) const { c->Release(); }
};
using Control = std::unique_ptr<CUnknownGridCtrl, Released>;

// type is passed on as text: B with the readings of the blank row, U with those of the samples.
void read(CUnknownGridCtrl& t, const QString& column, const QString& sample, double value, const char* type)
{
    VARIANT x{}, y{};
    x.vt = VT_R8;
    x.dblVal = 500.0;
    y.vt = VT_R8;
    y.dblVal = value;
    t.Automation().AddInstrumentData(column, sample, QString::fromLatin1(type), x, y,
                                     QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// The columns, the equation formulas and the readings share these names. The pass/fail and
// arithmetic formulas spell out W1 and W2, so a change of the pattern must reach them too.
QString wavelength(int i)
{
    return QStringLiteral("W%1").arg(i);
}

Control makeTable()
{
    Control t(new CUnknownGridCtrl);
    t->AddRef();
    t->resize(1200, 800);
    t->OnCreate();
    t->Model().Calibration().m_strName = QStringLiteral("Method1");
    for (int i = 1; i <= 5; ++i) {
        t->Automation().AddWavelengthColumn(wavelength(i), TRUE, QString());
        t->Automation().AddWavelengthColParams(wavelength(i), 0, 0, 400.0 + 20 * i, 400.0 + 20 * i);
    }
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("E%1").arg(i);
        t->Automation().AddEquationColumn(name, TRUE, QString(), QString(), QString());
        // Column E2 gets (W2*3), for example; the wavelength column it names already exists from
        // the loop above.
        const QString formula = QStringLiteral("(%1*%2)").arg(wavelength(i)).arg(i + 1);
        t->Automation().AddEquationsColParams(name, 0, formula, formula, wavelength(i), QString(), QString(),
                                              QString());
    }
    t->Results().AddPassFailColumn(QStringLiteral("PF"), TRUE, QString(), QString(), QString());
    t->Results().AddPassFailColParams(QStringLiteral("PF"), 1, QStringLiteral("(W1>0.5)"),
                                      QStringLiteral("W1>0.5"), QStringLiteral("Pass"),
                                      QStringLiteral("Fail"));
    t->Results().AddArithmeticColumn(QStringLiteral("AR"), TRUE, QString(), QString(), QString());
    t->Results().AddArithmeticColParams(QStringLiteral("AR"), 1, QStringLiteral("(W2+1)"),
                                        QStringLiteral("W2+1"), QStringLiteral("W2"), 1.0);
    t->Automation().AddFactorColumn(QStringLiteral("F"), TRUE);
    t->TitledAutomation().SetMeasuringMode(2);
    t->Automation().DoBlanks(1);
    // The blank's row and its five readings of 0.01 go in here, before any sample is added to the
    // table.
    t->Automation().AddRow(QStringLiteral("Blank1"));
    for (int i = 1; i <= 5; ++i)
        read(*t, wavelength(i), QStringLiteral("Blank1"), 0.01, "B");
    return t;
}

void addSamples(CUnknownGridCtrl& t, int from, int to)
{
    for (int s = from; s <= to; ++s) {
        const QString id = QStringLiteral("S%1").arg(s);
        t.Automation().AddRow(id);
        // The raw readings of W1 lie between 0.11 and 1.009, as s % 900 goes from 0 to 899, so
        // they fall on both sides of the pass/fail limit of 0.5. The values repeat every 900
        // samples.
        for (int i = 1; i <= 5; ++i)
            read(t, wavelength(i), id, 0.1 + 0.001 * (s % 900) + 0.01 * i, "U");
    }
}

// One table per row count, built once and kept to the end of the process: the tables are widgets,
// and a static destroyed after main had left would take them down after the application object,
// which crashes at exit.
CUnknownGridCtrl& table(int rows)
{
    // Made at the first call, before any table is built, and shared by all the tables until the
    // process exits.
    static TevUtil::ScopedRecordingMessages messages;
    static auto* tables = new std::map<int, Control>;
    auto it = tables->find(rows);
    if (it == tables->end()) {
        // The first benchmark to ask for a row count builds the table, ahead of its loop and so
        // untimed. Rows that a benchmark adds stay in the table for those that run after it.
        Control t = makeTable();
        addSamples(*t, 1, rows);
        it = tables->emplace(rows, std::move(t)).first;
    }
    return *it->second;
}

// Keeps the disk out of the measurement. TRUE frees the memory with the last reference to the lock
// bytes; the storage holds one of its own, so it can outlive the local pointer.
ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    ComPtr<IStorage> storage;
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 storage.put());
    return storage;
}

void BM_Recalculate(benchmark::State& state)
{
    CUnknownGridCtrl& t = table(int(state.range(0)));
    for (auto _ : state)
        t.Equations().Recalculate();
    state.counters["rows"] = double(state.range(0));
}
// From 2,500 to 10,000 rows a linear pass takes about four times as long, a quadratic one about
// sixteen times.
BENCHMARK(BM_Recalculate)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintAfterRecalculate(benchmark::State& state)
{
    CUnknownGridCtrl& t = table(int(state.range(0)));
    // Done once, outside the measured time: the first pass paints the new results, the later ones
    // the same table again.
    t.Equations().Recalculate();
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        t.render(&painter);
    }
}
BENCHMARK(BM_RepaintAfterRecalculate)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddInstrumentDataAtLastRow(benchmark::State& state)
{
    CUnknownGridCtrl& t = table(int(state.range(0)));
    int next = int(state.range(0)) + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QStringLiteral("S%1").arg(next++);
        // The row is added with the clock stopped, so only the one reading into W1 is timed.
        t.Automation().AddRow(id);
        state.ResumeTiming();
        read(t, wavelength(1), id, 0.4, "U");
    }
}
BENCHMARK(BM_AddInstrumentDataAtLastRow)
    ->Arg(2500)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        // v holds one figure for each of the three repetitions, not for each single call. It is
        // const, so a copy is sorted; index 3 / 2 = 1 is the middle one.
        std::vector<double> s(v);
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });

void BM_WriteToStg(benchmark::State& state)
{
    CUnknownGridCtrl& t = table(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // A new storage for each pass, so that none writes over the streams of the one before. The
        // commit below belongs to the measured time.
        ComPtr<IStorage> storage = memoryStorage();
        state.ResumeTiming();
        if (t.WriteToStg(storage.get()) != S_OK)
            state.SkipWithError("write failed");
        storage->Commit(STGC_DEFAULT);
    }
}
BENCHMARK(BM_WriteToStg)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadFromStg(benchmark::State& state)
{
    CUnknownGridCtrl& t = table(int(state.range(0)));
    ComPtr<IStorage> storage = memoryStorage();
    // Written and committed once, before the loop; each pass reads this same storage into a new
    // control that was given no columns or rows.
    t.WriteToStg(storage.get());
    storage->Commit(STGC_DEFAULT);
    for (auto _ : state) {
        state.PauseTiming();
        Control back(new CUnknownGridCtrl);
        back->AddRef();
        back->resize(1200, 800);
        back->OnCreate();
        state.ResumeTiming();
        if (back->Storage().ReadFromStg(storage.get()) != S_OK)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadFromStg)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
