/*
 * Drives the kinetics table inside a control host, by direct calls, automation, commands and cell
 * edits, and checks it through recorded events, values read back and grid cells. The fixture
 * registers the row and data-set classes before a test makes a table, and revokes them afterwards.
 * Tests start from a table initialised with InitNew, while the storage test also loads into bare
 * hosts, since a loaded control refuses InitNew. Courses come mostly from one helper that frees
 * its arrays on return, so later recalculations show that the table kept copies. Rights are
 * switched off through a set in a derived table, which takes effect in the middle of a test.
 */
#include "KineMainGridTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QMenu>
#include <QSignalSpy>

#include <memory>
#include <set>

namespace KineticsTableTesting {

using namespace KineMainGridTestSupport;
using Testing::queryAs;

// A table whose rights the test switches.
class RightsTable : public CKineticsTable {
public:
    // Right ids listed here are refused; other ids go on to the control's own answer. The set is
    // consulted on each call, so a test can change it without making a new table.
    std::set<UINT> disabled;
    BOOL IsTokenEnabled(UINT id) const override
    {
        return disabled.count(id) ? FALSE : CKineticsTable::IsTokenEnabled(id);
    }
    using CKineticsTable::IsTokenEnabled;
    using CKineticsTable::LoadContextMenu;
};

using TableHost = Testing::ControlHost<RightsTable>;

// The table's own class needs no registration here, because TableHost gets the control type as a
// template argument.
class KineticsTableTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsData>(CLSID_KineticsData, &m_rowCookie), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsDataset>(CLSID_KineticsDataset, &m_setCookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_rowCookie);
        CoRevokeClassObject(m_setCookie);
        Testing::TempEnvTest::TearDown();
    }
    // A new table, initialised as a host does.
    std::unique_ptr<TableHost> newTable()
    {
        auto host = std::make_unique<TableHost>();
        // EXPECT is used because ASSERT returns without a value and can't stand in a function that
        // returns a pointer.
        EXPECT_EQ(queryAs<IPersistStorage>(host->ref.get())->InitNew(Testing::memoryStorage().get()), S_OK);
        return host;
    }
    // A course added through AddData from arrays the caller frees right after.
    static BOOL addCourse(CKineticsTable* table, const QString& name, const std::vector<double>& values,
                          double start, double end)
    {
        // Both vectors die when the function returns. A row that kept these pointers would read
        // freed memory at its next recalculation, for example in SetTimeUnit.
        auto t = std::make_unique<std::vector<double>>(tenSeconds());
        auto a = std::make_unique<std::vector<double>>(values);
        return table->AddData(name, t->data(), a->data(), LONG(t->size()), TRUE, TRUE, TimeUnitSeconds, "",
                              340, start, end, 2, 0.5, "");
    }
    // The column is looked up by field id on each call, so tests don't depend on the order of the
    // columns.
    static DWORD col(CKineticsTable* table, UINT field) { return table->grid()->FindCol(field); }

    DWORD m_rowCookie = 0, m_setCookie = 0;
};

TEST_F(KineticsTableTest, AddDataThroughAutomationCopiesTheCourse)
{
    auto host = newTable();
    RightsTable* table = host->control;
    QSignalSpy calculated(table, &CKineticsTable::ActivityCalculated);
    {
        // The arrays live in this inner block alone, so the recalculation after it can't be
        // reading the caller's memory.
        auto t = std::make_unique<std::vector<double>>(tenSeconds());
        auto a = std::make_unique<std::vector<double>>(kHandCourse);
        using V = Platform::Com::Variant;
        V name = V::fromString("K1"), sample = V::fromString("S"), remarks = V::fromString("");
        VARIANT x{}, y{};
        // An array travels as a by-reference double that points to its first element. The VARIANT
        // carries no length, so the points argument (10) tells the table how far it may read.
        x.vt = VT_BYREF | VT_R8;
        x.pdblVal = t->data();
        y.vt = VT_BYREF | VT_R8;
        y.pdblVal = a->data();
        V points = V::fromLong(10), yes = V::fromLong(TRUE), unit = V::fromLong(1),
          wavelength = V::fromDouble(340), start = V::fromDouble(2), end = V::fromDouble(7),
          factor = V::fromDouble(2), correction = V::fromDouble(0.5);
        Platform::Com::Variant result;
        ASSERT_EQ(TevOcx::InvokeMember(host->ref.get(), DISPID_KINE_ADDDATA, DISPATCH_METHOD,
                                       {&name, &x, &y, &points, &yes, &yes, &unit, &sample, &wavelength,
                                        &start, &end, &factor, &correction, &remarks},
                                       &result),
                  S_OK);
        // The method's BOOL comes back as a 32-bit integer, not as VT_BOOL, so TRUE is 1 here and
        // not -1.
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, TRUE);
    } // the host frees its arrays
    ASSERT_EQ(calculated.size(), 1);
    EXPECT_EQ(calculated[0][0].toString(), "K1");
    EXPECT_EQ(calculated[0][1].toInt(), TRUE);
    EXPECT_NEAR(calculated[0][2].toDouble(), 0.6102857142857, 1e-12);

    table->SetTimeUnit(TimeUnitMinutes); // every row recalculates from its own copy
    ASSERT_EQ(calculated.size(), 2);
    // Exact equality is meant: the time unit must not alter the activity, and the same points must
    // give the same bits.
    EXPECT_EQ(calculated[1][2].toDouble(), calculated[0][2].toDouble());

    // The spies start before the refused calls and the unit change, so the single history entry
    // checked below also shows that none of those wrote one.
    QSignalSpy history(table, &CKineticsTable::HisoryCreated);
    QSignalSpy range(table, &CKineticsTable::RangeSelected);
    EXPECT_FALSE(table->SetActivityRegion("K1", 6.6, 2.4));
    EXPECT_FALSE(table->SetActivityRegion("nobody", 2, 7));
    table->SetTimeUnit(TimeUnitSeconds);
    // Names are matched without regard to case: "k1" finds "K1". The unit was set back to seconds
    // first, because the history text gives its times in the table's current unit.
    ASSERT_TRUE(table->SetActivityRegion("k1", 3, 8));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0][1].toString(),
              QString::fromUtf8("ﾒｲﾝ ﾃｰﾌﾞﾙ - 範囲の変更  開始時間: 2.000(秒) から 3.000(秒) , "
                                "終了時間 7.000(秒) から 8.000(秒)"));
    // Typing a new start into the cell does fire RangeSelected, as the edits test shows; calling
    // the method does not.
    EXPECT_EQ(range.size(), 0) << "the method itself selects no range";
}

TEST_F(KineticsTableTest, ScanStreamsCopiesAndEndsLikeAWholeCourse)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "Whole", kHandCourse, 2, 7));
    auto t = std::make_unique<std::vector<double>>(tenSeconds());
    auto a = std::make_unique<std::vector<double>>(kHandCourse);
    // The scan gets the whole buffers at the start, and AddDataPoints then announces how many
    // points are filled so far. A null time array is refused.
    ASSERT_TRUE(table->StartScan("Scan", t->data(), a->data(), TimeUnitSeconds, 340, 2, 7, 2, 0.5));
    EXPECT_FALSE(table->StartScan("Bad", nullptr, a->data(), TimeUnitSeconds, 340, 2, 7, 2, 0.5));
    // The counts are running totals, not increments: 1, 4, 7, 10 ends with ten points, not 22. A
    // later 5 would go backwards and is refused.
    for (LONG n : {1L, 4L, 7L, 10L})
        ASSERT_TRUE(table->AddDataPoints("Scan", n));
    EXPECT_FALSE(table->AddDataPoints("Scan", 5)) << "below the points announced";
    EXPECT_FALSE(table->AddDataPoints("Whole", 10)) << "not scanning";
    ASSERT_TRUE(table->FinishScan("Scan"));
    // Finishing ends the scanning state, so a second call finds no running scan.
    EXPECT_FALSE(table->FinishScan("Scan"));
    // The buffers are freed before the unit change makes the rows recalculate, so a finished scan
    // must have its own copy of the points.
    t.reset();
    a.reset();
    table->SetTimeUnit(TimeUnitMinutes);
    const CKineticsGrid* grid = table->grid();
    const DWORD whole = grid->GetDataset()->RowByName("Whole"), scan = grid->GetDataset()->RowByName("Scan");
    // Both rows hold the same points and parameters, so their cells must agree as text, whichever
    // way the course arrived.
    for (UINT field : {FieldActivity, FieldSD, FieldMAbsMin, FieldInitial, FieldStart, FieldEnd})
        EXPECT_EQ(grid->GetValueRowCol(scan, col(table, field)),
                  grid->GetValueRowCol(whole, col(table, field)))
            << field;
    EXPECT_EQ(grid->GetValueRowCol(scan, col(table, FieldGraph)), "1");
}

TEST_F(KineticsTableTest, EditsFireTheirEventsAndHistoryTexts)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "K", kHandCourse, 2, 7));
    // The columns are switched on before any cell is looked up, since the edits below need a
    // column for each of their fields.
    table->SetColumns(0xFFFF);
    table->SetTimeUnit(TimeUnitSeconds);
    CKineticsGrid* grid = table->grid();
    const DWORD r = grid->GetDataset()->RowByName("K");
    QSignalSpy sample(table, &CKineticsTable::SampleIDModified),
        factor(table, &CKineticsTable::FactorModified),
        correction(table, &CKineticsTable::CorrectionFactorModified),
        remark(table, &CKineticsTable::RemarkModified), range(table, &CKineticsTable::RangeSelected),
        graph(table, &CKineticsTable::DisplayOnGraph), history(table, &CKineticsTable::HisoryCreated);
    // One case per editable field: what is typed, which event must fire and the exact history
    // text.
    struct Edit {
        UINT field;
        const char* typed;
        QSignalSpy* event;
        const char* history;
    } edits[] = {
        {FieldSampleID, "S-1", &sample, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｻﾝﾌﾟﾙ ID を \"\"から\"S-1\"へ変更"},
        {FieldFactor, "3", &factor, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 係数を 2.000 から 3.000 へ変更"},
        {FieldCorrection, "0.25", &correction, "ﾒｲﾝ ﾃｰﾌﾞﾙ - 補正係数を 0.500 から 0.250 へ変更"},
        {FieldComment, "ok", &remark, "ﾒｲﾝ ﾃｰﾌﾞﾙ - ｺﾒﾝﾄを \"\" から \"ok\" へ変更"},
        {FieldStart, "8", &range,
         "ﾒｲﾝ ﾃｰﾌﾞﾙ - 範囲の変更  開始時間: 2.000(秒) から 7.000(秒) , 終了時間 7.000(秒) から 8.000(秒)"},
    };
    for (const Edit& e : edits) {
        // Clearing the history here and taking the event out below leaves both empty between
        // cases, so a count of 1 belongs to the current edit.
        history.clear();
        ASSERT_TRUE(grid->EditCell(r, col(table, e.field), e.typed)) << e.typed;
        ASSERT_EQ(e.event->size(), 1) << e.typed;
        EXPECT_EQ(e.event->takeFirst()[0].toString(), "K");
        ASSERT_EQ(history.size(), 1) << e.typed;
        EXPECT_EQ(history[0][1].toString(), QString::fromUtf8(e.history));
        EXPECT_EQ(history[0][2].toInt(), 0);
    }
    EXPECT_EQ(table->row("K")->RegionStart(), 7) << "a start after the end swaps them";
    history.clear();
    // A course added by the helper starts with its graph check on, so the first click reports
    // FALSE.
    ASSERT_TRUE(grid->ClickButton(r, col(table, FieldGraph)));
    ASSERT_EQ(graph.size(), 1);
    EXPECT_EQ(graph[0][1].toInt(), FALSE);
    EXPECT_EQ(history.size(), 0) << "checks leave no history";
}

TEST_F(KineticsTableTest, RightsAndGlpGuardEditing)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "K", kHandCourse, 2, 7));
    CKineticsGrid* grid = table->grid();
    const DWORD r = grid->GetDataset()->RowByName("K");
    table->SetColumns(0xFFFF);

    // GLP mode locks the fields that change the result, the region and both factors, while the
    // comment stays editable.
    table->SetGLP(TRUE);
    for (UINT field : {FieldStart, FieldEnd, FieldFactor, FieldCorrection})
        EXPECT_FALSE(grid->EditCell(r, col(table, field), "3")) << field;
    EXPECT_TRUE(grid->EditCell(r, col(table, FieldComment), "c"));
    table->SetGLP(FALSE);

    // Without the modify right even the comment is locked, which goes further than GLP mode.
    table->disabled = {kModifyRight};
    // SetColumns and SetTimeUnit report no failure, so a refusal shows only when the property is
    // read back unchanged.
    const LONG columns = table->GetColumns();
    table->SetColumns(0x2);
    EXPECT_EQ(table->GetColumns(), columns);
    table->SetTimeUnit(TimeUnitHours);
    EXPECT_EQ(table->GetTimeUnit(), TimeUnitOriginal);
    EXPECT_FALSE(table->SetActivityRegion("K", 3, 8));
    for (UINT field : {FieldSampleID, FieldFactor, FieldStart, FieldComment})
        EXPECT_FALSE(grid->EditCell(r, col(table, field), "4")) << field;
    QSignalSpy properties(table, &CKineticsTable::Properties);
    table->RunCommand(ID_KINE_PROPERTIES);
    EXPECT_EQ(properties.size(), 0);
    // The same command works again once the right is back, so the right is checked when the
    // command runs and not kept from earlier.
    table->disabled.clear();
    table->RunCommand(ID_KINE_PROPERTIES);
    EXPECT_EQ(properties.size(), 1);
}

TEST_F(KineticsTableTest, PropertiesAndTheActiveDataSet)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kHandCourse, 2, 7));
    ASSERT_TRUE(addCourse(table, "B", kHandCourse, 2, 7));

    // 4 and -1 lie just outside the valid units 0 to 3; both are ignored and the unit stays as it
    // was.
    for (SHORT refused : {SHORT(4), SHORT(-1)}) {
        table->SetTimeUnit(refused);
        EXPECT_EQ(table->GetTimeUnit(), TimeUnitOriginal) << refused;
    }
    // The flag is cleared first because the steps above may have set it. Writing 5, the value
    // already held, must leave it clear, while 40 sets it.
    table->SetModifiedFlag(false);
    table->SetDecimalPointsSD(5);
    EXPECT_FALSE(table->IsModified()) << "the same value";
    table->SetDecimalPointsSD(40);
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(table->GetDecimalPointsSD(), 40) << "the property keeps its value";

    // The stock caption through automation, and the delete command's status text.
    Platform::Com::Variant caption;
    ASSERT_EQ(TevOcx::InvokeMember(host->ref.get(), DISPID_KINE_CAPTION, DISPATCH_PROPERTYGET, {}, &caption),
              S_OK);
    ASSERT_EQ(caption.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(caption.bstrVal), QString::fromUtf8("ﾒｲﾝ ﾃｰﾌﾞﾙ"));
    QString status;
    ASSERT_TRUE(table->GetMessageString(ID_KINE_DELETE, status));
    EXPECT_EQ(status, QString::fromUtf8("ﾃｰﾌﾞﾙから選択されたﾃﾞｰﾀを削除します。"));

    // The active data set is held by name, so it must follow a rename of its own row and ignore
    // renames and removals of others. An empty new name is refused.
    table->SetActiveDataset("A");
    EXPECT_TRUE(table->Rename("b", "B2"));
    EXPECT_EQ(table->GetActiveDataset(), "A") << "another row renamed";
    EXPECT_TRUE(table->Rename("a", "A2"));
    EXPECT_EQ(table->GetActiveDataset(), "A2");
    EXPECT_FALSE(table->Rename("A2", ""));
    EXPECT_TRUE(table->RemoveData("B2"));
    EXPECT_EQ(table->GetActiveDataset(), "A2");

    // Showing the host announces the active data set and its region, so the spies must exist
    // before the window is shown. Hiding the table withdraws the selection with FALSE and an empty
    // name.
    QSignalSpy enable(table, &CKineticsTable::EnableRangeSelection),
        range(table, &CKineticsTable::RangeSelected);
    host->window.show();
    ASSERT_EQ(enable.size(), 1);
    EXPECT_EQ(enable[0][0].toInt(), TRUE);
    EXPECT_EQ(enable[0][1].toString(), "A2");
    ASSERT_EQ(range.size(), 1);
    EXPECT_EQ(range[0][1].toDouble(), 2);
    EXPECT_EQ(range[0][2].toDouble(), 7);
    table->hide();
    ASSERT_EQ(enable.size(), 2);
    EXPECT_EQ(enable[1][0].toInt(), FALSE);
    EXPECT_EQ(enable[1][1].toString(), "");

    // Removing the active row leaves no active data set; a second removal finds no row and returns
    // FALSE.
    EXPECT_TRUE(table->RemoveData("a2"));
    EXPECT_EQ(table->GetActiveDataset(), "");
    EXPECT_FALSE(table->RemoveData("A2"));
}

TEST_F(KineticsTableTest, StorageRoundTripInAFreshTable)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    {
        auto host = newTable();
        ASSERT_TRUE(addCourse(host->control, "A", kHandCourse, 2, 7));
        // This region starts and ends at 4. It has no width to calculate from, so the row is
        // stored without results and must load that way.
        ASSERT_TRUE(addCourse(host->control, "One", kHandCourse, 4, 4));
        host->control->SetTimeUnit(TimeUnitMinutes);
        host->control->SetActiveDataset("A");
        ASSERT_EQ(queryAs<IPersistStorage>(host->ref.get())->Save(storage.get(), TRUE), S_OK);
    }
    // A bare host is used because newTable() calls InitNew, and a control is initialised either by
    // InitNew or by Load. The E_UNEXPECTED check below shows the second attempt being refused.
    TableHost fresh;
    ASSERT_EQ(queryAs<IPersistStorage>(fresh.ref.get())->Load(storage.get()), S_OK);
    EXPECT_EQ(fresh->GetTimeUnit(), TimeUnitMinutes);
    EXPECT_EQ(fresh->GetActiveDataset(), "A");
    const CKineticsData* a = fresh->row("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Loaded());
    // The points are not stored with the row. The activity checked next therefore comes from the
    // saved result, not from a new calculation.
    EXPECT_EQ(a->PointCount(), 0u);
    EXPECT_NEAR(a->Activity(), 0.6102857142857, 1e-12);
    ASSERT_NE(fresh->row("One"), nullptr);
    EXPECT_FALSE(fresh->row("One")->HasResults());
    EXPECT_EQ(queryAs<IPersistStorage>(fresh.ref.get())->InitNew(storage.get()), E_UNEXPECTED);

    // A stored time unit outside 0 to 3 loads as 0.
    TevOcx::CPropExchange stored(true);
    ASSERT_EQ(stored.readFrom(storage.get()), S_OK);
    TevOcx::CPropExchange changed(false);
    for (const auto& [name, value] : stored.properties()) {
        Platform::Com::Variant v = name == "TimeUnit" ? Platform::Com::Variant::fromLong(7) : value;
        changed.ExchangeProp(name, v.vt, v, nullptr);
    }
    ASSERT_EQ(changed.writeTo(storage.get()), S_OK);
    TableHost again;
    ASSERT_EQ(queryAs<IPersistStorage>(again.ref.get())->Load(storage.get()), S_OK);
    EXPECT_EQ(again->GetTimeUnit(), TimeUnitOriginal);
}

TEST_F(KineticsTableTest, ClipboardCommandsAndTheDeleteCommand)
{
    auto host = newTable();
    RightsTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kHandCourse, 2, 7));
    ASSERT_TRUE(addCourse(table, "B", kHandCourse, 2, 7));
    // Grid rows count from 1 here, so row 2 is the second course and the command must name "B"
    // alone.
    table->grid()->SelectRange(TevGrid::CGXRange().SetRows(2));
    QSignalSpy deleted(table, &CKineticsTable::DeleteDataSet);
    table->RunCommand(ID_KINE_DELETE);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0][0].toStringList(), QStringList{"B"});

    EXPECT_TRUE(table->IsEnabled(TevOcx::OcxCopy));
    // The clipboard right is checked in two places: the command's enabled state and the copy
    // itself, so a direct call is refused too.
    table->disabled = {kClipboardUseRight};
    EXPECT_FALSE(table->IsEnabled(TevOcx::OcxCopy));
    EXPECT_FALSE(table->CopyToClipboard());
}

// The menu's items and the commands they run follow the rights: Copy the clipboard right,
// Properties the modify right; Delete needs neither.
TEST_F(KineticsTableTest, TheMenuAndItsCommandsFollowTheRights)
{
    // The four cases are all combinations of the two rights, with the state expected for each menu
    // item.
    const struct {
        std::set<UINT> disabled;
        bool copy, properties;
    } cases[] = {
        {{}, true, true},
        {{kModifyRight}, true, false},
        {{kClipboardUseRight}, false, true},
        {{kModifyRight, kClipboardUseRight}, false, false},
    };
    for (const auto& c : cases) {
        // Gives each case its own number in a failure message: 0 with no right disabled, 11 for
        // modify, 10 for clipboard and 21 for both.
        SCOPED_TRACE(c.disabled.size() * 10 + c.disabled.count(kModifyRight));
        auto host = newTable();
        RightsTable* table = host->control;
        ASSERT_TRUE(addCourse(table, "A", kHandCourse, 2, 7));
        table->SelectAll(); // something to copy
        table->disabled = c.disabled;
        QMenu menu;
        ASSERT_TRUE(table->LoadContextMenu(kKineticsContextMenu, menu));
        // The items are checked by position: Copy is first and Properties second.
        ASSERT_EQ(menu.actions().size(), 2);
        EXPECT_EQ(menu.actions()[0]->isEnabled(), c.copy);
        EXPECT_EQ(menu.actions()[1]->isEnabled(), c.properties);
        // An id that belongs to no menu is refused.
        EXPECT_FALSE(table->LoadContextMenu(kKineticsContextMenu + 1, menu));

        QSignalSpy properties(table, &CKineticsTable::Properties),
            deleted(table, &CKineticsTable::DeleteDataSet);
        // The command is run directly, past the menu, so a greyed item is not the only thing that
        // stops it.
        table->RunCommand(ID_KINE_PROPERTIES);
        table->RunCommand(ID_KINE_DELETE);
        EXPECT_EQ(properties.size(), c.properties ? 1 : 0);
        EXPECT_EQ(deleted.size(), 1);
    }
    auto host = newTable();
    QString status;
    EXPECT_TRUE(host->control->GetMessageString(ID_KINE_DELETE, status));
    EXPECT_FALSE(status.isEmpty());
}

} // namespace KineticsTableTesting
