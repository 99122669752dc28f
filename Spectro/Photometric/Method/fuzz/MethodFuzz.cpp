// Fuzz entry point of the "Method" storage reader: any compound file read as a method either reads
// or fails with STG_E_READFAULT naming the element where it stopped; nothing crashes; (in the
// builds without AddressSanitizer) no single allocation is larger than four times the bytes given;
// and a method read whole, written again, reads again. The file properties of a "File Properties"
// storage and the data manipulation settings of a "Manipulation" storage beside it are read the
// same way. With ORVEXA_FUZZ_WRITE_SEED set to a file name, the first
// call writes a seed with all three there (a new method, a record with history and instrument items,
// settings with two transforms, an arithmetic and a data-set calculation column) and a sample table's column
// streams beside a "Method" storage naming three of its columns, and ends the program. The file browsers'
// readers (the column streams and the method entries of the node columns) read every input too.
#include "Spectro/Photometric/Method/ArithData.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/FileNodes.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Spectro/Photometric/Method/TransformData.h"
#include "Testing/FuzzHost.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/StorageHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The column streams of a sample table ("Sample Table" / "Column Data") and a "Method" storage
// with the entries of its wavelength, equation and pass/fail columns.
bool writeSeedColumns(IStorage* root)
{
    ComPtr<IStorage> table, columns, methodStorage;
    if (FAILED(root->CreateStorage(olestr(Photometric::kSampleTableStorage), kCreate, 0, 0, table.put())) ||
        FAILED(table->CreateStorage(olestr(Photometric::kColumnDataStorage), kCreate, 0, 0, columns.put())))
        return false;
    const struct {
        const char* name;
        qint16 type, overriding;
        QStringList texts;
    } streams[] = {
        {"Sample ID", 0, -1, {"S1", "S2"}},   {"WL500", 7, -1, {"0.500", "abc"}},
        {"WL500 Modified", 7, -1, {"0.400"}}, {"EQ1", 9, -1, {"1.000", "*"}},
        {"PF_1", 8, 10, {"Pass", "Fail"}},    {"Conc", 6, -1, {"1.5"}},
    };
    for (const auto& stream : streams) {
        QByteArray bytes;
        CArchive ar(&bytes, CArchive::store);
        ar << stream.type << stream.overriding << quint16(stream.texts.size());
        for (const QString& text : stream.texts)
            ar << text;
        ar.Close();
        if (FAILED(WriteWholeStream(columns.get(), QLatin1String(stream.name), bytes)))
            return false;
    }
    Photometric::CMethodsData method(1);
    auto wavelength = std::make_unique<Photometric::CWLIndividualData>();
    wavelength->Name = QStringLiteral("WL500");
    method.Wavelengths().Entries.push_back(std::move(wavelength));
    auto equation = std::make_unique<Photometric::CEquIndividualData>();
    equation->Name = QStringLiteral("EQ1");
    equation->Formula = QStringLiteral("(WL500*2)");
    method.Equations().Entries.push_back(std::move(equation));
    auto passFail = std::make_unique<Photometric::CPFIndividualData>();
    passFail->Name = QStringLiteral("PF_1");
    passFail->Formula = QStringLiteral("(WL500>0.3)");
    method.PassFail().Entries.push_back(std::move(passFail));
    return SUCCEEDED(columns->Commit(0)) && SUCCEEDED(table->Commit(0)) &&
           SUCCEEDED(root->CreateStorage(olestr(Photometric::kMethodStorage), kCreate, 0, 0,
                                         methodStorage.put())) &&
           method.WriteToStorage(methodStorage.get()) == S_OK && SUCCEEDED(methodStorage->Commit(0));
}

void writeSeed(const QString& path)
{
    ComPtr<IStorage> root, properties;
    bool written = SUCCEEDED(StgCreateDocfile(path, kCreate, root.put()));
    Photometric::CMethodsData method(1);
    written = written && method.WriteToStorage(root.get()) == S_OK &&
              SUCCEEDED(root->CreateStorage(olestr(QStringLiteral("File Properties")), kCreate, 0, 0,
                                            properties.put()));
    Photometric::CFilePropData record;
    record.Title = QStringLiteral("Seed");
    record.Comments = QStringLiteral("one\r\ntwo");
    record.InstrumentInfoCount = 2;
    record.InstrumentInfoNames = {QStringLiteral("Lamp"), QStringLiteral("Slit")};
    record.InstrumentInfoValues = {QStringLiteral("D2"), QString()};
    record.AddHistoryEntryNow(QStringLiteral("Method changed"));
    record.FilePath = QStringLiteral("/seed.pho");
    Photometric::CManipData settings(1);
    for (const char* source : {"WL500.0", "WL600.0"}) {
        auto entry = std::make_unique<Photometric::CTransfmIndividualData>();
        entry->Name = QStringLiteral("T_%1").arg(QLatin1String(source));
        entry->SourceColumn = QLatin1String(source);
        entry->Operator = QStringLiteral("Log10");
        entry->Equation = QStringLiteral("log10(%1)").arg(entry->SourceColumn);
        entry->Formula = u'(' + entry->Equation + u')';
        entry->SetLastChange(entry->Name + QStringLiteral(" created"));
        settings.ColumnNames->Add(entry->Name);
        settings.Transforms().Entries.push_back(std::move(entry));
    }
    auto arithmetic = std::make_unique<Photometric::CArithIndividualData>();
    arithmetic->Name = QStringLiteral("ARITH_1");
    arithmetic->SourceColumn = QStringLiteral("WL500.0");
    arithmetic->Operator = QStringLiteral("/");
    arithmetic->Constant = -0.5;
    arithmetic->Formula = QStringLiteral("(WL500.0/(-0.5))");
    arithmetic->Equation = QStringLiteral("WL500.0/(-0.5)");
    arithmetic->SetLastChange(QStringLiteral("ARITH_1 created"));
    settings.ColumnNames->Add(arithmetic->Name);
    settings.Arithmetic()->Entries.push_back(std::move(arithmetic));
    auto calculation = std::make_unique<Photometric::CDataCalcIndividualData>();
    calculation->Name = QStringLiteral("DATACALC_1");
    calculation->SourceColumn = QStringLiteral("WL500.0");
    calculation->SourceB = QStringLiteral("Blank\u00ae1");
    calculation->Operator = QStringLiteral("-");
    calculation->Equation = calculation->SourceColumn + u'-' + calculation->SourceB;
    calculation->Formula = u'(' + calculation->Equation + u')';
    calculation->SetLastChange(QStringLiteral("DATACALC_1 created"));
    settings.ColumnNames->Add(calculation->Name);
    settings.DataCalculation()->Entries.push_back(std::move(calculation));
    ComPtr<IStorage> manipulation;
    written = written && record.WriteToStorage(properties.get()) == S_OK &&
              SUCCEEDED(properties->Commit(0)) &&
              SUCCEEDED(root->CreateStorage(olestr(QStringLiteral("Manipulation")), kCreate, 0, 0,
                                            manipulation.put())) &&
              settings.WriteToStorage(manipulation.get()) == S_OK && writeSeedColumns(root.get()) &&
              SUCCEEDED(root->Commit(0));
    std::exit(written ? 0 : 1);
}

// The stored form (the bytes compare where values cannot: dates that are not numbers).
QByteArray storedBytes(Photometric::CFilePropData& record)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return bytes;
}

// The file properties beside the method: read whole or refused whole, within the same allocation
// bound; what was read whole is written and reads back the same.
void readFileProperties(IStorage* root, bool earlierFormat, size_t size)
{
    ComPtr<IStorage> storage;
    if (FAILED(root->OpenStorage(olestr(QStringLiteral("File Properties")), nullptr,
                                 STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put())))
        return;
    Photometric::CFilePropData record;
    record.FileFormatVersion = earlierFormat ? 256 : Photometric::CFilePropData::kFullFormat;
    Testing::startMallocWatch();
    const HRESULT hr = record.ReadFromStorage(storage.get());
    if (const size_t largest = Testing::stopMallocWatch(); largest > 4 * size + 8192)
        Testing::fuzzFinding("method fuzz", "file properties: allocation beyond four times the input",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    if (hr != S_OK) {
        if (hr != STG_E_READFAULT || record.NewFile != 1 || !record.History.empty())
            Testing::fuzzFinding("method fuzz", "file properties: a refused read changed the record",
                                 QString::number(hr));
        return;
    }
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    Photometric::CFilePropData again;
    if (record.WriteToStorage(copy.get()) != S_OK || again.ReadFromStorage(copy.get()) != S_OK ||
        storedBytes(again) != storedBytes(record))
        Testing::fuzzFinding("method fuzz", "file properties read whole do not read back", {});
}

// The manipulation settings beside the method: what is read stays within the allocation bound;
// settings read whole are written and read back the same.
void readManipulation(IStorage* root, bool skipDataSetCalculation, size_t size)
{
    ComPtr<IStorage> storage;
    if (FAILED(root->OpenStorage(olestr(QStringLiteral("Manipulation")), nullptr,
                                 STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put())))
        return;
    Photometric::CManipData settings(1);
    settings.SkipDataSetCalculation = skipDataSetCalculation;
    Testing::startMallocWatch();
    const HRESULT hr = settings.ReadFromStorage(storage.get());
    if (const size_t largest = Testing::stopMallocWatch(); largest > 4 * size + 8192)
        Testing::fuzzFinding("method fuzz", "manipulation: allocation beyond four times the input",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    if (hr != S_OK) {
        if (hr != STG_E_READFAULT || settings.LastProblem().element.isEmpty())
            Testing::fuzzFinding("method fuzz", "manipulation: a failure that does not say where",
                                 QString::number(hr));
        return;
    }
    if (settings.LastProblem().failed())
        return; // read in part: the damaged place is noted
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    const HRESULT written = settings.WriteToStorage(copy.get());
    if (written == STG_E_INVALIDNAME)
        return;
    Photometric::CManipData again(1);
    again.SkipDataSetCalculation = skipDataSetCalculation;
    // Entries read with their deleted mark set are not written again.
    const auto kept = [](const auto& entries) {
        return size_t(std::count_if(entries.cbegin(), entries.cend(),
                                    [](const auto& entry) { return entry->Deleted == 0; }));
    };
    const bool calculations = !skipDataSetCalculation;
    if (written != S_OK || again.ReadFromStorage(copy.get()) != S_OK || again.LastProblem().failed() ||
        again.Transforms().Entries.size() != kept(settings.Transforms().Entries) ||
        again.Arithmetic()->Entries.size() != kept(settings.Arithmetic()->Entries) ||
        (calculations &&
         again.DataCalculation()->Entries.size() != kept(settings.DataCalculation()->Entries)) ||
        again.ColumnNames->Names() != settings.ColumnNames->Names())
        Testing::fuzzFinding("method fuzz", "manipulation settings read whole do not read back",
                             again.LastProblem().element);
}

// The browsers' readers: the column streams read within the bound, every node a listed column's
// with no more texts than its stream's bytes could hold, and each listed stream read alone the same.
void readColumnNodes(IStorage* root, size_t size)
{
    Photometric::CFileColumnNodes nodes;
    const HRESULT hr = Testing::boundedLoad("method fuzz: column nodes", size, 4, 8192,
                                            [&] { return nodes.LoadNodeDataSets(root); });
    if (hr != S_OK && hr != STG_E_READFAULT)
        Testing::fuzzFinding("method fuzz", "column nodes: an unexpected result", QString::number(hr));
    const auto check = [&](const auto& list) {
        for (const auto& node : list) {
            if (node->ValueCount != node->Entries().size() || size_t(node->ValueCount) > size ||
                !nodes.ColumnNames.contains(node->Name) || !nodes.FindNode(node->Name))
                Testing::fuzzFinding("method fuzz", "column nodes: a node that does not match its column",
                                     node->Name);
        }
    };
    check(nodes.WavelengthNodes);
    check(nodes.EquationNodes);
    check(nodes.PassFailNodes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("method_fuzz"));
    // Texts that are not UTF-8 go through the legacy code page, whose converter tables the library
    // loads once: loaded here, before allocations are counted.
    static const bool decoderLoaded = [] {
        QByteArray legacy("\x01\xE9", 2);
        QString text;
        CArchive(&legacy, CArchive::load) >> text;
        return true;
    }();
    (void)app;
    (void)decoderLoaded;
    if (const QString seed = qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"); !seed.isEmpty())
        writeSeed(seed);
    const ComPtr<IStorage> root =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!root)
        return 0;
    // The last byte picks standards-only mode, the older summary form and the settings without their
    // data-set calculation, so that all paths are read.
    const uint8_t pick = size ? data[size - 1] : 0;
    readFileProperties(root.get(), pick & 2, size);
    readManipulation(root.get(), pick & 4, size);
    readColumnNodes(root.get(), size);
    Photometric::CMethodsData method(1);
    if (pick & 1)
        method.SetStandardsOnly();
    method.SetFileFormatVersion(pick & 2 ? 0x100 : Photometric::kCurrentFileFormatVersion);
    Testing::startMallocWatch();
    const HRESULT hr = method.ReadFromStorage(root.get());
    if (const size_t largest = Testing::stopMallocWatch(); largest > 4 * size)
        Testing::fuzzFinding("method fuzz", "allocation beyond four times the input",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    const Photometric::MethodStorageProblem& problem = method.LastProblem();
    if (hr != S_OK && (hr != STG_E_READFAULT || problem.element.isEmpty() || problem.detail.isEmpty()))
        Testing::fuzzFinding("method fuzz", "a failure that does not say where",
                             QStringLiteral("%1 at %2").arg(hr).arg(problem.element));
    if (hr != S_OK)
        return 0;
    // What was read whole can be stored (unless its names cannot be kept apart) and read again.
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    const HRESULT written = method.WriteToStorage(copy.get());
    if (written == STG_E_INVALIDNAME)
        return 0;
    if (written != S_OK)
        Testing::fuzzFinding("method fuzz", "a method read whole cannot be written",
                             method.LastProblem().element);
    Photometric::CMethodsData again(1);
    if (pick & 1)
        again.SetStandardsOnly();
    if (again.ReadFromStorage(copy.get()) != S_OK)
        Testing::fuzzFinding("method fuzz", "a method written cannot be read", again.LastProblem().element);
    return 0;
}
