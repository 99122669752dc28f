// The spectrum data file: 150 data sets of 3,000 points (3 storages of 50) saved into a new file
// and committed to disk (goal: under 2 s), and loaded into a fresh document with the graph, the
// three analysis panes made by class id and the data-set count written to the registry after each
// data set (goal: under 3 s).
#include "Spectro/Spectrum/Files/MemoryStatus.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Testing/RegistryAndHome.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;
using Testing::SpecFileTestHost;

constexpr int kStorages = 3, kPerStorage = 50;
constexpr long kPoints = 3000;

// A temporary registry and home for the whole run, with the pane fakes registered in it.
struct Environment {
    Environment()
    {
        Testing::useRegistryAndHomeBelow(dir.path());
        Testing::registerAnalysisPaneFakes();
    }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

Environment& environment()
{
    static Environment env;
    return env;
}

// The document's limit check, with the registry write that it makes.
class RegistryHost : public SpecFileTestHost {
public:
    using SpecFileTestHost::SpecFileTestHost;
    BOOL CheckDataSetLimits() override
    {
        QStringList names;
        graph->GetDataSetNames(&names);
        const BOOL go = Spectrum::CheckDataSetLimits(DWORD(names.size()));
        FlushDataSetsLoaded();
        return go;
    }
};

void fill(SpecFileTestHost& host, const QString& file)
{
    host.saveTarget = host.saveFile = file;
    int k = 0;
    for (int s = 0; s < kStorages; ++s)
        for (int d = 0; d < kPerStorage; ++d, ++k) {
            CSpcDataSetInfo info;
            info.m_strName = QStringLiteral("Dataset %1").arg(k);
            info.m_strSoftwareName = QStringLiteral("Orvexa");
            info.m_arrAttachments = {{QStringLiteral("Cell changer"), QStringLiteral("SN-1")}};
            CHistoryEventArray history{
                CHistoryEvent(k, 45000.5, HistorySourceDocument, QStringLiteral("Analyst"), QStringLiteral("Measured"))};
            host.addDataSet(file, QStringLiteral("Storage %1").arg(s), info, kPoints, 2, 0.01 * k, history,
                            {QStringLiteral("Scan 200-1700 nm"), QStringLiteral("Sample")});
        }
}

BOOL save(SpecFileTestHost& host, const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE,
                                root.put())))
        return FALSE;
    CSpecFileStruct writer(&host, CSpecFileStruct::CurrentFormatVersion);
    return writer.Save(root.get()) && SUCCEEDED(root->Commit(STGC_DEFAULT));
}

void BM_Save150DataSets(benchmark::State& state)
{
    const QString path = environment().file("save.spc");
    SpecFileTestHost host(SpecFileTestHost::Panes::ByClassId);
    fill(host, path);
    for (auto _ : state)
        if (!save(host, path))
            state.SkipWithError("the save failed");
}

void BM_Load150DataSets(benchmark::State& state)
{
    const QString path = environment().file("load.spc");
    {
        SpecFileTestHost host(SpecFileTestHost::Panes::ByClassId);
        fill(host, path);
        if (!save(host, path)) {
            state.SkipWithError("the file could not be made");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<RegistryHost>(SpecFileTestHost::Panes::ByClassId);
        host->loadPath = path;
        state.ResumeTiming();
        ComPtr<IStorage> root;
        StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put());
        CSpecFileStruct reader(host.get(), CSpecFileStruct::CurrentFormatVersion);
        if (!reader.Load(root.get()) || reader.IsPartialLoad())
            state.SkipWithError("the load failed");
        state.PauseTiming();
        root.reset();
        host.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Save150DataSets)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load150DataSets)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    environment();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
