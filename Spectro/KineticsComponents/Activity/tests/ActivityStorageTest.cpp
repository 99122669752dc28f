// The activity table's stored forms: its data sets as bytes written here by hand, the column
// widths' settings storage, the registry values and the property stream, with stored values that
// the setters would refuse.
#include "ActivityTestSupport.h"

#include "Platform/Storage/StorageError.h"
#include "Testing/StorageHelpers.h"

#include <cstring>

namespace ActivityStorageTesting {

using namespace ActivityTestSupport;
using Platform::Com::Variant;
using Platform::Registry::Key;
using Testing::hexBytes;
using Testing::queryAs;

// Creates or replaces one stream with the given bytes. It is released on return, which matters
// because it is opened exclusively and the control opens it again. A failed ASSERT leaves this
// helper, not the calling test.
void writeStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    stream.put()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.constData(), ULONG(bytes.size()), &written), S_OK);
}

// Opens a substorage for reading or creates it for writing. On failure the pointer comes back
// null. Structured storage demands exclusive sharing for elements inside a storage.
ComPtr<IStorage> subStorage(IStorage* parent, const QString& name, bool create)
{
    ComPtr<IStorage> out;
    if (create)
        parent->CreateStorage(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              out.put());
    else
        parent->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, out.put());
    return out;
}

// The data-set class id, "Set1", two points, widths 50, the column string's twice, 70; (0 s, 0.1), (10 s,
// 0.3).
const QByteArray kSetRecord = hexBytes("421D75BD 3B2F D111 9DCE080009EC5D5D"
                                       "04 53657431 02000000 32000000 FFFFFFFF FFFFFFFF 46000000"
                                       "0000000000000000 9A9999999999B93F 0000000000002440 333333333333D33F");

class ActivityStorageTest : public ActivityTest {};

// Checks both directions against bytes written by hand, so that a matching mistake in Load and
// Save cannot hide. After the class id the record holds the name with a length byte, a 32-bit
// point count, four column widths and then time and absorbance pair by pair, all little-endian.
TEST_F(ActivityStorageTest, HandWrittenDataSetsLoadIntoAFreshControlAndSaveTheSameBytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    {
        // The inner scope releases "Data" before the control loads; while held exclusively it
        // could not be opened a second time.
        ComPtr<IStorage> data = subStorage(root.get(), "Data", true);
        writeStream(data.get(), "Data Contents", hexBytes("01000000"));
        writeStream(data.get(), "Dataset.00001", kSetRecord);
    }
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_EQ(table->Load(root.get()), S_OK);
    // Found although the stored name is "Set1": the lookup ignores case.
    const CActivityDataset* set = table->grid()->Dataset("set1");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Times(), (std::vector<double>{0, 10}));
    EXPECT_EQ(set->Absorbances(), (std::vector<double>{0.1, 0.3}));
    CActivityGrid* grid = table->grid();
    // Stored widths of -1 mean none, so columns 2 and 3 take 90 and 75 from the column string
    // while 50 and 70 come from the record.
    EXPECT_EQ((std::vector<int>{grid->GetColWidth(1), grid->GetColWidth(2), grid->GetColWidth(3),
                                grid->GetColWidth(4)}),
              (std::vector<int>{50, 90, 75, 70}));
    EXPECT_EQ(grid->GetTextRowCol(CActivityGrid::RowOfTime(5), 1), "0.2000");

    ComPtr<IStorage> saved = Testing::memoryStorage();
    ASSERT_EQ(table->Save(saved.get(), TRUE), S_OK);
    ComPtr<IStorage> data = subStorage(saved.get(), "Data", false);
    ASSERT_TRUE(data);
    EXPECT_EQ(Testing::streamBytes(data.get(), "Data Contents"), hexBytes("01000000"));
    // The two -1 widths must be written back as -1; storing the 90 and 75 in use would change the
    // record.
    EXPECT_EQ(Testing::streamBytes(data.get(), "Dataset.00001"), kSetRecord);
}

TEST_F(ActivityStorageTest, DamagedDataStopsWithItsError)
{
    // The count sits at offset 21: 16 bytes of class id, the length byte and four letters of name.
    // Writing through data() detaches the copy, so kSetRecord stays as it was.
    QByteArray huge = kSetRecord;
    std::memcpy(huge.data() + 16 + 5, "\xFF\xFF\xFF\x7F", 4); // 2^31 - 1 points in 32 bytes
    QByteArray negative = kSetRecord;
    std::memcpy(negative.data() + 16 + 5, "\xFE\xFF\xFF\xFF", 4);
    // The first case announces two sets but stores one: the load fails, yet the set read before
    // the gap stays. In the last case the cut takes three bytes of the second absorbance.
    const struct {
        const char* what;
        QByteArray contents;
        QByteArray record;
        HRESULT hr;
        std::size_t loaded;
    } cases[] = {
        {"a missing stream", hexBytes("02000000"), kSetRecord, STG_E_FILENOTFOUND, 1},
        {"a count beyond the bytes", hexBytes("01000000"), huge, E_FAIL, 0},
        {"a negative count", hexBytes("01000000"), negative, E_FAIL, 0},
        {"a record cut short", hexBytes("01000000"), kSetRecord.left(kSetRecord.size() - 3), E_FAIL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IStorage> root = Testing::memoryStorage();
        {
            ComPtr<IStorage> data = subStorage(root.get(), "Data", true);
            writeStream(data.get(), "Data Contents", c.contents);
            writeStream(data.get(), "Dataset.00001", c.record);
        }
        auto host = newTable();
        EXPECT_EQ(host->control->Load(root.get()), c.hr);
        EXPECT_EQ(host->control->grid()->Datasets().size(), c.loaded);
    }
    auto host = newTable();
    EXPECT_EQ(host->control->Load(Testing::memoryStorage().get()), STG_E_FILENOTFOUND) << "no \"Data\"";
    EXPECT_EQ(host->control->Load(nullptr), E_FAIL);
}

// Widths are stored by position in the caller's names array: DataStream0 belongs to the first
// name, and the streams hold widths without names. Loading therefore has to pass the names in the
// order used for saving; upper and lower case do not matter.
TEST_F(ActivityStorageTest, ColumnWidthSettingsByTheNamesArray)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    ASSERT_TRUE(addCourse(table, "B", kWorkedTimes, kWorkedAbs));
    CActivityGrid* grid = table->grid();
    // Column 0 gets 30, A's columns 1 to 4 get 31 to 34 and B's columns 5 to 8 get 35 to 38, so a
    // width found in a stream tells its column.
    for (ROWCOL c = 0; c <= 8; ++c)
        grid->OnTrackColWidthEnd(c, 30 + int(c));

    ComPtr<IUnknown> bytes;
    ASSERT_TRUE(table->SaveSettings(bytes.put(), {"b", "Nope", "A"}));
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(queryAs<ILockBytes>(bytes.get()).get(), nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.put()),
              S_OK);
    ComPtr<IStorage> settings = subStorage(root.get(), "ColumnStrage", false);
    ASSERT_TRUE(settings);
    EXPECT_EQ(Testing::streamBytes(settings.get(), "TimeColumn"), hexBytes("1E000000"));
    // "b" comes first in the names, so its widths 35 to 38, hexadecimal 23 to 26, are here
    // although B is the second set in the grid.
    EXPECT_EQ(Testing::streamBytes(settings.get(), "DataStream0"),
              hexBytes("23000000 24000000 25000000 26000000"));
    ComPtr<IStream> empty;
    ASSERT_EQ(settings->OpenStream(olestr("DataStream1"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   empty.put()),
              S_OK)
        << "an unknown name keeps its place with an empty stream";
    EXPECT_EQ(Testing::streamBytes(settings.get(), "DataStream1"), QByteArray());
    EXPECT_EQ(Testing::streamBytes(settings.get(), "DataStream2"),
              hexBytes("1F000000 20000000 21000000 22000000"));
    // The reading handles are let go before LoadSettings opens the same bytes.
    settings = nullptr;
    root = nullptr;

    // Other widths, then the settings back: every width as saved, the time column's in the column string.
    for (ROWCOL c = 0; c <= 8; ++c)
        grid->OnTrackColWidthEnd(c, 99);
    ASSERT_TRUE(table->LoadSettings(bytes.get(), {"B", "Nope", "A"}));
    for (ROWCOL c = 0; c <= 8; ++c)
        EXPECT_EQ(grid->GetColWidth(c), 30 + int(c)) << "column " << c;
    EXPECT_TRUE(grid->GetColumnString().startsWith("|,0x1,30,")) << grid->GetColumnString().toStdString();
    EXPECT_EQ(table->grid()->Dataset("A")->SavedWidth(0), 31);

    // A valid but empty compound file: the refusal comes from the missing substorage, not from
    // unreadable bytes.
    ComPtr<ILockBytes> none;
    ComPtr<IStorage> blank;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, none.put()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(none.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           blank.put()),
              S_OK);
    blank->Commit(0);
    EXPECT_FALSE(table->LoadSettings(none.get(), {"A"})) << "no \"ColumnStrage\"";
}

// Reads a double stored as eight raw bytes. The size goes in as the room available and comes back
// as the bytes stored, so a value of another length is noticed.
double binary(const Key& key, const char* name)
{
    Platform::Registry::ValueType type{};
    double value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(key.queryValue(QString::fromLatin1(name), &type, &value, &size), ERROR_SUCCESS) << name;
    EXPECT_EQ(type, Platform::Registry::ValueType::Binary);
    EXPECT_EQ(size, DWORD(8));
    return value;
}

// Writes straight to the key, past the control's setters, which is how values they would refuse
// get in.
void setBinary(const Key& key, const char* name, double value)
{
    ASSERT_EQ(key.setValue(QString::fromLatin1(name), Platform::Registry::ValueType::Binary, &value, 8),
              ERROR_SUCCESS);
}

TEST_F(ActivityStorageTest, RegistryValuesAndStoredValuesTheSettersRefuse)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    table->SetTimeData(5, 50, 2.5);
    table->SetFactor(3);
    table->SetColumns(0x1B);
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Orvexa\\ActivityTest"), key),
              ERROR_SUCCESS);
    EXPECT_TRUE(table->SaveToRegistry(key));
    EXPECT_EQ(key.dwordValue("Columns"), 0x1Bu);
    EXPECT_EQ(binary(key, "Start"), 5);
    EXPECT_EQ(binary(key, "End"), 50);
    EXPECT_EQ(binary(key, "Pitch"), 2.5);
    EXPECT_EQ(binary(key, "Factor"), 3);
    Key readOnly;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Orvexa\\ActivityTest"), readOnly),
              ERROR_SUCCESS);
    EXPECT_FALSE(table->SaveToRegistry(readOnly));

    // Start and end are judged as a pair: in the third row -3 sends the good 40 back to 60 as
    // well. Pitch and factor fall back to 1 on their own. In the second row 70 lies after 60.
    const struct {
        double start, end, pitch, factor;
        double wantStart, wantEnd, wantPitch, wantFactor;
    } registry[] = {
        {10, 40, 2, 4, 10, 40, 2, 4},
        {70, 60, -1, 0, 0, 60, 1, 1},
        {-3, 40, 0, -2, 0, 60, 1, 1},
    };
    for (const auto& r : registry) {
        setBinary(key, "Start", r.start);
        setBinary(key, "End", r.end);
        setBinary(key, "Pitch", r.pitch);
        setBinary(key, "Factor", r.factor);
        auto fresh = newTable();
        EXPECT_TRUE(fresh->control->LoadFromRegistry(key));
        EXPECT_EQ(fresh->control->GetStartTime(), r.wantStart) << r.start;
        EXPECT_EQ(fresh->control->GetEndTime(), r.wantEnd) << r.end;
        EXPECT_EQ(fresh->control->GetDisplayPitch(), r.wantPitch) << r.pitch;
        EXPECT_EQ(fresh->control->GetFactor(), r.wantFactor) << r.factor;
        EXPECT_EQ(fresh->control->GetColumns(), 0x1B);
    }

    // The property stream: the same check on loading.
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(queryAs<IPersistStorage>(host->ref.get())->Save(storage.get(), TRUE), S_OK);
    // Bad times leave a good pitch alone and the reverse: 70 and 60 give 0 and 60 but keep 2,
    // while a pitch of -1 becomes 1 beside 5 and 50.
    const struct {
        double start, end, pitch;
        double wantStart, wantEnd, wantPitch;
    } stored[] = {
        {5, 50, -1, 5, 50, 1},
        {70, 60, 2, 0, 60, 2},
        {5, 50, 2.5, 5, 50, 2.5},
    };
    // Reads the saved properties, copies them into a writing exchange with three values swapped
    // and writes that over the same storage. Later rounds start from the previous round's values,
    // which does not matter as the same three are replaced again.
    for (const auto& s : stored) {
        TevOcx::CPropExchange read(true);
        ASSERT_EQ(read.readFrom(storage.get()), S_OK);
        TevOcx::CPropExchange changed(false);
        for (const auto& [name, value] : read.properties()) {
            Variant v = name == "StartTime"      ? Variant::fromDouble(s.start)
                        : name == "EndTime"      ? Variant::fromDouble(s.end)
                        : name == "DisplayPitch" ? Variant::fromDouble(s.pitch)
                                                 : value;
            changed.ExchangeProp(name, v.vt, v, nullptr);
        }
        ASSERT_EQ(changed.writeTo(storage.get()), S_OK);
        TableHost fresh;
        ASSERT_EQ(queryAs<IPersistStorage>(fresh.ref.get())->Load(storage.get()), S_OK);
        EXPECT_EQ(fresh->GetStartTime(), s.wantStart);
        EXPECT_EQ(fresh->GetEndTime(), s.wantEnd);
        EXPECT_EQ(fresh->GetDisplayPitch(), s.wantPitch);
        EXPECT_EQ(fresh->GetFactor(), 3);
        EXPECT_EQ(fresh->GetColumns(), 0x1B);
    }
}

} // namespace ActivityStorageTesting
