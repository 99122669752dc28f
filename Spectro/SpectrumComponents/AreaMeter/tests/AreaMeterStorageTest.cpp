// The area meter's storage: a data set's "AreaMeterRegions" stream and its persistence states,
// the reference GetDataSetIUnk hands out, and the control's "Data.1" tree (round trip, damaged or
// missing parts refused with the control left as it was).
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace AreaMeterStorageTesting {

using namespace AreaMeter;
using Testing::hexBytes;
using Testing::streamBytes;

// Checks what the area meter writes to storage and what it accepts back, at three levels: a
// persistence object without a control, the one a control hands out for a data set, and the
// control's whole tree. Tests save into memory storages, compare or overwrite streams, then load
// and compare the regions as lines of text. Recorded AddArea and RemoveArea signals show what a
// load announces. A data set's object follows the IPersistStorage states, so its Save has to be
// closed by SaveCompleted before the next one, and a failed load has to leave everything as it
// was.
constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Parallel arrays: add() passes the size of x as the count for both, so y must be at least as
// long.
struct Points {
    std::vector<double> x, y;
};

// X 0..4, Y 1, 2, 3, 2, 1.
Points Triangle()
{
    return {{0, 1, 2, 3, 4}, {1, 2, 3, 2, 1}};
}

// 200..800 nm falling, Y = X / 1000.
Points Falling()
{
    Points p;
    // Counting in whole numbers keeps every X exact; both ends are included, which gives 601
    // points.
    for (int v = 800; v >= 200; --v) {
        p.x.push_back(v);
        p.y.push_back(v / 1000.0);
    }
    return p;
}

// Opens a child storage for reading and writing. A failed open is recorded as a test failure and
// gives an empty pointer.
ComPtr<IStorage> sub(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> s;
    EXPECT_EQ(parent->OpenStorage(olestr(name), nullptr, kRW, nullptr, 0, s.put()), S_OK)
        << name.toStdString();
    return s;
}

ComPtr<IPersistStorage> persistOf(CAreaMeterCtrl& c, const char* name)
{
    IUnknown* object = nullptr;
    if (!c.GetDataSetIUnk(name, &object))
        return {};
    // GetDataSetIUnk hands over a reference that the caller has to release. Attaching takes it
    // without another AddRef, so it is released exactly once, and the interface queried below
    // keeps the object alive after that.
    ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object);
    ComPtr<IPersistStorage> p;
    EXPECT_EQ(held->QueryInterface(IPersistStorage::iid, p.putVoid()), S_OK);
    return p;
}

// A region as the tests compare it: row, AreaID, limits, colour, hatch, divisor, description.
QString describe(const CAcRegionObj& r)
{
    // An unset limit prints as "-", so a new-region row 2 with AreaID 3 starts with "2:3 --- ":
    // start, separator and end. The colour has six padded hex digits, 0x0000FF giving "0000ff".
    // The description goes in last, so a percent sign in it cannot be taken for a place marker by
    // a later arg().
    return QStringLiteral("%1:%2 %3-%4 %5/%6 d%7 %8")
        .arg(r.row)
        .arg(r.areaId)
        .arg(IsSet(r.start) ? QString::number(r.start) : QStringLiteral("-"))
        .arg(IsSet(r.end) ? QString::number(r.end) : QStringLiteral("-"))
        .arg(r.colour, 6, 16, QLatin1Char('0'))
        .arg(r.hatch)
        .arg(IsSet(r.divisor) ? QString::number(r.divisor) : QStringLiteral("-"))
        .arg(r.description);
}

// The lines include the new-region row, so a data set with two regions gives three. An unknown
// name gives an empty list, not a failure.
QStringList regionsOf(const CAreaMeterCtrl& c, const char* name)
{
    QStringList out;
    if (const CAcDataObj* set = c.dataSet(QString::fromUtf8(name)))
        for (const CAcRegionObj* r : set->regions.InRowOrder())
            out << describe(*r);
    return out;
}

class AreaMeterStorageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CAreaMeterCtrl>(new CAreaMeterCtrl);
    }
    void TearDown() override
    {
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // The mode is stored with the data set: "four" is added with 3 below and must come back with
    // it.
    BOOL add(CAreaMeterCtrl& c, const char* name, Points& p, LONG mode = 2)
    {
        return c.AddData(name, p.x.data(), p.y.data(), LONG(p.x.size()), mode);
    }
    // "one", "two", "three" added, "two" removed, "four" added: numbers 1, 3, 4. Regions on "three"
    // (two, the second with a description) and "four"; "three" shown with Factor 2; widths set.
    void fillNumbersOneThreeFour(CAreaMeterCtrl& c)
    {
        ASSERT_TRUE(add(c, "one", tri));
        ASSERT_TRUE(add(c, "two", tri));
        ASSERT_TRUE(add(c, "three", tri));
        // Removed after "three" has taken number 3. The gap at 2 is not filled, so "four" gets 4.
        ASSERT_TRUE(c.RemoveData("two"));
        ASSERT_TRUE(add(c, "four", falling, 3));
        ASSERT_TRUE(c.AddRegion("three", 1, 3, 0x0000FF, 2, "a"));
        ASSERT_TRUE(c.AddRegion("three", 0, 4, 0x00FF00, 4, "band B"));
        ASSERT_TRUE(c.AddRegion("four", 300, 500, 0xFF0000, 0, ""));
        ASSERT_TRUE(c.RemoveRegion("three", 1, 3)); // AreaID 1 gone, 2 moves up to row 1
        // Takes row 2 with AreaID 3, as the freed 1 is not used again. The new-region row is then
        // row 3 with AreaID 4, and that 4 is the counter a save stores.
        ASSERT_TRUE(c.AddRegion("three", 2, 3, 0x0000FF, 1, ""));
        ASSERT_TRUE(c.SelectData("three"));
        c.SetFactor(2.0);
        // Two columns get a width and the others stay at -1, so the tests can tell a restored
        // width from one never set.
        c.SetColumnWidth(3, 90, nullptr, false);
        c.SetColumnWidth(7, 150, nullptr, false);
    }

    ComPtr<CAreaMeterCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    // Members and not temporaries, since add() passes raw pointers into them. TearDown releases
    // ctrl before they are destroyed.
    Points tri = Triangle();
    Points falling = Falling();
};

// A data set's storage object without a control, for its states.
struct LoneHost : AcDataHost {
    ColumnWidths GetColumnWidths() const override { return kAutomaticWidths; }
    // Takes over the regions alone; other settings that come with them are dropped, and nothing is
    // announced as there is no control.
    void TakeStoredRegions(CAcDataObj& set, StoredRegions&& stored) override
    {
        set.regions.Assign(std::move(stored.regions));
    }
};

TEST_F(AreaMeterStorageTest, TheRegionsStreamHoldsSettingsWidthsAndRecords)
{
    ASSERT_TRUE(add(*ctrl, "s", tri));
    ctrl->SetFactor(2.0);
    ctrl->SetColumnWidth(3, 90, nullptr, false);
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, 0x0000FF, 2, "Ab"));
    ComPtr<IPersistStorage> p = persistOf(*ctrl, "s");
    ASSERT_TRUE(p);
    CLSID clsid{};
    EXPECT_EQ(p->GetClassID(&clsid), S_OK);
    // The data set's object reports the control's class, not one of its own.
    EXPECT_EQ(clsid, CLSID_AreameterCtrl);
    // S_OK from IsDirty means changed and S_FALSE means unchanged, so the result must not be
    // tested with SUCCEEDED.
    EXPECT_EQ(p->IsDirty(), S_OK);

    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(p->Save(storage.get(), FALSE), S_OK);
    // Save itself clears the changed state, before SaveCompleted is called.
    EXPECT_EQ(p->IsDirty(), S_FALSE);
    // One record; ZeroBaseline off, Factor 2, AreaID counter 2 (the new-region row's); the widths.
    EXPECT_EQ(streamBytes(storage.get(), "AreaMeterRegions"),
              hexBytes("01000000 00000000 0000000000000040 0200"
                       "ffffffff ffffffff ffffffff 5a000000 ffffffff ffffffff ffffffff ffffffff"
                       "01000000 0100 000000000000f03f 0000000000000840 ff000000 02000000"
                       "000000000000f03f 000000000000f03f 0000000000000040 024162"));
    // Saved twice without SaveCompleted: refused.
    EXPECT_EQ(p->Save(storage.get(), FALSE), E_UNEXPECTED);
    // A null storage is enough here because the object never let go of its storage; after
    // HandsOffStorage a new one has to be given.
    EXPECT_EQ(p->SaveCompleted(nullptr), S_OK);
}

TEST_F(AreaMeterStorageTest, PersistenceStepsAnswerAsTheStateAllows)
{
    // The persistence object is built on this data set and host, so both are declared first and
    // outlive it.
    CAcDataObj set;
    LoneHost host;
    ComPtr<CAcDataPersist> p(new CAcDataPersist(set, host));
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ComPtr<IStorage> empty = Testing::memoryStorage();
    // The calls are stored as functions and run later in list order. Each expected result depends
    // on the state the earlier steps left, so steps cannot be moved or dropped on their own.
    struct Step {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // The path is InitNew, Save, HandsOffStorage, SaveCompleted with a storage, Load. A refused
    // call leaves the state alone: Save succeeds right after the one that got a null storage, and
    // Load after two failed ones. Load is accepted on an object already in use, while a second
    // InitNew is not.
    const std::vector<Step> steps{
        {"IsDirty before InitNew", [&] { return p->IsDirty(); }, E_UNEXPECTED},
        {"Save before InitNew", [&] { return p->Save(storage.get(), FALSE); }, E_UNEXPECTED},
        {"SaveCompleted before a save", [&] { return p->SaveCompleted(nullptr); }, E_UNEXPECTED},
        {"HandsOffStorage before InitNew", [&] { return p->HandsOffStorage(); }, E_UNEXPECTED},
        {"InitNew", [&] { return p->InitNew(nullptr); }, S_OK},
        {"InitNew again", [&] { return p->InitNew(nullptr); }, E_UNEXPECTED},
        {"IsDirty", [&] { return p->IsDirty(); }, S_FALSE},
        {"Save without a storage", [&] { return p->Save(nullptr, FALSE); }, E_POINTER},
        {"Save", [&] { return p->Save(storage.get(), FALSE); }, S_OK},
        {"Save again", [&] { return p->Save(storage.get(), FALSE); }, E_UNEXPECTED},
        {"HandsOffStorage", [&] { return p->HandsOffStorage(); }, S_OK},
        {"HandsOffStorage again", [&] { return p->HandsOffStorage(); }, E_UNEXPECTED},
        {"SaveCompleted without a storage after hands-off", [&] { return p->SaveCompleted(nullptr); },
         E_UNEXPECTED},
        {"SaveCompleted", [&] { return p->SaveCompleted(storage.get()); }, S_OK},
        {"Load without a storage", [&] { return p->Load(nullptr); }, E_POINTER},
        {"Load of a storage without the stream", [&] { return p->Load(empty.get()); }, E_FAIL},
        {"Load", [&] { return p->Load(storage.get()); }, S_OK},
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.call(), s.expected) << s.what;
    // A storage without the stream makes Load fail silently; a message comes only when the stream
    // is there but cannot be read.
    EXPECT_TRUE(messages.messages().isEmpty());
    // Gone with its data set: nothing more.
    p->Detach();
    EXPECT_EQ(p->IsDirty(), E_UNEXPECTED);
    // The storage still holds the stream that loaded above, so the refusal comes from the
    // detachment alone.
    EXPECT_EQ(p->Load(storage.get()), E_UNEXPECTED);
}

TEST_F(AreaMeterStorageTest, ADocumentWithDataSetsOneThreeFourComesBackWhole)
{
    fillNumbersOneThreeFour(*ctrl);
    const QStringList three = regionsOf(*ctrl, "three");
    const QStringList four = regionsOf(*ctrl, "four");
    // Two regions and the new-region row.
    ASSERT_EQ(three.size(), 3);
    ComPtr<IStorage> doc = Testing::memoryStorage();
    ASSERT_EQ(ctrl->Save(doc.get(), FALSE), S_OK);
    ComPtr<IStorage> data = sub(doc.get(), "Data.1");
    // Three data sets, "three" (number 3) shown, first column 1, the widths.
    EXPECT_EQ(streamBytes(data.get(), "DataHeader.1"),
              hexBytes("03000000 03000000 01000000 ffffffff ffffffff ffffffff 5a000000"
                       "ffffffff ffffffff ffffffff 96000000"));
    // In ascending number: "DataSet2.1" holds number 3.
    EXPECT_EQ(streamBytes(sub(data.get(), "DataSet2.1").get(), "DataSetName.1"),
              hexBytes("057468726565 03000000"));

    // Into a control holding another data set, whose regions the host is told to drop.
    ComPtr<CAreaMeterCtrl> other(new CAreaMeterCtrl);
    ASSERT_TRUE(add(*other, "held", tri));
    ASSERT_TRUE(other->AddRegion("held", 0, 2, 0x0000FF, 5, ""));
    QStringList events;
    // Connected after "held" got its region, so the list holds only what the load raises.
    QObject::connect(other.get(), &CAreaMeterCtrl::AddArea,
                     [&](const QString& n, SHORT id, double, double, LONG, SHORT, BOOL) {
                         events << QStringLiteral("A %1 %2").arg(n).arg(id);
                     });
    QObject::connect(other.get(), &CAreaMeterCtrl::RemoveArea,
                     [&](const QString& n, SHORT id, double, double) {
                         events << QStringLiteral("R %1 %2").arg(n).arg(id);
                     });
    ASSERT_EQ(other->Load(doc.get()), S_OK);
    EXPECT_FALSE(other->dataSet("held"));
    // Removals come first, then the stored regions by data-set number and row. "one" has no
    // regions and new-region rows are not announced, so neither appears.
    EXPECT_EQ(events, (QStringList{"R held 1", "A three 2", "A three 3", "A four 1"}));
    EXPECT_EQ(other->shownName(), "three");
    EXPECT_EQ(other->GetFactor(), 2.0);
    const CIndexCtrl& strip = other->indexStrip();
    ASSERT_EQ(strip.GetItemCount(), 3);
    for (const char* name : {"one", "three", "four"})
        ASSERT_TRUE(other->dataSet(name)) << name;
    // The stored numbers are kept with their gap, not counted afresh from 1.
    EXPECT_EQ(other->dataSet("one")->number, 1);
    EXPECT_EQ(other->dataSet("three")->number, 3);
    EXPECT_EQ(other->dataSet("four")->number, 4);
    EXPECT_EQ(other->dataSet("four")->photometricMode, 3);
    EXPECT_TRUE(other->dataSet("four")->points.owned());
    EXPECT_EQ(other->dataSet("four")->points.count(), LONG(falling.x.size()));
    EXPECT_EQ(other->GetColumnWidth(3), 90);
    EXPECT_EQ(other->GetColumnWidth(7), 150);
    // -1 stands for a column whose width was never set, which must survive the round trip as well.
    EXPECT_EQ(other->GetColumnWidth(2), -1);
    EXPECT_EQ(other->shownTable()->GetColWidth(3), 90);
    // The new-region rows take the AreaID after the counter that was stored with them.
    const QStringList fourBack = regionsOf(*other, "four");
    ASSERT_EQ(fourBack.size(), 2);
    // Only the region rows can be compared as they are, because the new-region row gets another
    // AreaID on loading. Here the counter was 2, so that row comes back with 3.
    EXPECT_EQ(fourBack[0], four[0]);
    EXPECT_TRUE(fourBack[1].startsWith("2:3 --- ")) << fourBack[1].toStdString();
    const QStringList back = regionsOf(*other, "three");
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back.mid(0, 2), three.mid(0, 2));
    EXPECT_TRUE(back[2].startsWith("3:5 --- ")) << back[2].toStdString();

    // The next region and the next data set continue the counters.
    ASSERT_TRUE(other->AddRegion("three", 0, 1, -1, -1, ""));
    // The region takes over the new-region row together with its AreaID: the counter 4 was stored,
    // the load made it 5, and 5 is what the region gets.
    EXPECT_EQ(other->dataSet("three")->regions.FindByRow(3)->areaId, 5);
    ASSERT_TRUE(add(*other, "five", tri));
    // One more than the highest loaded number, 4; the free 2 is not used.
    EXPECT_EQ(other->dataSet("five")->number, 5);
}

TEST_F(AreaMeterStorageTest, DamagedOrMissingPartsAreRefusedAndChangeNothing)
{
    fillNumbersOneThreeFour(*ctrl);
    struct Damage {
        const char* what;
        std::function<void(IStorage* data)> apply;
        bool reported; // the damage is shown to the user, naming the stream
    };
    // Replaces the whole stream. A failed assertion leaves only this lambda.
    const auto write = [](IStorage* s, const char* name, const char* hex) {
        ASSERT_EQ(WriteWholeStream(s, name, hexBytes(hex)), S_OK);
    };
    // Missing parts and bad headers, names or numbers are refused without a message. Only the last
    // two cases, where a regions stream exists but its contents do not add up, are reported to the
    // user.
    const std::vector<Damage> damages{
        {"header cut short", [&](IStorage* d) { write(d, "DataHeader.1", "03000000 0300"); }, false},
        {"negative data-set count",
         [&](IStorage* d) {
             write(d, "DataHeader.1",
                   "ffffffff 03000000 01000000 ffffffff ffffffff ffffffff "
                   "ffffffff ffffffff ffffffff ffffffff ffffffff");
         },
         false},
        {"more data sets announced than stored",
         [&](IStorage* d) {
             // Only "DataSet1.1" to "DataSet3.1" exist, so the fourth announced data set cannot be
             // opened.
             write(d, "DataHeader.1",
                   "04000000 03000000 01000000 ffffffff ffffffff ffffffff "
                   "ffffffff ffffffff ffffffff ffffffff ffffffff");
         },
         false},
        {"a data set's storage missing", [&](IStorage* d) { d->DestroyElement(olestr("DataSet2.1")); },
         false},
        {"a name stream missing",
         [&](IStorage* d) { sub(d, "DataSet1.1")->DestroyElement(olestr("DataSetName.1")); }, false},
        {"two data sets with one number",
         [&](IStorage* d) { write(sub(d, "DataSet3.1").get(), "DataSetName.1", "04666f7572 03000000"); },
         false},
        {"a number below 1",
         [&](IStorage* d) { write(sub(d, "DataSet1.1").get(), "DataSetName.1", "036f6e65 00000000"); },
         false},
        {"points missing", [&](IStorage* d) { sub(d, "DataSet3.1")->DestroyElement(olestr("X Data.1")); },
         false},
        {"regions missing",
         [&](IStorage* d) { sub(d, "DataSet2.1")->DestroyElement(olestr("AreaMeterRegions")); }, false},
        {"a region count beyond the stream",
         [&](IStorage* d) {
             // No record follows the widths, so the announced count cannot be met. The damage sits
             // in the last data set: the two before it are intact, and still nothing of them may
             // reach the control.
             write(sub(d, "DataSet3.1").get(), "AreaMeterRegions",
                   "ffffff7f 00000000 000000000000f03f 0100 ffffffff ffffffff ffffffff ffffffff "
                   "ffffffff ffffffff ffffffff ffffffff");
         },
         true},
        {"a description longer than the stream",
         [&](IStorage* d) {
             // The record is complete up to its description, whose announced length exceeds the
             // single byte that follows.
             write(sub(d, "DataSet3.1").get(), "AreaMeterRegions",
                   "01000000 00000000 000000000000f03f 0200 ffffffff ffffffff ffffffff ffffffff "
                   "ffffffff ffffffff ffffffff ffffffff 01000000 0100 000000000000f03f 0000000000000840 "
                   "ff000000 02000000 000000000000f03f 000000000000f03f 0000000000000040 ff0010 41");
         },
         true},
    };
    for (const Damage& d : damages) {
        ComPtr<IStorage> doc = Testing::memoryStorage();
        // A fresh, intact save for each case, so one damage never adds to another. The control's
        // own Save may be repeated without SaveCompleted, unlike that of a data set's object.
        ASSERT_EQ(ctrl->Save(doc.get(), FALSE), S_OK);
        d.apply(sub(doc.get(), "Data.1").get());

        ComPtr<CAreaMeterCtrl> other(new CAreaMeterCtrl);
        ASSERT_TRUE(add(*other, "held", tri));
        ASSERT_TRUE(other->AddRegion("held", 0, 2, 0x0000FF, 5, ""));
        // Column 2 has a width here and column 3 in the saved document. The checks for 70 and -1
        // below therefore show that no stored width slipped in before the load failed.
        other->SetColumnWidth(2, 70, nullptr, false);
        const QStringList before = regionsOf(*other, "held");
        // Emptied for each case, so the count below belongs to this load alone.
        messages.clear();
        EXPECT_TRUE(FAILED(other->Load(doc.get()))) << d.what;
        EXPECT_EQ(regionsOf(*other, "held"), before) << d.what;
        EXPECT_EQ(other->indexStrip().GetItemCount(), 1) << d.what;
        EXPECT_EQ(other->shownName(), "held") << d.what;
        EXPECT_EQ(other->GetColumnWidth(2), 70) << d.what;
        EXPECT_EQ(other->GetColumnWidth(3), -1) << d.what;
        // An assertion, because the text check below reads the first message and needs it to
        // exist.
        ASSERT_EQ(messages.messages().size(), d.reported ? 1 : 0) << d.what;
        if (d.reported) {
            EXPECT_TRUE(messages.messages()[0].text.contains("AreaMeterRegions")) << d.what;
        }
    }

    // No "Data.1": its error; a "Data.1" without a header: nothing stored, nothing changed.
    ComPtr<IStorage> none = Testing::memoryStorage();
    EXPECT_TRUE(FAILED(ctrl->Load(none.get())));
    ComPtr<IStorage> data;
    ASSERT_EQ(none->CreateStorage(olestr("Data.1"), STGM_CREATE | kRW, 0, 0, data.put()), S_OK);
    data = nullptr;
    // S_FALSE is a success code: a caller that tests only with FAILED goes on, and the three data
    // sets stay.
    EXPECT_EQ(ctrl->Load(none.get()), S_FALSE);
    EXPECT_EQ(ctrl->indexStrip().GetItemCount(), 3);
}

TEST_F(AreaMeterStorageTest, ADataSetsOwnLoadReplacesItsRegionsOrKeepsThemWhenDamaged)
{
    ASSERT_TRUE(add(*ctrl, "s", tri));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, 0x0000FF, 2, "kept"));
    ComPtr<IPersistStorage> p = persistOf(*ctrl, "s");
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(p->Save(storage.get(), FALSE), S_OK);
    ASSERT_EQ(p->SaveCompleted(nullptr), S_OK);
    const QStringList saved = regionsOf(*ctrl, "s");

    // Changed afterwards, then loaded again: the saved regions, announced; the changed ones dropped.
    ASSERT_TRUE(ctrl->AddRegion("s", 0, 4, -1, -1, ""));
    ASSERT_TRUE(ctrl->RemoveRegion("s", 1, 3));
    // Recording starts after the changes above, so their own signals are not in the list.
    QStringList events;
    QObject::connect(ctrl.get(), &CAreaMeterCtrl::AddArea,
                     [&](const QString&, SHORT id, double, double, LONG, SHORT, BOOL) {
                         events << QString("A%1").arg(id);
                     });
    QObject::connect(ctrl.get(), &CAreaMeterCtrl::RemoveArea,
                     [&](const QString&, SHORT id, double, double) { events << QString("R%1").arg(id); });
    ASSERT_EQ(p->Load(storage.get()), S_OK);
    // The region added after the save has AreaID 2 and the saved one 1, which had been removed:
    // the load drops 2 and announces 1.
    EXPECT_EQ(events, (QStringList{"R2", "A1"}));
    EXPECT_EQ(regionsOf(*ctrl, "s").mid(0, 1), saved.mid(0, 1));
    // The loaded region and a new-region row after it.
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 2);
    EXPECT_EQ(p->IsDirty(), S_FALSE);

    // A damaged stream: reported with the stream's name, the regions kept.
    ASSERT_EQ(WriteWholeStream(storage.get(), "AreaMeterRegions", hexBytes("05000000 0000")), S_OK);
    events.clear();
    const QStringList before = regionsOf(*ctrl, "s");
    EXPECT_EQ(p->Load(storage.get()), E_FAIL);
    // The whole list is compared, new-region row included, so a failed load must not move the
    // AreaID counter either.
    EXPECT_EQ(regionsOf(*ctrl, "s"), before);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains("AreaMeterRegions"));

    // A reference kept past the data set's removal: nothing more.
    ASSERT_TRUE(ctrl->RemoveData("s"));
    // The storage still holds the damaged stream, which gave E_FAIL above. E_UNEXPECTED shows that
    // the missing data set is noticed before the stream is judged.
    EXPECT_EQ(p->Load(storage.get()), E_UNEXPECTED);
    IUnknown* object = nullptr;
    EXPECT_FALSE(ctrl->GetDataSetIUnk("s", &object));
    // The output pointer stays null on failure, so there is no reference to release.
    EXPECT_EQ(object, nullptr);
}

} // namespace AreaMeterStorageTesting
