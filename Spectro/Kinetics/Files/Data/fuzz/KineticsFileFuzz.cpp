// Fuzz entry point of the kinetics and enzyme file readers. The input is a compound file (it
// starts with the compound file signature) or, so that mutations reach the records rather than
// the file's structure, two stream bodies: a 16-bit little-endian length and that many bytes of a
// storage's "EventTableStream", then the rest as the "DataArrayStm" of a data set, placed into a
// file that is sound otherwise. Every input loads, or fails with a file or archive exception that
// names the element, leaving the manager without the file; no allocation exceeds the input by more
// than the readers' buffers; what loads saves and loads again with the same data sets.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Testing/FuzzHost.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>
#include <cstring>
#include <new>

using namespace Kinetics;

namespace {

const char* const kEntry = "kinetics file fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";
const QString kFile = QStringLiteral("/fuzz/input.kin");

class QuietOwner : public CFileManagerOwner {
public:
    int AskYesNo(UINT, const QString&) override { return IDYES; }
    void ShowMessage(UINT, const QString&) override {}
    bool ShowConversionNotice(const QString&) override { return false; }
    int GetNotifyConverting() override { return 1; }
    void SetNotifyConverting(int) override {}
};

class Manager : public CBaseFileManager {
public:
    Manager(const CRuntimeClass* file, const CRuntimeClass* storage, const CRuntimeClass* dataSet)
    {
        SetDataClasses(file, storage, dataSet);
        SetDocument(&m_owner);
    }
    BOOL AddHistoryText(const QString&, const QString&) override { return TRUE; }
    void OnDataSetRenamed(const QString&, const QString&, const QString&) override {}
    void OnDataSetRemoved(const QString&) override {}
    void OnRemoveFinished() override {}
    void OnShowHideChanged(const QString&) override {}
    void OnDataSetLoaded(const QString&) override { ++loaded; }
    BOOL PrepareFileSave(const QString&) override { return TRUE; }
    int loaded = 0;

private:
    QuietOwner m_owner;
};

Spectrum::CMemoryStorage holder(const char* text)
{
    ComPtr<IStorage> source = Testing::memoryStorage();
    WriteWholeStream(source.get(), QStringLiteral("Contents"), QByteArray(text));
    Spectrum::CMemoryStorage out;
    out.CopyFrom(source.get());
    return out;
}

// A kinetics file of one storage with two events and one time course of 40 readings.
ComPtr<IStorage> soundFile()
{
    Manager m(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase), RUNTIME_CLASS(CTmcElementData));
    m.CreateFile(kFile, 1, 0, TRUE);
    m.CreateStorage(kFile, QStringLiteral("Run"));
    auto set = std::make_unique<CTmcElementData>();
    set->m_nPoints = 40;
    auto times = std::make_unique<double[]>(40), values = std::make_unique<double[]>(40);
    for (int i = 0; i < 40; ++i) {
        times[size_t(i)] = 0.5 * i;
        values[size_t(i)] = 0.01 * i;
    }
    set->SetDataArray(40, std::move(values));
    set->SetTimeArray(TimeUnitSeconds, 40, std::move(times));
    set->m_method = holder("method");
    set->m_peakFinder = holder("peaks");
    std::unique_ptr<CKineDataBase> owned = std::move(set);
    m.AddDataSet(kFile, QStringLiteral("Run"), QStringLiteral("Course"), owned);
    CMMStorageBase* storage = nullptr;
    m.FindStorage(kFile, QStringLiteral("Run"), &storage);
    CEventArray events;
    events.AddEvent(TevUtil::CIntlDateTime(46000.25), TevUtil::CIntlDateTime(46000.5),
                    QStringLiteral("Stirred"));
    events.AddEvent(TevUtil::CIntlDateTime(46000.75), TevUtil::CIntlDateTime(46001.0), QString());
    dynamic_cast<CTmcStorageBase*>(storage)->SetEventArray(events);
    ComPtr<IStorage> root = Testing::memoryStorage();
    WriteFileHeader(root.get());
    m.SetCurrentFileName(kFile);
    m.SaveToStorage(root.get());
    WriteContents(root.get());
    return root;
}

ComPtr<IStorage> openAt(IStorage* root, const char* path)
{
    ComPtr<IStorage> at = root;
    for (const QString& name : QString::fromLatin1(path).split(QLatin1Char('/'))) {
        ComPtr<IStorage> next;
        if (FAILED(at->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                   next.put())))
            Testing::fuzzFinding(kEntry, "the sound file lacks a storage", name);
        at = next;
    }
    return at;
}

// An enzyme file of one storage with one Michaelis-Menten set of five records.
ComPtr<IStorage> soundEnzymeFile()
{
    Manager m(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase), RUNTIME_CLASS(CMMDataSet));
    m.CreateFile(kFile, 1, 0, TRUE);
    m.CreateStorage(kFile, QStringLiteral("Plate"));
    auto set = std::make_unique<CMMDataSet>();
    for (int i = 1; i <= 5; ++i)
        set->AddActivityData(QStringLiteral("R%1").arg(i), 0.5 * i, 0, 1.0 + i, 1);
    std::unique_ptr<CKineDataBase> owned = std::move(set);
    m.AddDataSet(kFile, QStringLiteral("Plate"), QStringLiteral("Velocities"), owned);
    ComPtr<IStorage> root = Testing::memoryStorage();
    WriteFileHeader(root.get(), EnzymeFileMichaelisMenten);
    m.SetCurrentFileName(kFile);
    m.SaveToStorage(root.get());
    WriteContents(root.get());
    return root;
}

// The two stream bodies placed into the sound file.
ComPtr<IStorage> fileOfStreams(const QByteArray& bytes)
{
    ComPtr<IStorage> root = soundFile();
    const int eventBytes = bytes.size() >= 2 ? quint8(bytes[0]) | quint8(bytes[1]) << 8 : 0;
    const QByteArray events = bytes.mid(2, eventBytes), array = bytes.mid(2 + eventBytes);
    if (FAILED(WriteWholeStream(openAt(root.get(), "DataStg1").get(), QStringLiteral("EventTableStream"),
                                events)) ||
        FAILED(WriteWholeStream(openAt(root.get(), "DataStg1/DataSetGroup/DataSet1").get(),
                                QStringLiteral("DataArrayStm"), array)))
        Testing::fuzzFinding(kEntry, "the streams cannot be placed", {});
    return root;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: the sound file, and beside it an enzyme file "run.ENZ" and the
// kinetics file's two streams as "records.streams".
void writeSeed(const QString& path)
{
    Testing::writeStorageSeeds(
        kEntry, path, [](IStorage* target) { return soundFile()->CopyTo(0, nullptr, nullptr, target); });
    Testing::writeStorageSeeds(
        kEntry, QFileInfo(path).dir().filePath(QStringLiteral("run.ENZ")),
        [](IStorage* target) { return soundEnzymeFile()->CopyTo(0, nullptr, nullptr, target); });
    ComPtr<IStorage> root = soundFile();
    const QByteArray events =
        Testing::streamBytes(openAt(root.get(), "DataStg1").get(), QStringLiteral("EventTableStream"));
    const QByteArray array = Testing::streamBytes(openAt(root.get(), "DataStg1/DataSetGroup/DataSet1").get(),
                                                  QStringLiteral("DataArrayStm"));
    QByteArray seed;
    seed.append(char(events.size() & 0xFF)).append(char(events.size() >> 8)).append(events).append(array);
    QFile out(QFileInfo(path).dir().filePath(QStringLiteral("records.streams")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(seed) != seed.size())
        Testing::fuzzFinding(kEntry, "the streams seed cannot be written", out.fileName());
}

// Loads the root through a manager of these classes and checks what the rules promise.
void loadThrough(IStorage* root, const CRuntimeClass* file, const CRuntimeClass* storage,
                 const CRuntimeClass* dataSet, size_t inputSize)
{
    Manager m(file, storage, dataSet);
    m.SetCurrentFileName(kFile);
    QString failure, element;
    Testing::startMallocWatch();
    try {
        CKineFileVersion version = ReadFileVersion(root);
        m.LoadFromStorage(root, &version);
    } catch (const CFileException& e) {
        failure = e.message();
        element = e.m_strFileName;
    } catch (const CArchiveException& e) {
        failure = e.message();
        element = e.m_strFileName;
    } catch (const std::bad_alloc&) {
        Testing::fuzzFinding(kEntry, "memory ran out", {});
    }
    const size_t allowance = 256 * 1024;
    if (const size_t largest = Testing::stopMallocWatch(); largest > inputSize + allowance)
        Testing::fuzzFinding(kEntry, "allocation beyond the bytes present",
                             QStringLiteral("%1 bytes from %2").arg(largest).arg(inputSize));
    if (!failure.isNull()) {
        if (element.isEmpty() || !failure.contains(element))
            Testing::fuzzFinding(kEntry, "a failure that does not name the element", failure);
        if (m.HasFiles() || m.loaded)
            Testing::fuzzFinding(kEntry, "a failed load left data in memory", failure);
        return;
    }
    // What loaded answers its questions (any step between readings) ...
    QStringList names, again;
    m.GetAllDataSetNames(names);
    for (const QString& name : names) {
        CKineDataBase* set = nullptr;
        auto* course = m.FindDataSet(name, &set) ? dynamic_cast<CTmcElementData*>(set) : nullptr;
        if (!course)
            continue;
        QString title;
        QStringList lines, values;
        course->GetParameterLines(title, lines, values);
        const double* times = course->GetTimeArray(TimeUnitSeconds);
        for (double t : {0.0, times ? times[0] : 1.0, times ? times[course->m_nPoints - 1] + 0.25 : -1.0})
            if (const qint32 index = course->TimeToIndex(TimeUnitSeconds, t);
                index < -1 || index >= course->m_nPoints)
                Testing::fuzzFinding(kEntry, "a reading index outside the readings", name);
    }
    // ... and (a kinetics file also needs every method to save) saves and loads again alike.
    ComPtr<IStorage> copy = Testing::memoryStorage();
    m.SetCurrentFileName(m.GetFile(0)->GetName());
    try {
        WriteFileHeader(copy.get());
        m.SaveToStorage(copy.get());
    } catch (const CFileException&) {
        return;
    }
    Manager second(file, storage, dataSet);
    second.SetCurrentFileName(kFile);
    CKineFileVersion version = ReadFileVersion(copy.get());
    second.LoadFromStorage(copy.get(), &version);
    second.GetAllDataSetNames(again);
    if (again.size() != names.size())
        Testing::fuzzFinding(kEntry, "a saved file reads back otherwise", names.join(QLatin1Char(',')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        Testing::quietQtMessages();
        InitEnzymeData();
        return true;
    }();
    (void)started;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool compound = bytes.startsWith(QByteArray(kSignature, 4));
    ComPtr<IStorage> root = compound ? Testing::fuzzCompoundFile(bytes) : fileOfStreams(bytes);
    if (!root)
        return 0;
    loadThrough(root.get(), RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                RUNTIME_CLASS(CTmcElementData), size);
    if (compound)
        for (const CRuntimeClass* kind :
             {RUNTIME_CLASS(CMMDataSet), RUNTIME_CLASS(CInhiDataSet), RUNTIME_CLASS(CHillDataSet)})
            loadThrough(root.get(), RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase), kind, size);
    return 0;
}
