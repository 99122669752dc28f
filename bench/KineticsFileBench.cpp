// The kinetics file: 150 time courses of 12,001 points (10 storages of 15) saved into a new file
// and committed to disk, and loaded into a fresh time-course manager (goal: each under 3 s), with
// the memory held at the peak of each beside the file's size (goal: under twice the file).
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Kinetics;

// The load benchmark checks the storage "Run 9", the last one when there are ten, so a change of
// kStorages needs that name changed as well.
constexpr int kStorages = 10, kPerStorage = 15;
// At 0.1 s a step, 12,001 points run from 0 to 1,200 s. Times and values as doubles take 192,016
// bytes a set, about 28.8 MB for all 150.
constexpr int kPoints = 12001;

// Answers the manager's questions in place of a user: yes to each question, nothing shown, so no
// prompt can hold up a timed save or load.
class QuietOwner : public CFileManagerOwner {
public:
    int AskYesNo(UINT, const QString&) override { return IDYES; }
    void ShowMessage(UINT, const QString&) override {}
    bool ShowConversionNotice(const QString&) override { return false; }
    int GetNotifyConverting() override { return 0; }
    void SetNotifyConverting(int) override {}
};

// A file manager with no document behind it: the hooks that return a result report success and the
// notifications do nothing, so the timings hold no cost of views or history.
class BenchManager : public CBaseFileManager {
public:
    BenchManager()
    {
        SetDataClasses(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                       RUNTIME_CLASS(CTmcElementData));
        // Members are constructed before the constructor's body runs, so the owner already exists
        // when its address is handed over.
        SetDocument(&m_owner);
    }
    BOOL AddHistoryText(const QString&, const QString&) override { return TRUE; }
    void OnDataSetRenamed(const QString&, const QString&, const QString&) override {}
    void OnDataSetRemoved(const QString&) override {}
    void OnRemoveFinished() override {}
    void OnShowHideChanged(const QString&) override {}
    void OnDataSetLoaded(const QString&) override {}
    BOOL PrepareFileSave(const QString&) override { return TRUE; }

private:
    QuietOwner m_owner;
};

// Builds a small compound file in memory, with one 2,000-byte stream, and copies it into a holder
// that is returned after the source storage and its bytes are released.
Spectrum::CMemoryStorage methodSnapshot()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> source;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    // Without STGM_TRANSACTED the storage is in direct mode, so the stream can be copied below
    // with no Commit first.
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 source.put());
    WriteWholeStream(source.get(), QStringLiteral("Contents"), QByteArray(2000, 'm'));
    Spectrum::CMemoryStorage holder;
    holder.CopyFrom(source.get());
    return holder;
}

// Builds the whole tree in memory, from the file to its storages to their data sets, as each level
// is added by the names of those above it. Callers run it outside the timed part.
void fill(BenchManager& m, const QString& file)
{
    m.CreateFile(file, 1, 0, TRUE);
    const Spectrum::CMemoryStorage method = methodSnapshot();
    for (int s = 0; s < kStorages; ++s) {
        const QString storage = QStringLiteral("Run %1").arg(s);
        m.CreateStorage(file, storage);
        for (int d = 0; d < kPerStorage; ++d) {
            auto set = std::make_unique<CTmcElementData>();
            set->m_nPoints = kPoints;
            set->m_nMeasuringMode = 2;
            auto times = std::make_unique<double[]>(kPoints), values = std::make_unique<double[]>(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                times[size_t(i)] = 0.1 * i;
                // The term in d sets the courses of one storage apart: the last point of course 3
                // is 0.5 + 1.2 + 0.003 = 1.703. The ten storages repeat the same 15 curves.
                values[size_t(i)] = 0.5 + 1e-4 * i + 1e-3 * d;
            }
            set->SetDataArray(kPoints, std::move(values));
            set->SetTimeArray(TimeUnitSeconds, kPoints, std::move(times));
            set->m_method = method;
            set->AddHistoryEvent(
                Spectrum::CHistoryEvent(1, 46000.5, 1, QStringLiteral("Ann"), QStringLiteral("Measured")));
            // AddDataSet is given a named pointer of the base type, so the set is first moved out
            // of its derived-class pointer.
            std::unique_ptr<CKineDataBase> owned = std::move(set);
            m.AddDataSet(file, storage, QStringLiteral("Course %1").arg(d), owned);
        }
    }
}

// Gives false when the file can't be created, a CFileException is thrown, the commit fails or the
// manager can't mark the file as saved.
bool save(BenchManager& m, const QString& path)
{
    ComPtr<IStorage> root;
    // STGM_CREATE replaces the file left by the iteration before; STGM_TRANSACTED holds the
    // changes back until the Commit below.
    if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE,
                                root.put())))
        return false;
    try {
        WriteFileHeader(root.get());
        // SaveToStorage gets only the root storage, so the file's name has to be set first, and it
        // must be the one given to fill().
        m.SetCurrentFileName(path);
        m.SaveToStorage(root.get());
        WriteContents(root.get());
    } catch (const CFileException&) {
        return false;
    }
    // The && keeps the order: the file is marked as saved only once the commit has succeeded.
    return SUCCEEDED(root->Commit(STGC_DEFAULT)) && m.MarkFileSaved(path);
}

// The peak comes from the last watch alone, so it describes the last iteration. A peak of 45 MB
// for a 30 MB file gives 1.5, within the goal of 2.
void reportMemory(benchmark::State& state, const QString& path)
{
    const double fileBytes = double(QFileInfo(path).size());
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = double(Testing::peakGrowthOfLastWatch()) / 1e6;
    state.counters["peak_per_file"] = double(Testing::peakGrowthOfLastWatch()) / fileBytes;
}

// The directory is made on the first call and lasts until the program ends, so both benchmarks
// share it and need different file names.
QString benchFile(const char* name)
{
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(QString::fromLatin1(name));
}

void BM_Save150TimeCourses(benchmark::State& state)
{
    const QString path = benchFile("save.kin");
    BenchManager m;
    fill(m, path);
    for (auto _ : state) {
        Testing::startAllocationWatch();
        const bool saved = save(m, path);
        Testing::stopAllocationWatch();
        if (!saved)
            state.SkipWithError("the save failed");
    }
    reportMemory(state, path);
}

void BM_Load150TimeCourses(benchmark::State& state)
{
    const QString path = benchFile("load.kin");
    {
        BenchManager m;
        fill(m, path);
        if (!save(m, path)) {
            state.SkipWithError("the file could not be made");
            return;
        }
    }
    for (auto _ : state) {
        // Making the manager here, and destroying it with its 150 sets below, is kept out of the
        // time; left to the end of the loop body, the destruction would be counted.
        state.PauseTiming();
        auto m = std::make_unique<BenchManager>();
        state.ResumeTiming();
        Testing::startAllocationWatch();
        try {
            // The root is released at the end of the try block, so the exclusive open has ended
            // before the next iteration opens the file again.
            ComPtr<IStorage> root;
            StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put());
            CKineFileVersion version = ReadFileVersion(root.get());
            m->SetCurrentFileName(path);
            m->LoadFromStorage(root.get(), &version);
        } catch (const CFileException&) {
            state.SkipWithError("the load failed");
        }
        Testing::stopAllocationWatch();
        if (m->GetDataSetCount(path, QStringLiteral("Run 9")) != kPerStorage)
            state.SkipWithError("the load is incomplete");
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    reportMemory(state, path);
}

BENCHMARK(BM_Save150TimeCourses)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load150TimeCourses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist while the benchmarks run, and BENCHMARK_MAIN would not
    // make one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
