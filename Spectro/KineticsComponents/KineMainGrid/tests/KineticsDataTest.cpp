/*
 * Tests a single kinetics row without a grid: the line fitted over its region, edits and their
 * history texts, scans, and storage. Most tests fill a row through addedRow, change it with
 * SetRegion or OnChangedField, and read the results, the mask of changed fields and the calls
 * noted by the Owner. A scan instead goes through FillForScan, BeginScan, AppendPoints and EndScan
 * in that order. A row loaded from storage has no course and keeps the results it was stored with.
 */
#include "KineMainGridTestSupport.h"

#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace KineticsDataTesting {

using namespace KineMainGridTestSupport;
using TevGrid::CGXStyle;

// Holds the reference of a new row.
struct RowRef {
    // Takes over the reference the caller holds and adds none, so a fresh row ends with this
    // object.
    explicit RowRef(CKineticsData* r) : row(r) {}
    ~RowRef()
    {
        if (row)
            row->Release();
    }
    CKineticsData* operator->() const { return row; }
    CKineticsData* row;
};

class KineticsDataTest : public Testing::TempEnvTest {
protected:
    // Declared in the fixture, so it outlives the rows, which are locals of the test bodies and
    // call back into it.
    Owner owner;
};

TEST_F(KineticsDataTest, StraightCourseOverTheSnappedRegion)
{
    const auto t = tenSeconds();
    const auto a = straightCourse(t);
    // 2.4 and 6.6 lie between samples and move to 2 and 7. A slope of 0.01 per second is 0.01 · 60
    // · 1000 = 600 mAbs/min, and with factor 2 and correction 0.5 the activity is 0.6.
    RowRef row(addedRow(rowValues("K1", t, a, 2.4, 6.6), &owner));
    EXPECT_EQ(row->RegionStart(), 2);
    EXPECT_EQ(row->RegionEnd(), 7);
    EXPECT_NEAR(row->Slope(), 0.01, 1e-15);
    EXPECT_NEAR(row->MAbsPerMin(), 600, 1e-10);
    EXPECT_EQ(row->InitialValue(), a[2]);
    EXPECT_NEAR(row->Intercept(), 0.1, 1e-15);
    EXPECT_LT(row->SD(), 1e-9);
    EXPECT_NEAR(row->Activity(), 0.6, 1e-13);
    ASSERT_FALSE(owner.calculated.empty());
    EXPECT_EQ(owner.calculated.back().name, "K1");
    EXPECT_TRUE(owner.calculated.back().valid);
    EXPECT_NEAR(owner.calculated.back().activity, 0.6, 1e-13);

    struct Refused {
        double a, b;
    } refused[] = {{6.6, 2.4}, {2, 20}, {-5, 3}};
    // Reversed ends, an end after the last sample and a start before the first are refused as a
    // whole: the mask stays 0 and the old region stands. Typed times are treated more gently,
    // being swapped or snapped.
    for (const Refused& r : refused) {
        UINT mask = 0;
        EXPECT_FALSE(row->SetRegion(r.a, r.b, mask)) << r.a << ", " << r.b;
        EXPECT_EQ(mask, 0u);
        EXPECT_EQ(row->RegionStart(), 2);
        EXPECT_EQ(row->RegionEnd(), 7);
    }
}

TEST_F(KineticsDataTest, RegionsOfTooFewPointsAndUnusableTimes)
{
    const auto t = tenSeconds();
    // Two points and one point both give zeros and an invalid activity, but two points still count
    // as results. That difference decides whether cells show 0 or the placeholder.
    struct Case {
        const char* what;
        std::vector<double> times;
        double start, end;
        bool results; // cells show numbers
    } cases[] = {
        {"two points", t, 2, 3, true},
        {"one point", t, 4, 4, false},
        {"repeated times", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 8, false},
        {"decreasing times", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0, 9, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of 1 below shows that filling and adding a row
        // reports its activity exactly once.
        owner.calculated.clear();
        RowRef row(addedRow(rowValues("K", c.times, kHandCourse, c.start, c.end), &owner));
        EXPECT_EQ(row->HasResults(), c.results) << c.what;
        EXPECT_EQ(row->Slope(), 0) << c.what;
        EXPECT_EQ(row->SD(), 0) << c.what;
        EXPECT_EQ(row->MAbsPerMin(), 0) << c.what;
        EXPECT_EQ(row->Activity(), 0) << c.what;
        ASSERT_EQ(owner.calculated.size(), 1u) << c.what;
        EXPECT_FALSE(owner.calculated[0].valid) << c.what;
    }
    // A pause in the times: the region's ends stay sample times.
    const std::vector<double> paused = {0, 1, 2, 30, 31};
    // 20 falls into the gap, and the sample nearest to it is 30, yet the end expected is 31.
    // Snapping is therefore not a plain search for the nearest sample, and replacing it with one
    // would fail here.
    RowRef row(addedRow(rowValues("P", paused, kHandCourse, 0, 20), &owner));
    EXPECT_EQ(row->RegionEnd(), 31);
}

TEST_F(KineticsDataTest, CourseIsCopiedAndScanChunksCopiedUntilTheScanEnds)
{
    const auto t = tenSeconds();
    auto heapTimes = std::make_unique<std::vector<double>>(t);
    auto heapValues = std::make_unique<std::vector<double>>(kHandCourse);
    RowRef whole(addedRow(rowValues("W", *heapTimes, *heapValues, 2, 7), &owner));
    // Freeing the caller's arrays before the recalculation proves that Fill copied them.
    heapTimes.reset();
    heapValues.reset();
    whole->TimeUnitChanged(); // recalculates from its own copy
    EXPECT_NEAR(whole->Activity(), 0.6102857142857, 1e-12);

    // Ten points arrive one by one, as 7 and then 3, and in a single step, since 1000 is cut to
    // the course's length.
    for (long chunk : {1L, 7L, 1000L}) {
        auto times = std::make_unique<std::vector<double>>(t);
        auto values = std::make_unique<std::vector<double>>(kHandCourse);
        RowRef scan(new CKineticsData("S", &owner));
        // The row is given the arrays here; AppendPoints later passes only a count. They must
        // therefore stay in place until EndScan and are freed right after it.
        scan->FillForScan(rowValues("S", *times, *values, 2, 7));
        EXPECT_TRUE(scan->Graph());
        EXPECT_TRUE(scan->RegionShown());
        UINT mask = 0;
        EXPECT_FALSE(scan->AppendPoints(1, mask)) << "not scanning yet";
        ASSERT_TRUE(scan->BeginScan());
        EXPECT_FALSE(scan->BeginScan());
        for (long have = 0; have < long(t.size());) {
            // The argument is the total number of points so far, not the number added, so for
            // chunks of 7 the calls are 7 and 10.
            have = std::min<long>(long(t.size()), have + chunk);
            ASSERT_TRUE(scan->AppendPoints(have, mask));
        }
        EXPECT_EQ(mask, kResultFields);
        // The total may not shrink: 3 after 10 is refused, and the scan can still be ended
        // normally.
        EXPECT_FALSE(scan->AppendPoints(3, mask)) << "fewer points than announced";
        ASSERT_TRUE(scan->EndScan());
        EXPECT_FALSE(scan->EndScan());
        times.reset();
        values.reset();
        scan->TimeUnitChanged();
        // Compared exactly, without a tolerance: the size of the chunks must not change even the
        // last bit of the results.
        EXPECT_EQ(scan->Slope(), whole->Slope()) << chunk;
        EXPECT_EQ(scan->SD(), whole->SD()) << chunk;
        EXPECT_EQ(scan->Intercept(), whole->Intercept()) << chunk;
        EXPECT_EQ(scan->Activity(), whole->Activity()) << chunk;
    }

    // A region given between sample times is snapped when the scan ends.
    RowRef snapped(new CKineticsData("N", &owner));
    snapped->FillForScan(rowValues("N", t, kHandCourse, 2.4, 6.6));
    snapped->BeginScan();
    UINT mask = 0;
    snapped->AppendPoints(10, mask);
    // While the scan runs the region keeps the times as given, since the samples to snap to may
    // not have arrived yet.
    EXPECT_EQ(snapped->RegionStart(), 2.4);
    snapped->EndScan();
    EXPECT_EQ(snapped->RegionStart(), 2);
    EXPECT_EQ(snapped->RegionEnd(), 7);
    EXPECT_EQ(snapped->Activity(), whole->Activity());
}

TEST_F(KineticsDataTest, HistoryTextsOfEdits)
{
    const auto t = tenSeconds();
    RowRef row(addedRow(rowValues("K", t, kHandCourse, 2, 7), &owner));
    owner.timeUnit = TimeUnitSeconds;
    UINT mask = 0;
    ASSERT_TRUE(row->SetRegion(3, 8, mask));
    EXPECT_EQ(row->HistoryText(),
              QString::fromUtf8("ﾒｲﾝ ﾃｰﾌﾞﾙ - 範囲の変更  開始時間: 2.000(秒) から 3.000(秒) , "
                                "終了時間 7.000(秒) から 8.000(秒)"));
    // 3.2 and 8.1 snap back to 3 and 8. The call succeeds all the same, but the text of the
    // previous change is cleared.
    ASSERT_TRUE(row->SetRegion(3.2, 8.1, mask));
    EXPECT_EQ(row->HistoryText(), QString()) << "the same sample times: no history";

    // The edits run in order on one row, so each "before" value is what earlier edits left. Units
    // 1, 2 and 3 are seconds, minutes and hours: 0.1 minutes moves the start from 3 s to 6 s, and
    // the end of 8 s is written as 0.133. The comment "100%s" checks that typed text is not taken
    // as a format.
    struct Edit {
        UINT field;
        const char* typed;
        short timeUnit;
        const char* history;
    } edits[] = {
        {FieldSampleID, "S-1", 1, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｻﾝﾌﾟﾙ ID を \"\"から\"S-1\"へ変更"},
        {FieldFactor, "3", 1, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 係数を 2.000 から 3.000 へ変更"},
        {FieldCorrection, "0.25", 1, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 補正係数を 0.500 から 0.250 へ変更"},
        {FieldComment, "100%s", 1, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｺﾒﾝﾄを \"\" から \"100%s\" へ変更"},
        {FieldStart, "0.05", 2, ""}, // 3 s: the start already
        {FieldStart, "0.1", 2,
         "ﾒｲﾝ ﾃｰﾌﾞﾙ - 範囲の変更  開始時間: 0.050(分) から 0.100(分) , "
         "終了時間 0.133(分) から 0.133(分)"},
        {FieldEnd, "5", 3, ""}, // 5 hours: past the end, snapped to the last time
    };
    for (const Edit& e : edits) {
        owner.timeUnit = e.timeUnit;
        mask = 0;
        row->OnChangedField(e.field, CGXStyle().SetValue(QString::fromUtf8(e.typed)), mask);
        // The text of the end edit is not compared whole; its start part is checked after the
        // loop, where 6 s is 0.00167 hours and shows as 0.002.
        if (e.field != FieldEnd) {
            EXPECT_EQ(row->HistoryText(), QString::fromUtf8(e.history)) << e.typed;
        }
    }
    // 5 hours are 18000 s, far beyond the course, so the end lands on the last sample.
    EXPECT_EQ(row->RegionEnd(), 9);
    EXPECT_TRUE(row->HistoryText().contains(QString::fromUtf8("開始時間: 0.002(時間) から 0.002(時間)")))
        << row->HistoryText().toStdString();
}

TEST_F(KineticsDataTest, TypedTimesSnapAndSwapAndDigitsAreClamped)
{
    const auto t = tenSeconds();
    RowRef row(addedRow(rowValues("K", t, kHandCourse, 2, 7), &owner));
    owner.timeUnit = TimeUnitOriginal; // the row's own unit: seconds
    // Each edit starts from the region the one before it left: 2–7, then 7–8, then 1–7 twice. The
    // initial value is the one at the region's start, so its field is in the mask only when the
    // start moves. An edit that snaps to the same sample still marks its own cell, so that the
    // typed 7.3 is replaced by 7.
    struct Edit {
        UINT field;
        const char* typed;
        double start, end;
        UINT mask;
    } edits[] = {
        {FieldStart, "8.2", 7, 8,
         FieldStart | FieldEnd | FieldInitial | kResultFields},                      // after the end: swapped
        {FieldEnd, "1", 1, 7, FieldStart | FieldEnd | FieldInitial | kResultFields}, // before the start
        {FieldEnd, "7.3", 1, 7, FieldEnd}, // same sample: cell redrawn
        {FieldStart, "2.6", 3, 7, FieldStart | FieldInitial | kResultFields},
    };
    for (const Edit& e : edits) {
        UINT mask = 0;
        row->OnChangedField(e.field, CGXStyle().SetValue(e.typed), mask);
        EXPECT_EQ(row->RegionStart(), e.start) << e.typed;
        EXPECT_EQ(row->RegionEnd(), e.end) << e.typed;
        EXPECT_EQ(mask, e.mask) << e.typed;
    }

    owner.factorDecimals = 40;
    UINT mask = 0;
    row->OnChangedField(FieldFactor, CGXStyle().SetValue("1.5"), mask);
    EXPECT_TRUE(row->HistoryText().contains("2.000000000000000 から 1.500000000000000"))
        << "at most 15 digits";
    // Negative digits count as none: 1.5 and 2.4 both round to 2, so the text shows the same
    // number twice although the factor changed.
    owner.factorDecimals = -4;
    row->OnChangedField(FieldFactor, CGXStyle().SetValue("2.4"), mask);
    EXPECT_TRUE(row->HistoryText().contains("2 から 2 ")) << row->HistoryText().toStdString();
}

// The bytes a row writes after the grid layer's part.
QByteArray recordOf(CKineticsData* row)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->CreateStream(olestr(QStringLiteral("Row")),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put()),
              S_OK);
    EXPECT_EQ(row->Save(stream.get(), TRUE), S_OK);
    // The stream was opened for exclusive use, so it has to be released before its bytes can be
    // read from the storage.
    stream.reset();
    return Testing::streamBytes(storage.get(), QStringLiteral("Row")).mid(4); // the row tag
}

void appendDouble(QByteArray& b, double v)
{
    // Copies the host's own byte order, which matches the low-byte-first integers of appendInt32
    // on a little-endian machine.
    char bytes[8];
    std::memcpy(bytes, &v, 8);
    b.append(bytes, 8);
}

void appendInt32(QByteArray& b, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(quint32(v) >> (8 * i)));
}

TEST_F(KineticsDataTest, StorageRecordAndALoadedRowKeepsItsResults)
{
    const auto t = tenSeconds();
    auto values = rowValues("K1", t, kHandCourse, 2, 7);
    values.sampleID = "S";
    values.comment = "c";
    values.graph = TRUE;
    RowRef row(addedRow(values, &owner));
    QByteArray expected;
    // Texts are a length byte followed by the characters, here "K1" and "S". The size 5 is passed
    // because the bytes are a record, not a C string.
    expected.append("\x02K1\x01S", 5);
    appendInt32(expected, 1);
    appendInt32(expected, 0);
    // Wavelength, region start and end, factor and correction, in this order.
    for (double d : {340.0, 2.0, 7.0, 2.0, 0.5})
        appendDouble(expected, d);
    // The literal is split because c is a hex digit: "\x01c" would be read as one character, 0x1c.
    expected.append("\x01"
                    "c",
                    2);
    // 1 announces the six results that follow; a row without results ends with 0 here and has
    // none, as the second record shows.
    appendInt32(expected, 1);
    for (double d :
         {row->Activity(), row->InitialValue(), row->Slope(), row->MAbsPerMin(), row->Intercept(), row->SD()})
        appendDouble(expected, d);
    const QByteArray record = recordOf(row.row);
    EXPECT_EQ(record.toHex().toStdString(), expected.toHex().toStdString());

    // One point in the region: no results written.
    RowRef bare(addedRow(rowValues("B", t, kHandCourse, 4, 4), &owner));
    const QByteArray bareRecord = recordOf(bare.row);
    EXPECT_EQ(bareRecord.right(4).toHex(), QByteArray("00000000"));

    // Loaded back: no arrays, the results as stored, kept through a factor edit.
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(olestr(QStringLiteral("Row")),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put()),
              S_OK);
    ASSERT_EQ(row->Save(stream.get(), TRUE), S_OK);
    // The stream is rewound to its very start, since Load needs the row tag that recordOf cuts
    // off.
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    RowRef loaded(new CKineticsData(QString(), &owner));
    ASSERT_EQ(loaded->Load(stream.get()), S_OK);
    EXPECT_TRUE(loaded->Loaded());
    EXPECT_EQ(loaded->PointCount(), 0u);
    EXPECT_FALSE(loaded->HoldsCourse());
    EXPECT_EQ(loaded->RowName(), "K1");
    EXPECT_EQ(loaded->Activity(), row->Activity());
    EXPECT_EQ(loaded->SD(), row->SD());
    UINT mask = 0;
    // The edit is accepted and the factor changes, but without a course there is nothing to
    // calculate the activity from again.
    ASSERT_TRUE(loaded->OnChangedField(FieldFactor, CGXStyle().SetValue("4"), mask));
    EXPECT_EQ(loaded->Factor(), 4);
    EXPECT_EQ(loaded->Activity(), row->Activity()) << "a loaded row never recalculates";
}

TEST_F(KineticsDataTest, DataSubStorageRoundTripMakesRowsByClassId)
{
    DWORD rowCookie = 0, setCookie = 0;
    // Loading creates the dataset and its rows from the class ids in the storage, so both classes
    // must be registered before LoadHelper runs. The cookies are needed to take the registrations
    // back at the end; otherwise they would stay for later tests in the process.
    ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsData>(CLSID_KineticsData, &rowCookie), S_OK);
    ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsDataset>(CLSID_KineticsDataset, &setCookie), S_OK);
    const auto t = tenSeconds();
    auto* set = new CKineticsDataset;
    // The row's reference is handed over to the dataset; nothing here releases it.
    set->AddData(addedRow(rowValues("A", t, kHandCourse, 2, 7), &owner));
    set->AddData(addedRow(rowValues("B", t, kHandCourse, 4, 4), &owner));
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(set->SaveHelper(storage.get(), QStringLiteral("Data")), S_OK);

    TevGrid::CGridDataset* loaded = nullptr;
    ASSERT_EQ(TevGrid::CGridDataset::LoadHelper(storage.get(), QStringLiteral("Data"), &loaded), S_OK);
    auto* rows = dynamic_cast<CKineticsDataset*>(loaded);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->RowCount(), 2u);
    CKineticsData* a = rows->Row("a");
    ASSERT_NE(a, nullptr) << "names compare without regard to case";
    EXPECT_TRUE(a->Loaded());
    EXPECT_EQ(a->PointCount(), 0u);
    EXPECT_EQ(a->Activity(), set->Row("A")->Activity());
    // Row B was saved with a single point in its region, so its record has no results, and it does
    // not count as loaded either.
    EXPECT_FALSE(rows->Row("B")->Loaded()) << "a row without results";
    EXPECT_FALSE(rows->Row("B")->HasResults());
    // rows and a point into this dataset and must not be used after it is released.
    loaded->Release();
    set->Release();
    CoRevokeClassObject(rowCookie);
    CoRevokeClassObject(setCookie);
}

} // namespace KineticsDataTesting
