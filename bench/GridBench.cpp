// Grid layer: a 10,000-row data set of ten fields saved into a compound file (committed) and
// loaded back (goal: under 1.5 s each), and a 10,000 x 10 data-set grid filled and updated under
// the freeze guard (goal: under 200 ms each).
#include "Common/TevGrid/DatasetGrid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace TevGrid;

// Times a small row, set and grid class through saving, loading, filling and updating. A row
// writes its members to an archive and hands single cells to the grid by field bit, and the grid's
// column list uses the same bits. Save and load register both class ids before they touch a file.
// Each benchmark owns the set it makes and releases it at the end, after grids have been unbound
// from it.
constexpr CLSID kRow = makeGuid("{8E3A5D20-6C1B-4F7E-A2D9-0B4C7E1F3A01}");
constexpr CLSID kSet = makeGuid("{8E3A5D20-6C1B-4F7E-A2D9-0B4C7E1F3A02}");
constexpr int kRows = 10000;
constexpr int kFields = 10;

class BenchRow : public CGridData {
public:
    // Gives an empty row whose members Serialize can then fill from the archive.
    BenchRow() = default;
    explicit BenchRow(int i)
        : m_name(QStringLiteral("Sample %1").arg(i)), m_note(QStringLiteral("note %1").arg(i))
    {
        // Row 5 holds 0.005, 1.005 and so on up to 5.005.
        for (int k = 0; k < 6; ++k)
            m_values[k] = i * 0.001 + k;
        m_cell = i % 12;
        m_flags = i;
        m_unit = QStringLiteral("nm");
    }
    QString RowName() const override { return m_name; }
    void GetClassID(GUID& clsid) const override { clsid = kRow; }
    void Serialize(CArchive& ar) override
    {
        // The base class part comes first in both directions. Below it, the reading branch must
        // take the members in exactly the order and types of the writing branch, or every later
        // value is read from the wrong place.
        CGridData::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_name << m_note << m_unit << m_cell << m_flags;
            for (double v : m_values)
                ar << v;
        } else {
            ar >> m_name >> m_note >> m_unit >> m_cell >> m_flags;
            for (double& v : m_values)
                ar >> v;
        }
    }
    void UpdateGrid(UINT field, CGXGridCore& grid, DWORD row, DWORD col, DWORD) override
    {
        // The field is 0 for the name or a single bit. Bits 0x1 to 0x20 select one of the six
        // values by position, so 0x4 has two trailing zeros and gives m_values[2]. Whatever
        // matches no earlier branch, such as 0x200, shows the flags.
        if (field == 0)
            grid.SetValueRange(CGXRange(row, col), m_name);
        else if (field <= 0x20)
            grid.SetValueRange(CGXRange(row, col), m_values[std::countr_zero(field)]);
        else if (field == 0x40)
            grid.SetValueRange(CGXRange(row, col), m_note);
        else if (field == 0x80)
            grid.SetValueRange(CGXRange(row, col), m_unit);
        else if (field == 0x100)
            grid.SetValueRange(CGXRange(row, col), double(m_cell));
        else
            grid.SetValueRange(CGXRange(row, col), double(m_flags));
    }

    QString m_name, m_note, m_unit;
    qint32 m_cell = 0;
    quint32 m_flags = 0;
    double m_values[6] = {};
};

class BenchSet : public CGridDataset {
public:
    HRESULT GetDatasetClassID(CLSID* clsid) override
    {
        *clsid = kSet;
        return S_OK;
    }
};

class BenchGrid : public CGridWnd {
public:
    BenchGrid() : CGridWnd(columns(), 0, CountNestedFreezes, nullptr, nullptr) {}
    void InitColStyles(int) override {}
    static QString columns()
    {
        // The name column has field 0, and column k after it has the bit 1 << k in hexadecimal: k
        // = 4 adds "|,0x10,60,,F4". The last one, k = 9, gives 0x200. These bits must agree with
        // the branches of BenchRow::UpdateGrid.
        QString list = QStringLiteral("|,0x0,60,,Name");
        for (int k = 0; k < kFields; ++k)
            list += QStringLiteral("|,0x%1,60,,F%2").arg(1u << k, 0, 16).arg(k);
        return list;
    }
};

// Numbers the rows from 1 to kRows. The caller receives the reference from new and must release
// it.
BenchSet* makeSet()
{
    auto* set = new BenchSet;
    set->SetName(QStringLiteral("Bench"));
    for (int i = 1; i <= kRows; ++i)
        set->AddData(new BenchRow(i));
    return set;
}

struct Classes {
    Classes()
    {
        RegisterGridClass<BenchRow>(kRow, &row);
        RegisterGridClass<BenchSet>(kSet, &set);
    }
    DWORD row = 0, set = 0;
};

void BM_DatasetSave(benchmark::State& state)
{
    // Static, so the classes are registered once however often the benchmark library calls this
    // function.
    static Classes classes;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("set.kin"));
    BenchSet* set = makeSet();
    for (auto _ : state) {
        // Released at the end of each pass, which frees the exclusively opened file before the
        // next pass creates it anew.
        ComPtr<IStorage> file;
        StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                         file.put());
        // In transacted mode the changes reach the file only with Commit, so the commit belongs to
        // the measured time. It is skipped when the save has failed.
        if (set->SaveHelper(file.get(), QStringLiteral("Data")) != S_OK || file->Commit(STGC_DEFAULT) != S_OK)
            state.SkipWithError("save failed");
    }
    set->Release();
}
BENCHMARK(BM_DatasetSave)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DatasetLoad(benchmark::State& state)
{
    static Classes classes;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("set.kin"));
    {
        // The writing storage is closed at the end of this scope; it shares the file with nobody,
        // so the loop could not open it otherwise.
        BenchSet* set = makeSet();
        ComPtr<IStorage> file;
        StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                         file.put());
        set->SaveHelper(file.get(), QStringLiteral("Data"));
        file->Commit(STGC_DEFAULT);
        set->Release();
    }
    for (auto _ : state) {
        ComPtr<IStorage> file;
        StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, file.put());
        CGridDataset* loaded = nullptr;
        // The row count is read only after a successful load, while loaded points to a set. The
        // reference is released below even if the count is wrong.
        if (CGridDataset::LoadHelper(file.get(), QStringLiteral("Data"), &loaded) != S_OK ||
            loaded->RowCount() != DWORD(kRows))
            state.SkipWithError("load failed");
        if (loaded)
            loaded->Release();
    }
}
BENCHMARK(BM_DatasetLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Binding the set builds the grid (all cells written under the freeze guard, one view update).
void BM_GridFill(benchmark::State& state)
{
    BenchSet* set = makeSet();
    for (auto _ : state) {
        BenchGrid grid;
        grid.SetDataset(set);
        grid.Initialize();
        // The name column is not counted: the list has eleven entries, but ten columns are
        // expected.
        if (grid.GetRowCount() != DWORD(kRows) || grid.GetColCount() != DWORD(kFields))
            state.SkipWithError("fill failed");
        state.PauseTiming();
        // The set is shared by all passes, so each grid lets go of it, with the clock stopped.
        grid.SetDataset(nullptr);
        state.ResumeTiming();
    }
    set->Release();
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same on a shown window: the view takes the new rows in one update.
void BM_GridFillShown(benchmark::State& state)
{
    BenchSet* set = makeSet();
    BenchGrid grid;
    grid.resize(800, 600);
    grid.Initialize();
    grid.show();
    for (auto _ : state) {
        grid.SetDataset(set);
        // Delivers the view's queued work, so it is measured together with the fill.
        QCoreApplication::processEvents();
        if (grid.gridModel()->rowCount() != kRows) {
            state.SkipWithError("fill failed");
            break;
        }
        state.PauseTiming();
        grid.SetDataset(nullptr);
        // Lets the view finish removing the rows before the clock resumes, so the next fill starts
        // from an empty grid.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    set->Release();
}
BENCHMARK(BM_GridFillShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridUpdate(benchmark::State& state)
{
    BenchSet* set = makeSet();
    BenchGrid grid;
    grid.SetDataset(set);
    grid.Initialize();
    for (auto _ : state)
        grid.UpdateAllRows();
    // The grid is destroyed only when the function ends, after the set's release below, so it must
    // be unbound first.
    grid.SetDataset(nullptr);
    set->Release();
}
BENCHMARK(BM_GridUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
