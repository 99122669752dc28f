// Fuzz entry point of the activity table's readers. A compound file is read as the control's
// storage: the data sets of "Data", then the column widths of "ColumnStrage" for three names. Any
// other input is one data set's record. What loads is saved and loads again to the same points;
// no single allocation outgrows what the input's bytes can describe.
#include "Spectro/KineticsComponents/Activity/ActivityGrid.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <cstring>

using namespace Activity;

namespace {

const char* const kEntry = "activity storage fuzz";

// Gives the reference back with Release instead of delete, so the object's own count decides when
// it is destroyed.
struct Released {
    void operator()(CActivityDataset* set) const { set->Release(); }
};
using SetPtr = std::unique_ptr<CActivityDataset, Released>;

// Compares bytes, not numbers: a NaN equals itself here and 0 differs from -0, which == would
// judge the other way. Empty vectors skip memcmp, as their data() may be null.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Saves the set to a memory stream, loads that into a second set and compares name and points.
// Column widths are not compared. The const_cast is there because Save is not a const method.
void recordRoundTrip(const CActivityDataset& set)
{
    ComPtr<IStream> copy;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, copy.put())) ||
        FAILED(const_cast<CActivityDataset&>(set).Save(copy.get(), TRUE)))
        Testing::fuzzFinding(kEntry, "a loaded data set cannot be saved", set.RowName());
    LARGE_INTEGER zero{};
    // Save leaves the stream position behind what it wrote, so without the rewind Load would start
    // at the end.
    copy->Seek(zero, STREAM_SEEK_SET, nullptr);
    SetPtr again(new CActivityDataset);
    if (FAILED(again->Load(copy.get())))
        Testing::fuzzFinding(kEntry, "a saved data set does not load", set.RowName());
    if (again->RowName() != set.RowName() || !sameBits(again->Times(), set.Times()) ||
        !sameBits(again->Absorbances(), set.Absorbances()))
        Testing::fuzzFinding(kEntry, "a data set changed on its way back", set.RowName());
}

// Writes a starting input for both branches of the entry point: a compound file at the given path
// and, beside it, record.seed with a single data set's bytes.
void writeSeeds(const QString& path)
{
    const double t[] = {0, 10, 20, 30}, a[] = {0.1, 0.2, 0.4, 0.45};
    CActivityGrid grid(nullptr, nullptr);
    grid.Initialize();
    grid.Add(QStringLiteral("Course A"), t, a, 4);
    grid.Add(QStringLiteral("file.kin?Set|B"), t, a, 2);
    grid.OnTrackColWidthEnd(2, 44);
    Testing::writeStorageSeeds(kEntry, path, [&](IStorage* storage) {
        const HRESULT hr = grid.SaveData(storage);
        // "x" names no data set in the grid, so the seed also holds settings saved for an unknown
        // name.
        return FAILED(hr) ? hr
                          : grid.SaveSettings(storage, {QStringLiteral("Course A"), QStringLiteral("x")});
    });
    ComPtr<IStorage> storage = Testing::fuzzCompoundFile(Testing::fileBytes(path));
    ComPtr<IStorage> data;
    if (!storage || FAILED(storage->OpenStorage(olestr(QStringLiteral("Data")), nullptr,
                                                STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, data.put())))
        Testing::fuzzFinding(kEntry, "the seed cannot be read", path);
    // The record alone, without the class id in front of it.
    QFile record(QFileInfo(path).dir().filePath(QStringLiteral("record.seed")));
    // A class id takes 16 bytes; mid(16) drops it because the entry point hands the record
    // straight to Load. An empty record counts as a failure as well.
    if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        record.write(Testing::streamBytes(data.get(), QStringLiteral("Dataset.00001")).mid(16)) <= 0)
        Testing::fuzzFinding(kEntry, "the record seed cannot be written", record.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("activity_storage_fuzz");
    Testing::quietQtMessages();
    // The fuzzer calls this function many times in one process; the static cookie keeps the grid
    // class registered once.
    static DWORD cookie = 0;
    if (!cookie)
        TevGrid::RegisterGridClass<CActivityDataset>(CLSID_ActivityDataset, &cookie);
    Testing::writeSeedOnRequest(writeSeeds);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (ComPtr<IStorage> storage = Testing::fuzzCompoundFile(bytes)) {
        CActivityGrid grid(nullptr, nullptr);
        grid.Initialize();
        // The results are not looked at: a load can fail after some sets are already in the grid,
        // and the checks below must hold for those as well.
        Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] { return grid.LoadData(storage.get()); });
        Testing::boundedLoad(kEntry, size, 4, 1 << 20, [&] {
            return grid.LoadSettings(storage.get(), {QStringLiteral("Course A"), QStringLiteral("x"),
                                                     QStringLiteral("file.kin?Set|B")});
        });
        if (grid.GetColCount() != 4 * grid.Datasets().size())
            Testing::fuzzFinding(kEntry, "the columns do not match the data sets",
                                 QString::number(grid.GetColCount()));
        for (const CActivityDataset* set : grid.Datasets())
            recordRoundTrip(*set);
        return 0;
    }
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(&bytes, TRUE, stream.put())))
        return 0;
    SetPtr set(new CActivityDataset);
    const HRESULT hr =
        Testing::boundedLoad(kEntry, size, 4, 1 << 16, [&] { return set->Load(stream.get()); });
    if (SUCCEEDED(hr))
        recordRoundTrip(*set);
    return 0;
}
