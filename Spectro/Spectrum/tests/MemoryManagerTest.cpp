// Data in memory: the manager, memory storages, the memory snapshot and limit check, and the
// data-set enumerator.
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/Spectrum/Files/EnumDatasets.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/sysinfo.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Spectrum;

namespace {

// The class id TextObject reports. TextObject::Save writes only its text, so when a test reads
// this id back with ReadClassStg, it was Store that put the class into the file.
constexpr CLSID kPersistClsid = makeGuid("{6A1D0C5E-2B7F-4C3A-9E11-5F2D8B0A7C41}");

// An object that keeps a text in a stream "Text" of its storage, and answers the control
// interface's two requests with the results the test sets.
class TextObject : public Platform::Com::ComObject<IPersistStorage, ITevOleControl> {
public:
    QString text;
    // Answers locking and unlocking alike, so a failure code here makes the object refuse the very
    // first LockExtent.
    HRESULT lockExtentResult = S_OK;
    // The requests in the order they came, with the BOOL printed as 1 or 0, so a test can check
    // both order and pairing.
    QStringList requests;

    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kPersistClsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override
    {
        ComPtr<IStream> stream;
        // Without the stream, Load returns the storage's own error and leaves text as it was.
        if (HRESULT hr = storage->OpenStream(olestr(QStringLiteral("Text")), nullptr,
                                             STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
            FAILED(hr))
            return hr;
        // One Read of at most 1024 bytes fetches everything, so the test texts must stay within
        // that size in UTF-8. The buffer is zero-filled, and n cuts it down to the bytes really
        // delivered.
        QByteArray bytes(1024, '\0');
        ULONG n = 0;
        stream->Read(bytes.data(), ULONG(bytes.size()), &n);
        text = QString::fromUtf8(bytes.left(qsizetype(n)));
        return S_OK;
    }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        ComPtr<IStream> stream;
        // STGM_CREATE replaces a stream of the same name, so saving again into one storage does
        // not fail on the old stream. Structured storage accepts streams only with
        // STGM_SHARE_EXCLUSIVE.
        if (HRESULT hr = storage->CreateStream(olestr(QStringLiteral("Text")),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                               stream.put());
            FAILED(hr))
            return hr;
        const QByteArray bytes = text.toUtf8();
        // No length or terminator is written: Load takes the end of the stream as the end of the
        // text. The result of the write is the result of the save.
        return stream->Write(bytes.constData(), ULONG(bytes.size()), nullptr);
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

    HRESULT SetHelpFile(const char*) override { return S_OK; }
    HRESULT GetHelpFile(char*, UINT) override { return S_OK; }
    HRESULT ShowFontPage(BOOL) override { return S_OK; }
    HRESULT IsFontPageHidden() override { return 0; }
    HRESULT ContainerActivate(BOOL) override { return S_OK; }
    HRESULT SaveToRegistry(const Platform::Registry::Key&) override { return 1; }
    HRESULT LoadFromRegistry(const Platform::Registry::Key&) override { return 1; }
    HRESULT LockExtent(BOOL lock) override
    {
        // Logged before the result is returned, so a refused request shows up in the list too.
        requests << QStringLiteral("LockExtent %1").arg(lock);
        return lockExtentResult;
    }
    HRESULT EnableContextMenu(BOOL) override { return S_OK; }
    HRESULT GetPropertyPage(GUID, CAUUID*) override { return E_NOTIMPL; }
    HRESULT DontSerializeOnFont(BOOL dont) override
    {
        requests << QStringLiteral("DontSerializeOnFont %1").arg(dont);
        return S_OK;
    }
};

// Returns a storage filled from a short-lived TextObject. The caller gets the text only as bytes
// in the storage and needs another TextObject and Restore to read it.
std::unique_ptr<CMemoryStorage> storedMethod(const QString& text)
{
    auto object = Platform::Com::makeObject<TextObject>();
    object->text = text;
    auto method = std::make_unique<CMemoryStorage>();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(method->Store(static_cast<IPersistStorage*>(object.get()), FALSE, FALSE));
    return method;
}

// Adds a data set of three points named name.
bool addDataSet(CMemoryManager& memory, const QString& file, const QString& stg, const QString& name,
                bool withMethod = false)
{
    // Three values in each array, to match the count of 3 given to AddDataSet below. The 2 after
    // it is the mode, which GetDataSet hands back.
    std::unique_ptr<double[]> x(new double[3]{300, 400, 500});
    std::unique_ptr<double[]> y(new double[3]{0.1, 0.2, 0.3});
    // The method's text is the data set's own name, so restoring it later shows which data set the
    // storage belonged to.
    std::unique_ptr<CMemoryStorage> method = withMethod ? storedMethod(name) : nullptr;
    CSpcDataSetInfo info;
    info.m_strName = name;
    // On success the manager empties the unique_ptrs it takes; on refusal they still own the
    // arrays and free them when this function returns. info may be a local because the manager
    // keeps a copy of it.
    return memory.AddDataSet(file, stg, x, y, 3, 2, method, &info);
}

// One manager is carried through the whole test, so the steps build on each other: the storage
// needs the file, the data set needs the storage, and the renames at the end work on what was
// added before.
TEST(MemoryManager, FilesStoragesAndDataSets)
{
    CMemoryManager memory;
    // -1 means that the file is unknown, 0 that it is known but empty. The data set count below
    // makes the same difference for a storage.
    EXPECT_EQ(memory.GetStorageCount(QStringLiteral("a.spc")), -1);
    ASSERT_TRUE(memory.AddFile(QStringLiteral("a.spc"), FALSE));
    // A second file of the same name is refused, whatever flag comes with it.
    EXPECT_FALSE(memory.AddFile(QStringLiteral("a.spc"), TRUE));
    EXPECT_EQ(memory.GetStorageCount(QStringLiteral("a.spc")), 0);
    EXPECT_EQ(memory.GetDataSetCount(QStringLiteral("a.spc"), QStringLiteral("S")), -1);
    ASSERT_TRUE(memory.AddStorage(QStringLiteral("a.spc"), QStringLiteral("S")));
    // Adding a storage does not create its file: b.spc was never added.
    EXPECT_FALSE(memory.AddStorage(QStringLiteral("b.spc"), QStringLiteral("S")));

    // A refused data set leaves its buffers with the caller.
    std::unique_ptr<double[]> x(new double[1]{1}), y(new double[1]{2});
    std::unique_ptr<CMemoryStorage> method;
    CSpcDataSetInfo info;
    // The name travels in the info; AddDataSet has no parameter of its own for it.
    info.m_strName = QStringLiteral("Sample");
    EXPECT_FALSE(
        memory.AddDataSet(QStringLiteral("a.spc"), QStringLiteral("missing"), x, y, 1, 2, method, &info));
    EXPECT_TRUE(x && y);
    // The same buffers can be offered again because the refusal above did not take them. This time
    // they are taken and both pointers are left null.
    ASSERT_TRUE(memory.AddDataSet(QStringLiteral("a.spc"), QStringLiteral("S"), x, y, 1, 2, method, &info));
    EXPECT_FALSE(x || y);

    double* px = nullptr;
    long count = 0, mode = 0;
    // SAMPLE finds the data set stored as Sample, since names are compared without regard to case.
    // An output that is not wanted, here the y values, may be null.
    ASSERT_TRUE(memory.GetDataSet(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("SAMPLE"), &px,
                                  nullptr, &count, &mode));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mode, 2);
    EXPECT_DOUBLE_EQ(px[0], 1.0);
    CSpcDataSetInfo* stored = nullptr;
    ASSERT_TRUE(memory.GetDataSetInfo(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("Sample"),
                                      &stored));
    EXPECT_NE(stored, &info); // a copy
    EXPECT_TRUE(memory.DataSetExists(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("sample")));
    // A full name has the form file?storage|dataset. A name that stops at the storage does not
    // count as one, even though that storage exists.
    EXPECT_TRUE(memory.FullNameExists(QStringLiteral("a.spc?S|sample")));
    EXPECT_FALSE(memory.FullNameExists(QStringLiteral("a.spc?S")));
    EXPECT_TRUE(memory.FileExists(QStringLiteral("A.SPC")));

    CHistoryEventArray* history = nullptr;
    ASSERT_TRUE(
        memory.GetHistory(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("Sample"), &history));
    EXPECT_TRUE(history->isEmpty());
    ASSERT_TRUE(
        memory.AddHistoryEvent(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("Sample"),
                               CHistoryEvent(-1, 1.0, HistorySourceDocument, {}, QStringLiteral("Created"))));
    // history was fetched before the event was added and still sees it, so the pointer leads to
    // the manager's own array and not to a snapshot.
    EXPECT_EQ(history->size(), 1);

    // Renaming the file marks it modified and counts it as saved once.
    memory.SetSaveCount(QStringLiteral("a.spc"), 5);
    ASSERT_TRUE(memory.RenameFile(QStringLiteral("a.spc"), QStringLiteral("b.spc")));
    long saves = 0;
    ASSERT_TRUE(memory.GetSaveCount(QStringLiteral("b.spc"), &saves));
    // The count was set to 5 first, so a count carried over or merely raised would show up here as
    // 5 or 6.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(memory.IsFileModified(QStringLiteral("b.spc")));
    EXPECT_FALSE(memory.FileExists(QStringLiteral("a.spc")));
    ASSERT_TRUE(memory.RenameStorage(QStringLiteral("b.spc"), QStringLiteral("S"), QStringLiteral("T")));
    memory.RenameDataSet(QStringLiteral("b.spc"), QStringLiteral("T"), QStringLiteral("Sample"),
                         QStringLiteral("Blank"));
    QStringList names;
    EXPECT_TRUE(memory.GetAllDataSetNames(names));
    // The single name proves all three renames at once, including that of the data set, whose
    // result is not looked at above.
    EXPECT_EQ(names, QStringList{QStringLiteral("b.spc?T|Blank")});
}

// The return value and the list answer different questions: FALSE reports that something empty was
// met, while the list still receives each name that was found.
TEST(MemoryManager, AllNamesGoOnPastEmptyFilesAndStorages)
{
    CMemoryManager memory;
    QStringList names;
    // A manager without files counts as empty too.
    EXPECT_FALSE(memory.GetAllDataSetNames(names));
    memory.AddFile(QStringLiteral("a.spc"), FALSE);
    for (const char* stg : {"S1", "S2", "S3"})
        memory.AddStorage(QStringLiteral("a.spc"), QString::fromLatin1(stg));
    addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("S1"), QStringLiteral("D1"));
    addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("S3"), QStringLiteral("D3"));
    memory.AddFile(QStringLiteral("empty.spc"), FALSE);
    memory.AddFile(QStringLiteral("c.spc"), FALSE);
    memory.AddStorage(QStringLiteral("c.spc"), QStringLiteral("S"));
    addDataSet(memory, QStringLiteral("c.spc"), QStringLiteral("S"), QStringLiteral("D"));

    EXPECT_FALSE(memory.GetAllDataSetNames(names)); // S2 and empty.spc are empty
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.spc?S1|D1"), QStringLiteral("a.spc?S3|D3"),
                                  QStringLiteral("c.spc?S|D")}));
    memory.RemoveStorage(QStringLiteral("a.spc"), QStringLiteral("S2"));
    memory.RemoveFile(QStringLiteral("empty.spc"));
    // Cleared so that the three names counted below can only come from this call.
    names.clear();
    EXPECT_TRUE(memory.GetAllDataSetNames(names));
    EXPECT_EQ(names.size(), 3);
}

TEST(MemoryManager, RemovingAStorageFreesEverythingItsDataSetsOwn)
{
    // Other objects may be alive already, so the test compares differences from this figure and
    // not absolute counts.
    const long before = Platform::Com::thisModule().objects();
    {
        CMemoryManager memory;
        memory.AddFile(QStringLiteral("a.spc"), FALSE);
        memory.AddStorage(QStringLiteral("a.spc"), QStringLiteral("S"));
        memory.AddStorage(QStringLiteral("a.spc"), QStringLiteral("Kept"));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("S"),
                                   QStringLiteral("D%1").arg(i), true));
        addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("Kept"), QStringLiteral("K"), true);
        EXPECT_GT(Platform::Com::thisModule().objects(), before); // the method objects' memory files
        // Measures how many objects one data set with a method keeps alive, instead of fixing a
        // number here. The starting count is taken after the file and storage exist, so only the
        // data set is measured. The difference is worked out before probe is destroyed on leaving
        // the lambda.
        const long withKept = [&] {
            CMemoryManager probe;
            probe.AddFile(QStringLiteral("p"), FALSE);
            probe.AddStorage(QStringLiteral("p"), QStringLiteral("s"));
            const long empty = Platform::Com::thisModule().objects();
            addDataSet(probe, QStringLiteral("p"), QStringLiteral("s"), QStringLiteral("d"), true);
            return Platform::Com::thisModule().objects() - empty;
        }();
        ASSERT_TRUE(memory.RemoveStorage(QStringLiteral("a.spc"), QStringLiteral("S")));
        EXPECT_EQ(memory.GetDataSetCount(QStringLiteral("a.spc"), QStringLiteral("S")), -1);
        // Six data sets had methods, five in S and one in Kept. If one accounts for n objects, the
        // surplus falls from 6n to n.
        EXPECT_EQ(Platform::Com::thisModule().objects(), before + withKept); // only the kept one's
        CMemoryStorage* method = nullptr;
        ASSERT_TRUE(memory.GetMethodStorage(QStringLiteral("a.spc"), QStringLiteral("Kept"),
                                            QStringLiteral("K"), &method));
        auto object = Platform::Com::makeObject<TextObject>();
        ASSERT_TRUE(method->Restore(static_cast<IPersistStorage*>(object.get()), FALSE, FALSE));
        // Restoring gives back the name K, so removing S left the method of its neighbour
        // readable.
        EXPECT_EQ(object->text, QStringLiteral("K"));
    }
    // Compared outside the block, once the manager and the restored object are gone.
    EXPECT_EQ(Platform::Com::thisModule().objects(), before);
}

// The text changes between the steps, so the text that comes out at the end tells which Store took
// effect.
TEST(MemoryStorage, StoresOnceLoadsAndCopiesTheWholeFile)
{
    auto source = Platform::Com::makeObject<TextObject>();
    source->text = QStringLiteral("method one");
    CMemoryStorage storage;
    auto* unknown = static_cast<IPersistStorage*>(source.get());
    EXPECT_FALSE(storage.Restore(unknown, FALSE, FALSE)); // empty
    ASSERT_TRUE(storage.Store(unknown, TRUE, TRUE));
    // The requests are nested: the lock is made first and undone last, with DontSerializeOnFont
    // inside it. A control left locked, or released in another order, would change this list.
    EXPECT_EQ(source->requests,
              (QStringList{QStringLiteral("LockExtent 1"), QStringLiteral("DontSerializeOnFont 1"),
                           QStringLiteral("DontSerializeOnFont 0"), QStringLiteral("LockExtent 0")}));
    // Changed before the refused Store. Had that call overwritten the data, the copy made below
    // would restore "method two".
    source->text = QStringLiteral("method two");
    EXPECT_FALSE(storage.Store(unknown, FALSE, FALSE)); // holds data already

    CMemoryStorage copy;
    copy = storage;
    // Separate lock bytes mean the copy has a file of its own and does not share the source's.
    EXPECT_NE(copy.GetLockBytes(), storage.GetLockBytes());
    ComPtr<IStorage> opened;
    ASSERT_EQ(StgOpenStorageOnILockBytes(copy.GetLockBytes(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                         nullptr, 0, opened.put()),
              S_OK);
    CLSID clsid;
    ASSERT_EQ(ReadClassStg(opened.get(), &clsid), S_OK);
    EXPECT_EQ(clsid, kPersistClsid);
    // The storage was opened share-exclusive, so it is let go before Restore turns to the same
    // bytes.
    opened.reset();
    auto target = Platform::Com::makeObject<TextObject>();
    ASSERT_TRUE(copy.Restore(static_cast<IPersistStorage*>(target.get()), FALSE, FALSE));
    EXPECT_EQ(target->text, QStringLiteral("method one"));

    // A control that refuses a request is not saved.
    auto refusing = Platform::Com::makeObject<TextObject>();
    // The first flag of Store is TRUE below, which brings the LockExtent request into play. Its
    // failure ends the Store and leaves the storage empty.
    refusing->lockExtentResult = E_UNEXPECTED;
    CMemoryStorage empty;
    EXPECT_FALSE(empty.Store(static_cast<IPersistStorage*>(refusing.get()), TRUE, FALSE));
    EXPECT_TRUE(empty.IsEmpty());
    // Assigning an empty storage drops what the target held; the earlier "method one" does not
    // linger.
    copy = empty;
    EXPECT_TRUE(copy.IsEmpty());
}

// The tests on this fixture write below the local machine key, yet the first expects plain
// defaults and the last expects no ambient key at all. They depend on each test starting with a
// registry of its own.
class MemoryStatus : public Testing::TempEnvTest {};

TEST_F(MemoryStatus, LimitsComeFromTheAmbientPropertiesOrTheirDefaults)
{
    CMemoryStatusInfo info;
    info.Refresh();
    // No ambient key exists yet, so these are the defaults: a limit of 80, 150 data sets allowed
    // and none loaded.
    EXPECT_EQ(info.m_nMemoryUsageLimit, 80u);
    EXPECT_EQ(info.m_nDataSetsAllowed, 150u);
    EXPECT_EQ(info.m_nDataSetsLoaded, 0u);
    EXPECT_LE(info.m_memoryStatus.dwMemoryLoad, 100u);
    EXPECT_GT(info.m_memoryStatus.dwTotalPhys, 0u);

    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    key.setDWord(QStringLiteral("MemoryUsageLimit"), 65);
    key.setDWord(QStringLiteral("DataSetsLoaded"), 4);
    CMemoryStatusInfo stored;
    stored.Refresh();
    EXPECT_EQ(stored.m_nMemoryUsageLimit, 65u);
    // This value was not written, so it keeps its default while its two neighbours come from the
    // key. Each value falls back by itself.
    EXPECT_EQ(stored.m_nDataSetsAllowed, 150u);
    EXPECT_EQ(stored.m_nDataSetsLoaded, 4u);
}

TEST_F(MemoryStatus, TheCheckNeverStopsAndRecordsTheNewestCountOncePerTurn)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    // The fourth check already passes this limit of 3, and the checks up to 40 must still return
    // TRUE.
    key.setDWord(QStringLiteral("DataSetsAllowed"), 3);
    for (DWORD loaded = 1; loaded <= 40; ++loaded)
        EXPECT_TRUE(CheckDataSetLimits(loaded));
    DWORD value = 0;
    EXPECT_NE(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS); // not yet written
    // Runs the write that the checks left for the event loop. Only the newest count, 40, is of
    // interest by then.
    QCoreApplication::processEvents();
    ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
    EXPECT_EQ(value, 40u);
    CheckDataSetLimits(0);
    // Writes the waiting count without running the event loop. The 0 must arrive as a stored
    // value, replacing the 40.
    FlushDataSetsLoaded();
    ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);
}

TEST_F(MemoryStatus, ChecksFromWorkersAndTheGuiThreadKeepTheNewestCount)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    // The workers report 1000 to 1159, for example 1000 + 3 * 40 + 39 for the last one, and the
    // GUI thread stays below 500, so the two sides never report the same count.
    constexpr int kWorkers = 4, kChecks = 40;
    // Starts at the full number before a thread exists. Counting up as the threads start could let
    // the loop below see 0 and end too early.
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    // w is captured by value because the loop goes on changing it while the workers run.
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kChecks; ++i)
                CheckDataSetLimits(DWORD(1000 + w * kChecks + i));
            --running;
        });
    // The GUI thread checks and runs its event loop meanwhile.
    for (DWORD loaded = 1; running > 0; ++loaded) {
        CheckDataSetLimits(loaded % 500);
        QCoreApplication::processEvents();
    }
    // A worker lowers running just before it ends, so the join is still needed before the vector
    // is destroyed. Which count was written last depends on timing, and so nothing is checked
    // until a known one follows.
    for (auto& t : workers)
        t.join();

    DWORD value = 0;
    CheckDataSetLimits(7);
    QCoreApplication::processEvents();
    ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    // A worker's later count is written at once, and the waiting one of the GUI thread is dropped.
    CheckDataSetLimits(8);
    // The join finishes the worker's write of 9 before the event loop runs. If the waiting 8 were
    // still alive, processEvents would then put it over the 9.
    std::thread([] { CheckDataSetLimits(9); }).join();
    QCoreApplication::processEvents();
    ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
    EXPECT_EQ(value, 9u);
}

// Covers three states of the recorded count: no key, a count in the registry, and a count that is
// still waiting to be written.
TEST_F(MemoryStatus, ARemovalLowersTheRecordedCountByOneAndNeverBelowZero)
{
    // Without the ambient key nothing is written, and no key is made.
    RecordDataSetRemoved();
    Platform::Registry::Key key;
    EXPECT_NE(
        Platform::Registry::Key::localMachine().open(AmbientPropsKey, key, Platform::Registry::Access::Read),
        ERROR_SUCCESS);

    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    key.setDWord(QStringLiteral("DataSetsLoaded"), 2);
    DWORD value = 0;
    // Starting from 2 the counts are 1, 0 and 0. The third removal matters because an unsigned 0
    // less one would wrap round to 4294967295.
    for (DWORD expected : {1u, 0u, 0u}) {
        RecordDataSetRemoved();
        ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
        EXPECT_EQ(value, expected);
    }
    // A count waiting for the end of the turn is the one lowered, and is not written over later.
    CheckDataSetLimits(5);
    RecordDataSetRemoved();
    QCoreApplication::processEvents();
    ASSERT_EQ(key.queryDWord(QStringLiteral("DataSetsLoaded"), value), ERROR_SUCCESS);
    // The registry still held 0 when 5 was waiting. The 4 shows that the removal worked on the
    // waiting count, and that no later write brought the 5 back.
    EXPECT_EQ(value, 4u);
    CMemoryStatusInfo status;
    // Returns the count and also stores it in the member, without a full Refresh.
    EXPECT_EQ(status.ReadDataSetsLoaded(), 4u);
    EXPECT_EQ(status.m_nDataSetsLoaded, 4u);
}

TEST(MemoryFigures, ASixteenGigabyteMachineIsNotCappedInsideAndSaturatedAtTheFace)
{
    // The amounts are counted in units of unit bytes, as sysinfo reports them, so the same machine
    // can be described in bytes or in pages.
    struct Case {
        const char* what;
        unsigned long total, free, buffers, swap, freeSwap;
        unsigned int unit;
    };
    // Needs a 64-bit unsigned long: 16 GiB is 17179869184, four times what 32 bits can count.
    constexpr unsigned long GiB = 1ul << 30;
    const Case cases[] = {
        {"16 GiB in bytes", 16 * GiB, 4 * GiB, 0, 2 * GiB, GiB, 1},
        {"16 GiB in pages", 16 * GiB / 4096, 3 * GiB / 4096, GiB / 4096, 2 * GiB / 4096, GiB / 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The word struct is needed because a function of the same name hides the type. The braces
        // zero the fields the test does not set.
        struct sysinfo info {};
        info.totalram = c.total;
        info.freeram = c.free;
        info.bufferram = c.buffers;
        info.totalswap = c.swap;
        info.freeswap = c.freeSwap;
        info.mem_unit = c.unit;
        const MemoryFigures m = MemoryFiguresOf(info);
        EXPECT_EQ(m.totalPhys, 16 * GiB);
        // Buffers count as available memory: 4 GiB free and no buffers in the first case, 3 GiB
        // free and 1 GiB of buffers in the second.
        EXPECT_EQ(m.availPhys, 4 * GiB);
        // The share in use, in percent: (16 - 4) / 16 is 75.
        EXPECT_EQ(m.memoryLoad, 75u);
        // The page file figures include physical memory: 16 + 2 GiB in total, and 4 + 1 GiB
        // available in the line below.
        EXPECT_EQ(m.totalPageFile, 18 * GiB);
        EXPECT_EQ(m.availPageFile, 5 * GiB);
        const MEMORYSTATUS face = SaturatedMemoryStatus(m);
        // Cutting 16 GiB down to its low 32 bits would give 0, so the 32-bit field is held at its
        // largest value instead.
        EXPECT_EQ(face.dwTotalPhys, 0xFFFFFFFFu);
        EXPECT_EQ(face.dwAvailPhys, 0xFFFFFFFFu) << "4 GiB is one byte more than 32 bits hold";
        EXPECT_EQ(face.dwMemoryLoad, 75u);
    }
    struct sysinfo small {};
    small.totalram = 1000;
    small.freeram = 250;
    small.mem_unit = 1;
    EXPECT_EQ(SaturatedMemoryStatus(MemoryFiguresOf(small)).dwAvailPhys, 250u)
        << "small values pass unchanged";
}

// The data sets are walked in the order D1, D2, D3, D4, files first and then the data sets in
// them. Original and clone share the manager but keep positions of their own.
TEST(EnumDatasets, NextSkipResetAndClone)
{
    CMemoryManager memory;
    memory.AddFile(QStringLiteral("a.spc"), FALSE);
    memory.AddFile(QStringLiteral("b.spc"), TRUE);
    memory.AddStorage(QStringLiteral("a.spc"), QStringLiteral("S"));
    memory.AddStorage(QStringLiteral("b.spc"), QStringLiteral("S"));
    addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("D1"));
    addDataSet(memory, QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("D2"));
    addDataSet(memory, QStringLiteral("b.spc"), QStringLiteral("S"), QStringLiteral("D3"));
    addDataSet(memory, QStringLiteral("b.spc"), QStringLiteral("S"), QStringLiteral("D4"));

    ITevEnumDatasets* raw = nullptr;
    ASSERT_EQ(memory.CreateDataSetEnumerator(&raw), S_OK);
    // attach takes over the reference that CreateDataSetEnumerator handed out, without adding
    // another, so the pointer's destructor releases the enumerator.
    auto e = ComPtr<ITevEnumDatasets>::attach(raw);
    DATASET_ENTRY records[5];
    // A value that no call here can deliver, so it is plain whether Next wrote to it.
    ULONG fetched = 99;
    ASSERT_EQ(e->Next(1, records, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(records[0].name, QStringLiteral("a.spc?S|D1"));
    // a.spc was added with FALSE and still counts as saved after a storage and two data sets were
    // put into it. The flag given to AddFile decides here, which is why b.spc, added with TRUE,
    // comes out as not saved.
    EXPECT_TRUE(records[0].saved);
    // addDataSet sets nothing but the name, so the colour and the shown flag are what a new data
    // set has by default.
    EXPECT_EQ(records[0].color, 0xFF000000u);
    EXPECT_TRUE(records[0].shown);

    ComPtr<ITevEnumDatasets> clone;
    EXPECT_EQ(e->Clone(nullptr), E_FAIL);
    // Taken after one record was fetched, so the clone stands before D2. The reads of the original
    // that follow do not move it.
    ASSERT_EQ(e->Clone(clone.put()), S_OK);

    // Asking for more than is left still fills the records there are: S_FALSE with a count of 3,
    // not a failure.
    ASSERT_EQ(e->Next(5, records, &fetched), S_FALSE); // 3 left
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(records[2].name, QStringLiteral("b.spc?S|D4"));
    EXPECT_FALSE(records[2].saved); // b.spc has unsaved changes
    fetched = 99;
    EXPECT_EQ(e->Next(5, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 99u); // untouched at the end

    // The clone kept its own position; a data set removed meanwhile shifts what follows.
    memory.RemoveDataSet(QStringLiteral("a.spc"), QStringLiteral("S"), QStringLiteral("D2"));
    ASSERT_EQ(clone->Next(1, records, &fetched), S_OK);
    // The clone stands at index 1. With D2 gone the list is D1, D3, D4, so index 1 is now D3: the
    // enumerator reads the manager as it is and holds no snapshot.
    EXPECT_EQ(records[0].name, QStringLiteral("b.spc?S|D3"));
    EXPECT_EQ(clone->Skip(1), S_OK);
    // Skip(1) passed over D4, the last one, and succeeded; only the next fetch reports the end.
    EXPECT_EQ(clone->Next(1, records, &fetched), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    ASSERT_EQ(clone->Next(1, records, &fetched), S_OK);
    // Reset goes back to the very first data set, not to the place where the clone was made.
    EXPECT_EQ(records[0].name, QStringLiteral("a.spc?S|D1"));

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(e->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
    ComPtr<IStream> none;
    EXPECT_EQ(e->QueryInterface(IStream::iid, none.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(memory.Reserved());
    EXPECT_TRUE(memory.IsDataSetName(QStringLiteral("b.spc?S|D4")));
}

} // namespace
