// The point finder's storage: the data set's own streams and persistence states, the reference
// GetDataSetIUnk hands out, and the control's "Data.1" tree (round trip, order by serial, damaged
// or missing parts refused with the control left as it was).
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace PointFinderStorageTesting {

using namespace PointFinder;
using Testing::hexBytes;
using Testing::streamBytes;

// Tests point storage at two levels: a single data set through the IPersistStorage that persistOf
// obtains, and the whole control through its own Save and Load. Everything runs on in-memory
// storages, whose streams are compared with literal bytes or damaged on purpose.
// fillSerialsTwoAndFive supplies the content that both the round trip and the damage cases save.
// Child storages are opened with exclusive sharing, as structured storage demands, so a test must
// release one before the control can open it again.
constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// 200, 201, ..., 800 nm, Y = X / 1000; a step of 2 with step2.
struct Spectrum {
    std::vector<double> x, y;
    explicit Spectrum(int step = 1)
    {
        // Step 1 gives 601 values and step 2 gives 301, the even wavelengths only.
        for (int v = 200; v <= 800; v += step) {
            x.push_back(v);
            y.push_back(v / 1000.0);
        }
    }
};

ComPtr<IStorage> sub(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    // EXPECT is used because ASSERT can't return from a function with a result; after a failure
    // the caller gets a null pointer.
    EXPECT_EQ(parent->OpenStorage(olestr(name), nullptr, kRW, nullptr, 0, s.put()), S_OK)
        << name.toStdString();
    return s;
}

ComPtr<IPersistStorage> persistOf(CPointFinderCtrl& c, const char* name)
{
    IUnknown* object = nullptr;
    // An unknown name gives an empty pointer.
    if (!c.GetDataSetIUnk(name, &object))
        return {};
    // GetDataSetIUnk hands over a reference, so attach takes it without adding another. It is
    // released on return, and the caller keeps only the one from QueryInterface.
    ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object);
    ComPtr<IPersistStorage> p;
    EXPECT_EQ(held->QueryInterface(IPersistStorage::iid, p.putVoid()), S_OK);
    return p;
}

class PointFinderStorageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ctrl = ComPtr<CPointFinderCtrl>(new CPointFinderCtrl);
    }
    void TearDown() override
    {
        ctrl = nullptr;
        TempEnvTest::TearDown();
    }
    // The name must belong to an existing data set, as the lookup result is used unchecked.
    std::vector<double> xs(CPointFinderCtrl& c, const char* name) const
    {
        std::vector<double> out;
        for (const CDataPoint& p : c.FindDataSet(QString::fromUtf8(name))->points.points())
            out.push_back(p.x);
        return out;
    }
    // Five data sets added, the 1st, 3rd and 4th removed: "two" (serial 2) and "five" (serial 5)
    // remain, five with points 400 "AB" and 600 on 2 nm data.
    void fillSerialsTwoAndFive(CPointFinderCtrl& c)
    {
        // The comparisons with names[4] are between pointers, which works because n is copied from
        // this same array. Only "five" gets the coarse data and mode 2.
        const char* names[] = {"one", "two", "three", "four", "five"};
        for (const char* n : names)
            ASSERT_TRUE(c.AddData(n, n == names[4] ? coarse.x.data() : fine.x.data(),
                                  n == names[4] ? coarse.y.data() : fine.y.data(),
                                  LONG(n == names[4] ? coarse.x.size() : fine.x.size()),
                                  n == names[4] ? 2 : 1));
        // The gaps keep serial and position apart: "five" is second in order but has serial 5, so
        // mixing up the two shows in the tests.
        for (const char* n : {"one", "three", "four"})
            ASSERT_TRUE(c.RemoveData(n));
        // On the 2 nm data 400.6 is 0.6 from 400 and 1.4 from 402; the 1 nm data would have given
        // 401.
        ASSERT_TRUE(c.AddPoint("five", 400.6)); // snaps to 400
        c.FindDataSet("five")->currentRow = 0;  // the next one goes to the entry row
        ASSERT_TRUE(c.AddPoint("five", 600));
        ASSERT_TRUE(c.SetPointDescription("five", 1, QStringLiteral("AB")));
        ASSERT_TRUE(c.AddPoint("two", 250));
        // The -1 checks that a negative width survives the round trip.
        c.SetColumnWidths({30, 80, 90, -1});
        ASSERT_TRUE(c.SelectData("five"));
    }

    ComPtr<CPointFinderCtrl> ctrl;
    Spectrum fine, coarse{2};
};

TEST_F(PointFinderStorageTest, DataSetStreamsHoldTheWidthsAndThePointList)
{
    ASSERT_TRUE(ctrl->AddData("s", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 2));
    ctrl->SetColumnWidths({10, -1, 70, 200});
    ComPtr<IPersistStorage> p = persistOf(*ctrl, "s");
    ASSERT_TRUE(p);
    CLSID clsid{};
    EXPECT_EQ(p->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_PointFinderCtrl);

    ComPtr<IStorage> empty = Testing::memoryStorage();
    ASSERT_EQ(p->Save(empty.get(), FALSE), S_OK);
    // An empty list is just its 32-bit count of zero.
    EXPECT_EQ(streamBytes(empty.get(), "PointFinderData"), hexBytes("00000000"));
    // Four little-endian 32-bit integers: 0a is 10, ffffffff is -1, 46 is 70 and c8 is 200.
    EXPECT_EQ(streamBytes(empty.get(), "PointFinderColWidths"),
              hexBytes("0a000000 ffffffff 46000000 c8000000"));
    // Ends the first save; without it the next Save on this object would answer E_UNEXPECTED.
    ASSERT_EQ(p->SaveCompleted(nullptr), S_OK);

    ASSERT_TRUE(ctrl->AddPoint("s", 400));
    ASSERT_TRUE(ctrl->SetPointDescription("s", 1, QStringLiteral("AB")));
    ComPtr<IStorage> one = Testing::memoryStorage();
    ASSERT_EQ(p->Save(one.get(), FALSE), S_OK);
    // Count 1, then X as the eight-byte double 400.0, then description length 2 and the letters
    // AB. Y is not stored here, so a load has to take it from the data arrays.
    EXPECT_EQ(streamBytes(one.get(), "PointFinderData"), hexBytes("01000000 0000000000007940 02000000 4142"));
}

TEST_F(PointFinderStorageTest, PersistenceStatesAndTheCallersReference)
{
    ASSERT_TRUE(ctrl->AddData("s", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 2));
    ComPtr<IStorage> storage = Testing::memoryStorage();
    IUnknown* raw = nullptr;
    EXPECT_FALSE(ctrl->GetDataSetIUnk("nobody", &raw));
    // A failed lookup leaves the caller's pointer null.
    EXPECT_EQ(raw, nullptr);
    {
        // A host releases what it was given; the control's own data set lives on.
        ComPtr<IPersistStorage> p = persistOf(*ctrl, "s");
        ASSERT_TRUE(p);
        struct Step {
            const char* what;
            std::function<HRESULT()> call;
            HRESULT expected;
        };
        // The rows are one sequence and can't be reordered, since each call depends on the state
        // the one before left. A Save blocks further saves until SaveCompleted; after
        // HandsOffStorage, SaveCompleted must bring a storage, and only then does saving in place
        // work. The refused Load in between must not stop the good one that follows.
        const Step steps[] = {
            {"SaveCompleted before a save", [&] { return p->SaveCompleted(storage.get()); }, E_UNEXPECTED},
            {"Save without storage", [&] { return p->Save(nullptr, FALSE); }, E_POINTER},
            {"Save", [&] { return p->Save(storage.get(), FALSE); }, S_OK},
            {"Save again before completion", [&] { return p->Save(storage.get(), FALSE); }, E_UNEXPECTED},
            {"HandsOffStorage", [&] { return p->HandsOffStorage(); }, S_OK},
            {"HandsOffStorage twice", [&] { return p->HandsOffStorage(); }, E_UNEXPECTED},
            {"SaveCompleted without storage after hands-off", [&] { return p->SaveCompleted(nullptr); },
             E_UNEXPECTED},
            {"SaveCompleted", [&] { return p->SaveCompleted(storage.get()); }, S_OK},
            {"Save in place", [&] { return p->Save(storage.get(), TRUE); }, S_OK},
            {"Load of a storage without the streams", [&] { return p->Load(Testing::memoryStorage().get()); },
             STG_E_READFAULT},
            {"Load", [&] { return p->Load(storage.get()); }, S_OK},
            {"IsDirty after load", [&] { return p->IsDirty(); }, S_FALSE},
        };
        for (const Step& s : steps)
            EXPECT_EQ(s.call(), s.expected) << s.what;
        // The load left the object unchanged since storage, so this point alone must turn IsDirty
        // from S_FALSE to S_OK.
        ASSERT_TRUE(ctrl->AddPoint("s", 500));
        EXPECT_EQ(p->IsDirty(), S_OK);
        ComPtr<IStorage> fresh = Testing::memoryStorage();
        // In place needs a held stream: a new object (state after InitNew) has none.
        ASSERT_TRUE(ctrl->AddData("t", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 2));
        EXPECT_EQ(persistOf(*ctrl, "t")->Save(fresh.get(), TRUE), E_UNEXPECTED);
    }
    EXPECT_TRUE(ctrl->SelectData("s"));
    // Only 500 is there because the storage loaded above was saved before the data set had any
    // points.
    EXPECT_EQ(xs(*ctrl, "s"), std::vector<double>{500});

    // An object kept past its data set answers E_UNEXPECTED and touches nothing.
    ComPtr<IPersistStorage> kept = persistOf(*ctrl, "s");
    ASSERT_TRUE(ctrl->RemoveData("s"));
    EXPECT_EQ(kept->IsDirty(), E_UNEXPECTED);
    EXPECT_EQ(kept->Load(storage.get()), E_UNEXPECTED);
    EXPECT_EQ(kept->Save(storage.get(), FALSE), E_UNEXPECTED);
}

TEST_F(PointFinderStorageTest, ControlSavesInSerialOrderAndReloadsEverything)
{
    // The content is saved from one control and read into another, so nothing can match merely by
    // being left in memory.
    fillSerialsTwoAndFive(*ctrl);
    ComPtr<IStorage> root = Testing::memoryStorage();
    ASSERT_EQ(ctrl->Save(root.get(), FALSE), S_OK);
    ComPtr<IStorage> data = sub(root.get(), "Data.1");
    // count 2, current tab 5, first column 1, widths
    EXPECT_EQ(streamBytes(data.get(), "DataHeader.1"),
              hexBytes("02000000 05000000 01000000 1e000000 50000000 5a000000 ffffffff"));
    // The number in the storage name is the position in serial order, not the serial: DataSet2.1
    // holds serial 5.
    for (auto [i, name, serial] : {std::tuple{1, "two", 2}, std::tuple{2, "five", 5}}) {
        QString stored;
        qint32 storedSerial = 0;
        QByteArray bytes =
            streamBytes(sub(data.get(), QStringLiteral("DataSet%1.1").arg(i)).get(), "DataSetName.1");
        // The stream holds the name followed by a 32-bit serial, and must be read in that order.
        CArchive ar(&bytes, CArchive::load);
        ar >> stored >> storedSerial;
        EXPECT_EQ(stored, QString::fromLatin1(name));
        EXPECT_EQ(storedSerial, serial);
    }

    ComPtr<CPointFinderCtrl> other(new CPointFinderCtrl);
    // A successful Load replaces the content rather than adding to it, so this data set has to
    // disappear.
    ASSERT_TRUE(other->AddData("stale", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 1));
    ASSERT_EQ(other->Load(root.get()), S_OK);
    EXPECT_EQ(other->GetNumDataSets(), 2);
    EXPECT_EQ(other->FindDataSet("stale"), nullptr);
    EXPECT_EQ(other->FindDataSet("two")->serial, 2);
    const CDataSet* five = other->FindDataSet("five");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->serial, 5);
    // The current tab is identified by serial, so it is 5 although only two data sets exist.
    EXPECT_EQ(other->currentTab(), 5);
    EXPECT_EQ(five->photometricMode, 2);
    EXPECT_EQ(five->arrays.count(), LONG(coarse.x.size()));
    // The values were read from storage and have no caller's buffer behind them, so the data set
    // must own its arrays.
    EXPECT_TRUE(five->arrays.owned());
    ASSERT_EQ(xs(*other, "five"), (std::vector<double>{400, 600}));
    EXPECT_EQ(five->points.points()[0].description, QStringLiteral("AB"));
    // Y is looked up in the reloaded data: 600 / 1000 = 0.6.
    EXPECT_DOUBLE_EQ(five->points.points()[1].y, 0.6);
    // The id is the serial directly followed by X with six decimals: "5" and "600.000000".
    EXPECT_EQ(five->points.points()[1].uniqueId, QStringLiteral("5600.000000"));
    EXPECT_EQ(xs(*other, "two"), std::vector<double>{250});
    EXPECT_EQ(other->GetColumnWidths(), (ColumnWidths{30, 80, 90, -1}));
    // New serials continue past the restored ones.
    ASSERT_TRUE(other->AddData("six", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 1));
    // The highest restored serial is 5, so the next is 6; counting the two data sets would have
    // given 3.
    EXPECT_EQ(other->FindDataSet("six")->serial, 6);
}

TEST_F(PointFinderStorageTest, DamagedOrMissingPartsAreRefusedAndNothingIsReplaced)
{
    struct Damage {
        const char* what;
        std::function<void(IStorage* data)> apply;
    };
    auto write = [](IStorage* s, const char* name, const char* hex) {
        // A failed ASSERT leaves only this lambda; the case that called it carries on.
        ASSERT_EQ(WriteWholeStream(s, QString::fromLatin1(name), hexBytes(hex)), S_OK);
    };
    auto drop = [](IStorage* s, const char* name) {
        ASSERT_EQ(s->DestroyElement(olestr(QString::fromLatin1(name))), S_OK);
    };
    const Damage damages[] = {
        {"header cut short", [&](IStorage* d) { write(d, "DataHeader.1", "02000000 0500"); }},
        {"header announcing a negative count",
         [&](IStorage* d) {
             // The header keeps its full length, so the count of -1 is what must be refused.
             write(d, "DataHeader.1", "ffffffff 05000000 01000000 00000000 00000000 00000000 00000000");
         }},
        {"a data set missing", [&](IStorage* d) { drop(d, "DataSet2.1"); }},
        {"more data sets announced than stored",
         [&](IStorage* d) {
             // The count says 3, but only DataSet1.1 and DataSet2.1 exist.
             write(d, "DataHeader.1", "03000000 05000000 01000000 00000000 00000000 00000000 00000000");
         }},
        {"name stream missing", [&](IStorage* d) { drop(sub(d, "DataSet2.1").get(), "DataSetName.1"); }},
        {"X values missing", [&](IStorage* d) { drop(sub(d, "DataSet2.1").get(), "X Data.1"); }},
        {"widths missing", [&](IStorage* d) { drop(sub(d, "DataSet2.1").get(), "PointFinderColWidths"); }},
        {"point list missing", [&](IStorage* d) { drop(sub(d, "DataSet2.1").get(), "PointFinderData"); }},
        {"point list announcing more than it holds",
         [&](IStorage* d) {
             // Announces two points but holds one, X 400 with an empty description, so reading the
             // second runs off the end.
             write(sub(d, "DataSet2.1").get(), "PointFinderData", "02000000 0000000000007940 00000000");
         }},
        {"description longer than the stream",
         [&](IStorage* d) {
             // The description claims 255 bytes and only one follows.
             write(sub(d, "DataSet2.1").get(), "PointFinderData", "01000000 0000000000007940 ff000000 41");
         }},
        {"two data sets with one serial",
         [&](IStorage* d) {
             QByteArray bytes;
             CArchive ar(&bytes, CArchive::store);
             // Serial 2 already belongs to "two" in DataSet1.1; the stream itself is well formed,
             // so only a check across data sets can find the clash.
             ar << QStringLiteral("five") << qint32(2);
             ar.Close();
             ASSERT_EQ(WriteWholeStream(sub(d, "DataSet2.1").get(), "DataSetName.1", bytes), S_OK);
         }},
    };
    // Source, storage and target are built anew for each case, so one damage can't hide or cause
    // another's failure.
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        ComPtr<CPointFinderCtrl> source(new CPointFinderCtrl);
        fillSerialsTwoAndFive(*source);
        ComPtr<IStorage> root = Testing::memoryStorage();
        ASSERT_EQ(source->Save(root.get(), FALSE), S_OK);
        // The temporary child storage is released at the end of this statement, which frees the
        // exclusively opened "Data.1" for the Load below.
        damage.apply(sub(root.get(), "Data.1").get());

        ComPtr<CPointFinderCtrl> target(new CPointFinderCtrl);
        // The target gets its own data set, point, tab and widths, all different from the
        // source's, so even a partial replacement would show. The damaged "five" comes second,
        // after "two" has been readable, which tests that nothing is taken over early.
        ASSERT_TRUE(target->AddData("kept", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 1));
        ASSERT_TRUE(target->AddPoint("kept", 300));
        target->SetColumnWidths({1, 2, 3, 4});
        EXPECT_TRUE(FAILED(target->Load(root.get())));
        EXPECT_EQ(target->GetNumDataSets(), 1);
        EXPECT_EQ(xs(*target, "kept"), std::vector<double>{300});
        EXPECT_EQ(target->currentTab(), 1);
        EXPECT_EQ(target->GetColumnWidths(), (ColumnWidths{1, 2, 3, 4}));
    }

    // Without "Data.1" the load fails; without its header there is nothing stored (S_FALSE).
    ComPtr<IStorage> bare = Testing::memoryStorage();
    EXPECT_TRUE(FAILED(ctrl->Load(bare.get())));
    ComPtr<IStorage> data;
    ASSERT_EQ(bare->CreateStorage(olestr(QStringLiteral("Data.1")), STGM_CREATE | kRW, 0, 0, data.put()),
              S_OK);
    // Releases the exclusive hold on the new, empty "Data.1" so that Load can open it.
    data = nullptr;
    ASSERT_TRUE(ctrl->AddData("kept", fine.x.data(), fine.y.data(), LONG(fine.x.size()), 1));
    // S_FALSE counts as success in COM, so FAILED would not notice this case; the exact code is
    // compared, and the existing data set must stay.
    EXPECT_EQ(ctrl->Load(bare.get()), S_FALSE);
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
}

} // namespace PointFinderStorageTesting
