// The data list's storage: the data set's "DataList" stream (golden bytes, a short stream, the
// persistence states), the control's tree in the host's storage (round trip into an empty control,
// missing optional parts, damaged parts failing, stored columns that clash), and the column
// layout in memory.
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"

#include "Testing/StorageHelpers.h"

#include <functional>
#include <limits>

namespace DataListStorageTesting {

using namespace DataListTesting;
using Testing::hexBytes;
using Testing::memoryStorage;
using Testing::streamBytes;

// Gives the data set's IPersistStorage, or an empty pointer when the name is unknown or the
// interface is refused. EXPECT does not end a helper, so callers have to check the result before
// using it.
ComPtr<IPersistStorage> persistOf(CDListCtrl& c, const char* name)
{
    IUnknown* object = nullptr;
    EXPECT_TRUE(c.GetDataSetIUnk(name, &object));
    // GetDataSetIUnk hands over a reference. Attaching takes it without adding another, and held
    // drops it at the end, after persist has obtained its own.
    const ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object);
    ComPtr<IPersistStorage> persist;
    if (object)
        object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put()));
    return persist;
}

// The result of OpenStorage is not reported: a missing name gives an empty pointer. Compound files
// open a nested storage only with exclusive sharing, so the returned pointer has to be released
// before the same storage can be opened again. The mode must also fit the parent's, since a
// read-only parent refuses the default.
ComPtr<IStorage> openSub(IStorage* parent, const QString& name, DWORD mode = STGM_READWRITE)
{
    ComPtr<IStorage> sub;
    parent->OpenStorage(olestr(name), nullptr, mode | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put());
    return sub;
}

using DataListStorageTest = DataListFixture;

// The steps build on one another: storage st and the settings left in the control by one Load are
// the starting point of the next, so they cannot be reordered freely.
TEST_F(DataListStorageTest, TheDataSetWritesItsFiftySixBytesAndAnswersThePersistenceSteps)
{
    Series s(0, 10, 1, [](double x) { return x; });
    ASSERT_TRUE(add("a", s));
    ComPtr<IPersistStorage> p = persistOf(*ctrl, "a");
    ASSERT_TRUE(p);
    ComPtr<IUnknown> persist;
    // IPersist is refused when asked for by itself, although IPersistStorage derives from it.
    // GetClassID is still reachable through p, and it names the control's class, not one for the
    // data set.
    EXPECT_EQ(p->QueryInterface(IPersist::iid, reinterpret_cast<void**>(persist.put())), E_NOINTERFACE);
    CLSID clsid{};
    EXPECT_EQ(p->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DataListCtrl);

    // Never given a storage: an in-place save has nothing to write to.
    EXPECT_EQ(p->Save(nullptr, TRUE), E_UNEXPECTED);
    // With FALSE the caller must supply the storage, so null is a bad argument here and not a
    // missing state, hence the different error.
    EXPECT_EQ(p->Save(nullptr, FALSE), E_POINTER);
    ComPtr<IStorage> st = memoryStorage();
    EXPECT_EQ(p->Save(st.get(), FALSE), S_OK);
    EXPECT_EQ(p->IsDirty(), S_FALSE);
    // Compared byte for byte: a field added, moved or resized in the encoding fails here, where a
    // plain round trip would still pass.
    EXPECT_EQ(streamBytes(st.get(), "DataList"),
              hexBytes("0000000000000000 0000000000c07240 000000000000f03f fca9f1d24d62503f"
                       "01000000 01000000 0000 0100 02000000 4b000000 01000000"));
    // SaveCompleted with a storage makes it the object's own, which is why the in-place save with
    // a null pointer now succeeds. HandsOffStorage takes it away again, and the same call is back
    // to E_UNEXPECTED.
    EXPECT_EQ(p->SaveCompleted(st.get()), S_OK);
    EXPECT_EQ(p->Save(nullptr, TRUE), S_OK);
    EXPECT_EQ(p->HandsOffStorage(), S_OK);
    EXPECT_EQ(p->Save(nullptr, TRUE), E_UNEXPECTED);

    // Saved, the control's interval changed, loaded: the old interval is back (no task).
    ctrl->SetInterval(0.5);
    // Counted after SetInterval, so that a task started by that call is not blamed on Load.
    const size_t tasksBefore = tasks();
    EXPECT_EQ(p->Load(st.get()), S_OK);
    EXPECT_EQ(ctrl->GetInterval(), 1.0);
    EXPECT_EQ(tasks(), tasksBefore);
    EXPECT_EQ(column("a"), 2);

    // A stream of 40 bytes: the six complete fields stand, then STG_E_READFAULT.
    StoredSettings other;
    other.start = 50;
    other.end = 60;
    other.interval = 0.25;
    other.threshold = 0.2;
    other.markPeaks = FALSE;
    other.markValleys = FALSE;
    other.autoFit = 2;
    // Four doubles and two four-byte flags make 4 * 8 + 2 * 4 = 40 bytes, so the cut falls exactly
    // behind markValleys.
    ASSERT_EQ(WriteWholeStream(st.get(), "DataList", EncodeSettings(other).left(40)), S_OK);
    // The error does not undo what was read: the fields before the cut are already in the control.
    // This differs from the control's own Load, which takes nothing when it fails.
    EXPECT_EQ(p->Load(st.get()), STG_E_READFAULT);
    EXPECT_EQ(ctrl->GetStartValue(), 50.0);
    EXPECT_EQ(ctrl->GetEndValue(), 60.0);
    EXPECT_EQ(ctrl->GetInterval(), 0.25);
    EXPECT_EQ(ctrl->GetPeakThreshold(), 0.2);
    EXPECT_FALSE(ctrl->markPeaks());
    // The encoded 2 lay behind the cut, so the control keeps its 0.
    EXPECT_EQ(ctrl->GetAutoFit(), 0);

    // Values that are no numbers do not enter from a stream.
    other.interval = -1;
    // Unusable values are passed over without failing the load. The 0.25 and 50 expected below are
    // those the short stream left in the control.
    other.start = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(WriteWholeStream(st.get(), "DataList", EncodeSettings(other)), S_OK);
    EXPECT_EQ(p->Load(st.get()), S_OK);
    EXPECT_EQ(ctrl->GetInterval(), 0.25);
    EXPECT_EQ(ctrl->GetStartValue(), 50.0);

    // Kept past its data set, the object answers E_UNEXPECTED.
    ASSERT_TRUE(ctrl->RemoveData("a"));
    // The reference in p keeps the object alive after RemoveData. The storage passed is a valid
    // one, so the error can only come from the lost data set.
    EXPECT_EQ(p->Save(st.get(), FALSE), E_UNEXPECTED);
}

TEST_F(DataListStorageTest, AControlsStorageRecreatesItsDataSetsInAnEmptyControl)
{
    Series a = spectrum(), b = spectrum(20);
    // X and Y are reversed together, so the pairs stay intact while X runs downwards. The
    // comparison by index below then also shows that loading keeps the points in their given
    // order.
    std::reverse(b.x.begin(), b.x.end());
    std::reverse(b.y.begin(), b.y.end());
    ASSERT_TRUE(add("a", a, 2));
    ASSERT_TRUE(add("b", b, 1));
    ASSERT_TRUE(ctrl->HideData("a"));
    ctrl->SetStartValue(400);
    ctrl->SetEndValue(620);
    ctrl->table().OnTrackColWidthEnd(1, 120);
    ASSERT_TRUE(ctrl->SetDataSetNameFormat(3));
    ComPtr<IStorage> st = memoryStorage();
    ASSERT_EQ(ctrl->Save(st.get(), FALSE), S_OK);

    ComPtr<CDListCtrl> other(new CDListCtrl);
    ASSERT_EQ(other->Load(st.get()), S_OK);
    ASSERT_EQ(other->dataSetNames(), (QStringList{"a", "b"}));
    for (const char* name : {"a", "b"}) {
        const CYDataObj* from = ctrl->dataSet(name);
        const CYDataObj* to = other->dataSet(name);
        ASSERT_EQ(to->points().count(), from->points().count()) << name;
        EXPECT_EQ(to->photometricMode, from->photometricMode);
        EXPECT_TRUE(to->points().owned()); // the control frees what it loaded
        // Different addresses show that the loaded points are a copy and do not lean on the arrays
        // of this test.
        EXPECT_NE(to->points().x(), from->points().x());
        for (LONG i = 0; i < to->points().count(); ++i) {
            ASSERT_EQ(to->points().x()[i], from->points().x()[i]);
            ASSERT_EQ(to->points().y()[i], from->points().y()[i]);
        }
        EXPECT_EQ(to->column, from->column);
        EXPECT_EQ(to->shown, from->shown);
    }
    EXPECT_EQ(other->GetStartValue(), 400.0);
    EXPECT_EQ(other->GetEndValue(), 620.0);
    EXPECT_EQ(other->xColumnWidth(), 120);
    EXPECT_EQ(other->nameFormat(), 3);
    // Column 1 holds X, so "a", added first, is in column 2. Its width of 0 shows that hiding
    // survives the round trip.
    EXPECT_EQ(other->table().GetColWidth(2), 0);
    ASSERT_EQ(other->table().GetRowCount(), ctrl->table().GetRowCount());
    // Row 0 is the heading, so the sample starts at 1 and takes rows 1, 8, 15 and so on, across
    // the X column and both data sets.
    for (ROWCOL r = 1; r <= other->table().GetRowCount(); r += 7)
        for (ROWCOL c = 1; c <= 3; ++c) {
            ASSERT_EQ(other->table().GetValueRowCol(r, c), ctrl->table().GetValueRowCol(r, c))
                << r << " " << c;
            ASSERT_EQ(other->table().ComposeStyleRowCol(r, c).GetControl(), kind(int(r), int(c)));
        }

    // Without "Version" and "Grid.1" it still loads.
    ASSERT_EQ(st->DestroyElement(olestr(QStringLiteral("Version"))), S_OK);
    // The pointer from openSub lives only until the end of this statement, which frees the
    // exclusively opened storage for the Load below.
    ASSERT_EQ(openSub(st.get(), "ControlSettings.1")->DestroyElement(olestr(QStringLiteral("Grid.1"))), S_OK);
    ComPtr<CDListCtrl> third(new CDListCtrl);
    EXPECT_EQ(third->Load(st.get()), S_OK);
    EXPECT_EQ(third->dataSetNames(), (QStringList{"a", "b"}));
}

TEST_F(DataListStorageTest, DamagedTreesFailAndClashingColumnsGetFreeOnes)
{
    Series a(0, 10, 1, [](double x) { return x; }), b(0, 10, 1, [](double x) { return 2 * x; });
    ASSERT_TRUE(add("a", a));
    ASSERT_TRUE(add("b", b));
    // Makes a new, intact tree on each call, so one damage cannot hide or cause the failure of the
    // next.
    auto saved = [&] {
        ComPtr<IStorage> st = memoryStorage();
        EXPECT_EQ(ctrl->Save(st.get(), FALSE), S_OK);
        return st;
    };
    // One way to break an intact tree; the text identifies the case when an expectation fails.
    struct Damage {
        const char* what;
        std::function<void(IStorage*)> apply;
    };
    const Damage damages[] = {
        {"no settings storage",
         [](IStorage* st) { st->DestroyElement(olestr(QStringLiteral("ControlSettings.1"))); }},
        {"no data storage", [](IStorage* st) { st->DestroyElement(olestr(QStringLiteral("Data.1"))); }},
        {"more data sets announced than stored",
         [](IStorage* st) {
             WriteWholeStream(openSub(st, "Data.1").get(), "DataHeader.1",
                              hexBytes("0000 05000000 64000000"));
         }},
        {"a negative count",
         [](IStorage* st) {
             // A negative count has to be refused outright: a loop over it would run zero times
             // and pass the tree off as a valid empty control.
             WriteWholeStream(openSub(st, "Data.1").get(), "DataHeader.1",
                              hexBytes("0000 ffffffff 64000000"));
         }},
        {"a data set without its X values",
         [](IStorage* st) {
             // The second data set is damaged and the first left whole, so Load meets the fault
             // only after it could have read "a". The empty control expected below shows that "a"
             // was not taken either.
             openSub(openSub(st, "Data.1").get(), "DataSet2.1")
                 ->DestroyElement(olestr(QStringLiteral("X Data.1")));
         }},
        {"a point count beyond the values",
         [](IStorage* st) {
             // The series from 0 to 10 has 11 points. The announced count is far above that, and
             // Load must fail instead of reading past the stored values.
             WriteWholeStream(openSub(openSub(st, "Data.1").get(), "DataSet1.1").get(), "Data Header.1",
                              hexBytes("ffffff7f 02000000"));
         }},
        {"a data set without its own stream",
         [](IStorage* st) {
             openSub(openSub(st, "Data.1").get(), "DataSet1.1")
                 ->DestroyElement(olestr(QStringLiteral("DataList")));
         }},
    };
    for (const Damage& d : damages) {
        ComPtr<IStorage> st = saved();
        d.apply(st.get());
        ComPtr<CDListCtrl> other(new CDListCtrl);
        const HRESULT hr = other->Load(st.get());
        EXPECT_TRUE(FAILED(hr)) << d.what << " " << std::hex << hr;
        // Read whole before anything is taken: the control is as it was.
        EXPECT_EQ(other->GetNumDataSets(), 0) << d.what;
        EXPECT_EQ(other->table().GetColCount(), 1u) << d.what;
    }

    // Both stored in column 2, or one far outside: each gets a free column.
    for (LONG clash : {2, 99}) {
        ComPtr<IStorage> st = saved();
        ComPtr<IStorage> second = openSub(openSub(st.get(), "Data.1").get(), "DataSet2.1");
        // The other fields keep their defaults; only the column is made to clash.
        StoredSettings s;
        s.column = clash;
        ASSERT_EQ(WriteWholeStream(second.get(), "DataList", EncodeSettings(s)), S_OK);
        // Releases the exclusively opened storage; Load could not open it again while this pointer
        // holds it.
        second = nullptr;
        ComPtr<CDListCtrl> other(new CDListCtrl);
        ASSERT_EQ(other->Load(st.get()), S_OK);
        EXPECT_EQ(other->dataSet("a")->column, 2) << clash;
        EXPECT_EQ(other->dataSet("b")->column, 3) << clash;
        // Row 1 is x = 0 and row 2 is x = 1, where "b" is 2 * 1. The values have followed the data
        // set into its new column, not just the column number.
        EXPECT_EQ(other->table().GetValueRowCol(2, 3), "2.0");
    }
}

TEST_F(DataListStorageTest, AColumnLayoutPutsItsDataSetsLastInStoredOrder)
{
    // A deque leaves its elements in place when it grows at the end, so references to the series
    // already added stay valid.
    std::deque<Series> data;
    for (const char* n : {"s1", "s2", "s3", "s4"}) {
        data.emplace_back(0, 10, 1, [](double x) { return x; });
        ASSERT_TRUE(add(n, data.back()));
    }
    ASSERT_TRUE(ctrl->HideData("s1"));

    // A layout from a control holding s3 then s1, with a wider X column.
    ComPtr<CDListCtrl> source(new CDListCtrl);
    Series x(0, 10, 1, [](double v) { return v; });
    ASSERT_TRUE(source->AddData("s3", x.x.data(), x.y.data(), 11, 2));
    ASSERT_TRUE(source->AddData("s1", x.x.data(), x.y.data(), 11, 2));
    source->table().OnTrackColWidthEnd(1, 130);
    IUnknown* raw = nullptr;
    ASSERT_TRUE(source->SaveColumnOrder(&raw));
    const ComPtr<IUnknown> layout = ComPtr<IUnknown>::attach(raw);

    // Before the call s1 to s4 stand in columns 2 to 5. The layout does not name s2 and s4, so
    // they move up to 2 and 3 in their old order; s3 and s1 follow in the layout's order.
    EXPECT_TRUE(ctrl->LoadColumnOrder(layout.get()));
    EXPECT_EQ(column("s2"), 2);
    EXPECT_EQ(column("s4"), 3);
    EXPECT_EQ(column("s3"), 4);
    EXPECT_EQ(column("s1"), 5);
    // The source control showed s1, so visibility is not taken from the layout.
    EXPECT_EQ(grid().GetColWidth(5), 0); // hidden stays hidden
    EXPECT_EQ(grid().GetColWidth(4), 75);
    EXPECT_EQ(ctrl->xColumnWidth(), 130);
    EXPECT_TRUE(cell(0, 4).contains("s3"));

    // A layout naming none of them: FALSE, columns kept, its X width taken.
    ComPtr<CDListCtrl> stranger(new CDListCtrl);
    ASSERT_TRUE(stranger->AddData("zz", x.x.data(), x.y.data(), 11, 2));
    stranger->table().OnTrackColWidthEnd(1, 90);
    ASSERT_TRUE(stranger->SaveColumnOrder(&raw));
    const ComPtr<IUnknown> none = ComPtr<IUnknown>::attach(raw);
    // FALSE does not mean that nothing changed: the X column still goes from 130 to 90.
    EXPECT_FALSE(ctrl->LoadColumnOrder(none.get()));
    EXPECT_EQ(column("s3"), 4);
    EXPECT_EQ(ctrl->xColumnWidth(), 90);

    // An empty control's layout holds only its header.
    ComPtr<CDListCtrl> empty(new CDListCtrl);
    ASSERT_TRUE(empty->SaveColumnOrder(&raw));
    // The layout is a compound file held in memory, so its bytes can be opened as a storage and
    // looked into directly.
    const ComPtr<ILockBytes> bytes = ComPtr<IUnknown>::attach(raw).as<ILockBytes>();
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         root.put()),
              S_OK);
    // The root was opened for reading only, so the nested storage must be opened with STGM_READ in
    // place of the helper's default.
    EXPECT_EQ(streamBytes(openSub(root.get(), "ColumnNumber.1", STGM_READ).get(), "ColumnNumberHeader.1"),
              hexBytes("00000000 64000000"));
    EXPECT_FALSE(ctrl->LoadColumnOrder(nullptr));
}

} // namespace DataListStorageTesting
