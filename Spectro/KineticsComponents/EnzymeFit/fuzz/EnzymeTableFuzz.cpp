// Fuzz entry point of the enzyme tables' storage: the bytes are opened as a table's sub-storage
// ("Contents" with the data-set count and transform, then "数据集.00001", ... with the data sets,
// their activity rows and, for the inhibitor and Hill data sets, the common substrate and the
// seeded Michaelis-Menten results) and loaded by each of the three tables. A load either fails or
// loads at most one data set per sub-storage present; what loaded saves and loads again to the
// same data sets, rows, stored fields and transform. No single allocation outgrows what the
// bytes can describe, whatever count "Contents" claims.
// The seeds: ORVEXA_FUZZ_WRITE_SEED=<file> enzymetable_fuzz_replay <any folder> 0 writes a
// Michaelis-Menten table of two data sets there, and a Hill and an inhibitor table beside it.
#include "EnzymeFuzzSupport.h"

#include "Spectro/KineticsComponents/EnzymeFit/HillTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/InhTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmTable.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFileInfo>

using namespace EnzymeFit;
using EnzymeFuzz::describe;
using EnzymeFuzz::subStorages;

namespace {

const char* const kEntry = "enzyme table fuzz";

void registerClasses()
{
    static const bool registered = [] {
        DWORD cookie = 0;
        return SUCCEEDED(TevGrid::RegisterGridClass<CMmData>(CLSID_MmData, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CMmGds>(CLSID_MmGds, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CHillGds>(CLSID_HillGds, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CInhGds>(CLSID_InhGds, &cookie));
    }();
    if (!registered)
        Testing::fuzzFinding(kEntry, "the row and data-set classes cannot be registered", QString());
}

void writeSeed(const QString& path)
{
    CMmTable table(nullptr, nullptr, nullptr);
    const double s[] = {0.5, 1, 2, 4, 8}, v[] = {2.1, 3.2, 5.1, 6.5, 8.1};
    table.CreateData(QStringLiteral("A"));
    for (int i = 0; i < 5; ++i)
        table.AddActivityData(QStringLiteral("A"),
                              ActivityValues{QStringLiteral("r%1").arg(i + 1), s[i], 0, v[i], 1});
    table.CreateData(QStringLiteral("file?stor|B"));
    table.AddActivityData(QStringLiteral("file?stor|B"),
                          ActivityValues{QStringLiteral("only"), 3, 0.5, 0, 7});
    table.SetMethod(2);
    Testing::writeStorageSeeds(kEntry, path, [&](IStorage* storage) { return table.SaveContents(storage); });

    // The seeded kinds: set A's results, one transform left without.
    MmResultArrays seeded;
    table.GetDatasetOutputs(0, QStringLiteral("A"), seeded);
    seeded.valid[3] = FALSE;
    const QDir folder = QFileInfo(path).dir();
    CHillTable hill(nullptr, nullptr, nullptr);
    hill.CreateData(QStringLiteral("H"), seeded);
    for (int i = 0; i < 5; ++i)
        hill.AddActivityData(QStringLiteral("H"),
                             ActivityValues{QStringLiteral("h%1").arg(i), s[i], 0, v[i] + 1, 1});
    Testing::writeStorageSeeds(kEntry, folder.filePath(QStringLiteral("hill.seed")),
                               [&](IStorage* storage) { return hill.SaveContents(storage); });
    CInhTable inhibitor(nullptr, nullptr, nullptr);
    inhibitor.CreateData(QStringLiteral("I"), seeded);
    inhibitor.SetCommonConcentration(QStringLiteral("I"), 2);
    for (int i = 0; i < 4; ++i)
        inhibitor.AddActivityData(QStringLiteral("I"),
                                  ActivityValues{QStringLiteral("i%1").arg(i), 0, double(i), 5.0 - i, 1});
    Testing::writeStorageSeeds(kEntry, folder.filePath(QStringLiteral("inhibitor.seed")),
                               [&](IStorage* storage) { return inhibitor.SaveContents(storage); });
}

// Loads bytes into a new table of type Table and checks what loaded.
template <class Table> void loadAs(IStorage* storage, size_t size)
{
    Table table(nullptr, nullptr, nullptr);
    const HRESULT hr =
        Testing::boundedLoad(kEntry, size, 4, 1 << 16, [&] { return table.LoadContents(storage); });
    if (table.GetDatasetCount() > subStorages(storage))
        Testing::fuzzFinding(kEntry, "more data sets than sub-storages",
                             QString::number(table.GetDatasetCount()));
    if (FAILED(hr))
        return;
    // Every result line is a line of text, whatever the stored values were.
    for (int i = 0; i < table.GetDatasetCount(); ++i) {
        CGdsBase* set = table.GetDatasetByKey(table.GetKeyAt(i));
        for (int t = 0; t < 4; ++t) {
            const QString shown = set->GetResultText(t) + set->GetPlotCaption(t);
            if (shown.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                shown.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
                Testing::fuzzFinding(kEntry, "a value that is not finite shows", shown);
        }
    }

    ComPtr<IStorage> copy = [] {
        ComPtr<ILockBytes> lock;
        ComPtr<IStorage> out;
        if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put())))
            StgCreateDocfileOnILockBytes(lock.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                         out.put());
        return out;
    }();
    if (!copy || FAILED(table.SaveContents(copy.get())))
        Testing::fuzzFinding(kEntry, "a loaded table cannot be saved", QString());
    Table again(nullptr, nullptr, nullptr);
    if (FAILED(again.LoadContents(copy.get())))
        Testing::fuzzFinding(kEntry, "a saved table does not load", QString());
    if (describe(again) != describe(table))
        Testing::fuzzFinding(kEntry, "a table changed on its way back", describe(table).join(u'\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("enzymetable_fuzz");
    Testing::quietQtMessages();
    registerClasses();
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStorage> storage = Testing::fuzzCompoundFile(bytes);
    if (!storage)
        return 0;
    loadAs<CMmTable>(storage.get(), size);
    loadAs<CInhTable>(storage.get(), size);
    loadAs<CHillTable>(storage.get(), size);
    return 0;
}
