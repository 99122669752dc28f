// The enzyme analysis control as its host drives it: members called by dispatch id, the
// DataUpdated reports of edits, its one undo step, the Select Km and Vmax member, rights and menu,
// and its storage, registry and property exchange.
#include "MmCtrlTestSupport.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/EnzymeFit/SelectKmAndVmax.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "Common/TevUI/ListCtrlEx.h"

namespace MmCtrlTesting {

using namespace MmCtrlTestSupport;
using EnzymeData::KindInhibitor;
using EnzymeData::KindSubstrate;
using EnzymeData::KindWeight;

using MmCtrlTest = CtrlTest;

// Runs work on the modal dialog once it is up and active.
void onModal(std::function<void(QWidget*)> work)
{
    // The dialog call that follows blocks in its own event loop, so the work has to be armed
    // before that call. The timer fires inside the nested loop and polls every 10 ms until a
    // dialog is there. Arm it directly before a call that opens a dialog; otherwise it keeps
    // polling and acts on whichever modal dialog comes next.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        // A dialog can be the modal widget shortly before its window is active. Waiting for both
        // lets the key clicks in the work reach a window that can hold focus.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isActiveWindow()) {
            // The timer stops before the work runs, since the work may turn the event loop and
            // would then be entered a second time. It has no parent, so it releases itself, and by
            // deleteLater because this code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            work(modal);
        }
    });
    timer->start();
}

// The blocks share one control and build on each other: the first ones leave "A" and "C" in the
// Michaelis-Menten table and an empty "A" in the Hill table, and later blocks read, rename and
// print these. Moving a block changes what the following ones find.
TEST_F(MmCtrlTest, MembersByDispatchIdAnswerAsTheHostExpects)
{
    // ActiveTable outside 0 to 2 only marks the control modified.
    ASSERT_EQ(ctrl->GetActiveTable(), MmTableIndex);
    for (LONG bad : {3, -1}) {
        // The flag is cleared for each value, so a TRUE afterwards comes from this put alone. The
        // put answers S_OK even though the table stays as it was, so the result code does not tell
        // the host that the value had no effect.
        ctrl->SetModifiedFlag(false);
        const V value = number(bad);
        EXPECT_EQ(ctrl->PutProperty(DISPID_MM_ACTIVETABLE, value), S_OK);
        EXPECT_TRUE(ctrl->IsModified()) << bad;
        EXPECT_EQ(ctrl->GetActiveTable(), MmTableIndex) << bad;
    }

    // A name exists once per table.
    EXPECT_EQ(create(MmTableIndex, "A"), TRUE);
    // Names are compared without regard to case, so "a" collides with "A". The same name is free
    // in the Hill table, and table 3 does not exist.
    EXPECT_EQ(create(MmTableIndex, "a"), FALSE);
    EXPECT_EQ(create(HillTableIndex, "A"), TRUE);
    EXPECT_EQ(create(3, "A"), FALSE);

    // Keys from 1, never reused.
    ASSERT_EQ(create(MmTableIndex, "B"), TRUE);
    ASSERT_EQ(create(MmTableIndex, "C"), TRUE);
    // Arguments are passed by address, so each needs a named variable that outlives the call. t0
    // is used again for the calls on this table down to the renames.
    V t0 = number(MmTableIndex), b = text("B");
    EXPECT_EQ(answer(DISPID_MM_REMOVEDATA, {&t0, &b}), TRUE);
    // A, B and C were given the keys 1, 2 and 3. With B removed, key 2 finds nothing while C keeps
    // key 3, so a key is not a position: two data sets remain, yet the highest key is 3.
    const struct {
        SHORT key;
        LONG found;
        const char* name;
    } keys[] = {{1, TRUE, "A"}, {2, FALSE, ""}, {3, TRUE, "C"}, {0, FALSE, ""}};
    for (const auto& k : keys) {
        // A new string for each key keeps the name found for one key from passing as the answer
        // for the next.
        Platform::Com::BStr name;
        V key = number(k.key), out = ref(VT_BSTR, name.put());
        EXPECT_EQ(answer(DISPID_MM_GETDATASETNAME, {&t0, &key, &out}), k.found) << k.key;
        EXPECT_EQ(name.toQString(), QString::fromUtf8(k.name)) << k.key;
    }
    EXPECT_EQ(answer(DISPID_MM_GETDATASETCOUNT, {&t0}), 2);

    // The inhibitor table answers its data set's common substrate as a row's [S].
    ASSERT_EQ(create(InhTableIndex, "I"), TRUE);
    // The row is added with [S] 0.7, but the common value 2.5 set below is what comes back for it.
    // [I] 1.5, the velocity 4.2 and the weight 3 are returned as they were given.
    ASSERT_EQ(add(InhTableIndex, "I", "i1", 0.7, 1.5, 4.2, 3), TRUE);
    V name = text("I"), two = real(2.5);
    ASSERT_EQ(answer(DISPID_MM_SETCOMMONCONCENTRATION, {&name, &two}), TRUE);
    {
        Platform::Com::BStr row(QStringLiteral("was"));
        double s = 0, i = 0, v = 0;
        LONG w = 0;
        // Rows count from 0 in this call, unlike the grid, whose first data row is 1. With a
        // single row in the data set, index 1 is already past the end and answers FALSE.
        V t1 = number(InhTableIndex), first = number(0), rowOut = ref(VT_BSTR, row.put()),
          sOut = ref(VT_R8, &s), iOut = ref(VT_R8, &i), vOut = ref(VT_R8, &v), wOut = ref(VT_I4, &w);
        ASSERT_EQ(
            answer(DISPID_MM_GETACTIVITYINFO, {&t1, &name, &first, &rowOut, &sOut, &iOut, &vOut, &wOut}),
            TRUE);
        EXPECT_EQ(row.toQString(), QStringLiteral("i1"));
        EXPECT_EQ(s, 2.5);
        EXPECT_EQ(i, 1.5);
        EXPECT_EQ(v, 4.2);
        EXPECT_EQ(w, 3);
        V past = number(1);
        EXPECT_EQ(answer(DISPID_MM_GETACTIVITYINFO, {&t1, &name, &past, &rowOut, &sOut, &iOut, &vOut, &wOut}),
                  FALSE);
    }

    // A row of an existing name replaces it.
    addSetATo(MmTableIndex, "A");
    // "R2" matches the existing r2 without regard to case. The count therefore stays 5, and the
    // row at index 1 now holds 7 as its [S].
    ASSERT_EQ(add(MmTableIndex, "A", "R2", 7, 0, 9), TRUE);
    EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("A"), 5);
    ActivityValues replaced;
    ASSERT_TRUE(ctrl->MmTable()->GetActivityRow("A", 1, replaced));
    EXPECT_EQ(replaced.substrate, 7);

    // GetMmOutput needs all six arrays.
    LONG valid[4] = {};
    double vmax[4] = {}, km[4] = {}, k0[4] = {}, k1[4] = {}, r2[4] = {};
    // The null pointers are cast to their element type, so these arguments have the right variant
    // type and lack only an address. That makes the calls below test the check for a missing array
    // and not a type mismatch.
    V a = text("A"), pv = ref(VT_I4, valid), pvmax = ref(VT_R8, vmax), pkm = ref(VT_R8, km),
      pk0 = ref(VT_R8, k0), pk1 = ref(VT_R8, k1), pr2 = ref(VT_R8, r2),
      none = ref(VT_R8, static_cast<double*>(nullptr)), noFlags = ref(VT_I4, static_cast<LONG*>(nullptr));
    // The result for transform 0 is brought up to date first, which is why only entry 0 of the
    // arrays is checked afterwards.
    ctrl->MmTable()->GetDatasetByKey(1)->EnsureResult(0);
    EXPECT_EQ(answer(DISPID_MM_GETMMOUTPUT, {&t0, &a, &pv, &pvmax, &pkm, &pk0, &none, &pr2}), FALSE);
    EXPECT_EQ(answer(DISPID_MM_GETMMOUTPUT, {&t0, &a, &noFlags, &pvmax, &pkm, &pk0, &pk1, &pr2}), FALSE);
    ASSERT_EQ(answer(DISPID_MM_GETMMOUTPUT, {&t0, &a, &pv, &pvmax, &pkm, &pk0, &pk1, &pr2}), TRUE);
    EXPECT_EQ(valid[0], TRUE);
    EXPECT_GT(vmax[0], 0);
    // The inhibitor table has no data set "A", and the one in the Hill table was created without
    // rows or results. Neither member has anything to hand out, although all six arrays are given.
    for (DISPID fails : {DISPID_MM_GETINHIBITOROUTPUT, DISPID_MM_GETHILLOUTPUT})
        EXPECT_EQ(answer(fails, {&a, &pv, &pvmax, &pkm, &pk0, &pk1, &pr2}), FALSE);

    // RenameData refuses an empty or taken new name and a missing old one.
    const struct {
        // The order of the entries matters: the last one succeeds and turns "A" into "A2", so the
        // refusals that start from "A" have to come before it. "c" is refused because "C" exists,
        // again without regard to case.
        const char *from, *to;
        LONG result;
    } renames[] = {{"A", "", FALSE}, {"A", "c", FALSE}, {"Z", "Y", FALSE}, {"A", "A2", TRUE}};
    for (const auto& r : renames) {
        V from = text(QString::fromUtf8(r.from)), to = text(QString::fromUtf8(r.to));
        EXPECT_EQ(answer(DISPID_MM_RENAMEDATA, {&t0, &from, &to}), r.result) << r.from << " " << r.to;
    }

    // Print asks the host only while the active table has a data set.
    QSignalSpy print(ctrl, &CMmCtrl::Print);
    // The Hill table becomes active here. Its "A" is the one Print reports, as the data set of
    // that name in the Michaelis-Menten table is "A2" by now.
    ctrl->RunCommand(ID_MM_HILL);
    ctrl->RunCommand(ID_MM_PRINT);
    ASSERT_EQ(print.size(), 1);
    EXPECT_EQ(print[0][0].toInt(), HillTableIndex);
    EXPECT_EQ(print[0][1].toString(), QStringLiteral("A"));
    V t2 = number(HillTableIndex);
    // Emptying the Hill table leaves it active with nothing to print, so the second Print command
    // must leave the count at 1.
    call(DISPID_MM_REMOVEALLDATA, {&t2});
    ctrl->RunCommand(ID_MM_PRINT);
    EXPECT_EQ(print.size(), 1);
}

TEST_F(MmCtrlTest, EachDecimalPlacesPropertyIsThePlaceTheTablesRead)
{
    using D = CDecimal_callback;
    // Each dispatch id is paired with the callback member that must return its value. A new
    // decimal places property needs an entry here to be covered by all three loops below.
    const struct {
        DISPID id;
        short (D::*read)();
    } places[] = {
        {DISPID_MM_DP_SUBSTRATE, &D::GetSubstrateDecimals},
        {DISPID_MM_DP_INHIBITOR, &D::GetInhibitorDecimals},
        {DISPID_MM_DP_VELOCITY, &D::GetVelocityDecimals},
        {DISPID_MM_DP_X, &D::GetXDecimals},
        {DISPID_MM_DP_Y, &D::GetYDecimals},
        {DISPID_MM_DP_VMAX, &D::GetVmaxDecimals},
        {DISPID_MM_DP_K, &D::GetKDecimals},
        {DISPID_MM_DP_KI, &D::GetKIDecimals},
        {DISPID_MM_DP_KM, &D::GetKmDecimals},
        {DISPID_MM_DP_SLOPE, &D::GetSlopeDecimals},
        {DISPID_MM_DP_R2, &D::GetR2Decimals},
    };
    // Each place its own number, none the default 4: two places mixed up, or one not taken, show.
    const auto digits = [](size_t i) { return SHORT(10 + i); };
    // The eleven properties get 10 to 20 in order. They are all set before any is read, so a put
    // that overwrites another property's value shows up in the loops that follow.
    for (size_t i = 0; i < std::size(places); ++i)
        ASSERT_EQ(ctrl->PutProperty(places[i].id, number(digits(i))), S_OK) << places[i].id;
    // The values are read through the callback of each table's own grid, so a table that is not
    // connected to the control's settings fails here even if the properties themselves read back
    // correctly.
    for (int t = 0; t < kTableCount; ++t) {
        D* read = ctrl->Table(t)->GetGridWnd()->DecimalCallback();
        ASSERT_NE(read, nullptr) << t;
        for (size_t i = 0; i < std::size(places); ++i)
            EXPECT_EQ((read->*places[i].read)(), digits(i)) << "table " << t << ", member " << places[i].id;
    }
    for (size_t i = 0; i < std::size(places); ++i) {
        V back, asLong;
        ASSERT_EQ(ctrl->GetProperty(places[i].id, &back), S_OK) << places[i].id;
        // The type in which the property comes back is left open. Converting to VT_I4 first lets
        // the comparison check the number alone.
        ASSERT_EQ(VariantChangeType(&asLong, &back, 0, VT_I4), S_OK) << places[i].id;
        EXPECT_EQ(asLong.lVal, digits(i)) << places[i].id;
    }
}

TEST_F(MmCtrlTest, ColumnWidthSettingsGoThroughMemoryFilesOfTheirOwnTable)
{
    for (SHORT table = 0; table < kTableCount; ++table) {
        CMmGridBase* grid = ctrl->Table(table)->GetGridWnd();
        QString columns = grid->GetColumnString();
        ASSERT_TRUE(columns.contains(QStringLiteral(",0x1,60,"))) << columns.toStdString();
        // The width 60 becomes 111, 112 or 113 depending on the table, so the settings of one
        // table cannot pass for those of another.
        columns.replace(QStringLiteral(",0x1,60,"), QStringLiteral(",0x1,%1,").arg(111 + table));
        grid->SetColumnString(columns);
        ComPtr<IUnknown> saved;
        V t = number(table), out = ref(VT_UNKNOWN, saved.put());
        ASSERT_EQ(answer(DISPID_MM_SAVESETTINGS, {&t, &out}), TRUE) << table;
        ASSERT_TRUE(saved);
        CtrlHost fresh;
        // The fresh control must differ before the load; if it already had these columns, the
        // comparison after the load would prove nothing.
        ASSERT_NE(fresh->Table(table)->GetGridWnd()->GetColumnString(), columns);
        ASSERT_TRUE(fresh->LoadSettings(table, saved.get())) << table;
        EXPECT_EQ(fresh->Table(table)->GetGridWnd()->GetColumnString(), columns) << table;
    }
    // Outside 0 to 2 nothing is saved or loaded.
    ComPtr<IUnknown> saved;
    // A refused save also leaves the output pointer null. The save of table 0 that follows yields
    // valid settings, so the loads below can fail only because of their table index.
    EXPECT_FALSE(ctrl->SaveSettings(3, saved.put()));
    EXPECT_FALSE(saved);
    ASSERT_TRUE(ctrl->SaveSettings(0, saved.put()));
    for (SHORT bad : {SHORT(-1), SHORT(3)})
        EXPECT_FALSE(ctrl->LoadSettings(bad, saved.get())) << bad;
}

// The texts of DataUpdated for edits by keys and through the grid, the cut, the paste and the
// inhibitor header's Apply; each carries the table, its transform, the data set and CategoryID.
TEST_F(MmCtrlTest, DataUpdatedTellsEveryEditOfData)
{
    TevUtil::ScopedRecordingMessages messages;
    // The edit below goes through real key events, which need a window on screen and a widget with
    // focus.
    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    ctrl->SetCategoryID(9);
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A", 4);
    ctrl->MmTable()->SetMethod(1);
    // The spy starts after the set-up, so the reports it collects belong to the edits below.
    // Category 9 and transform 1 are set beforehand because every expected report for this table
    // carries them.
    QSignalSpy updated(ctrl, &CMmCtrl::DataUpdated);
    CMmGridBase* grid = ctrl->MmTable()->GetGridWnd();

    // [S] of r2 by keys: F2, the new value, Enter.
    grid->setFocus();
    // Data rows start at 1 in the grid, so row 2 is r2. The column is looked up by its kind, which
    // keeps the test independent of the column order.
    grid->setCurrentIndex(grid->IndexOf(2, grid->FindCol(KindSubstrate)));
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 opens an editor inside the grid. The keys that follow must go to that editor, so the test
    // waits until a line edit has the focus.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Selecting the old text makes the typed 2.5 replace it; without this the digits would be
    // added to the old value.
    editor->selectAll();
    QTest::keyClicks(editor, "2.5");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.size() == 1; }));
    // Weight through the grid.
    ASSERT_TRUE(grid->EditCell(3, grid->FindCol(KindWeight), QStringLiteral("4")));
    // One row cut, then two.
    grid->ClearSelection();
    grid->SelectRange(TevGrid::CGXRange().SetRows(4));
    ctrl->RunCommand(ID_MM_CUT);
    // Three rows are left after r4 is gone. Cutting rows 1 and 2 leaves r3, which is the single
    // row counted at the end. A cut of one row is reported with the row's name, a cut of several
    // with their number.
    grid->SelectRange(TevGrid::CGXRange().SetRows(1, 2));
    ctrl->RunCommand(ID_MM_CUT);

    // The inhibitor table: [I] by the grid, the common [S] by the header's Apply.
    ASSERT_EQ(create(InhTableIndex, "I"), TRUE);
    ASSERT_EQ(add(InhTableIndex, "I", "i1", 0, 1, 4.3), TRUE);
    ctrl->RunCommand(ID_MM_INHIBITOR);
    CMmGridBase* inhGrid = ctrl->InhTable()->GetGridWnd();
    ASSERT_TRUE(inhGrid->EditCell(1, inhGrid->FindCol(KindInhibitor), QStringLiteral("2")));
    CInhHeader* header = ctrl->InhTable()->GetHeader();
    // Setting the text changes nothing yet; ApplySubstrate takes the value over. The old value 1
    // in the report is the common concentration a new data set starts with, as the test sets none
    // before.
    header->Edit()->setText(QStringLiteral("2.25"));
    header->ApplySubstrate();

    // The transform was set for the Michaelis-Menten table only, so the inhibitor table's own
    // value is read here and not assumed to be 1.
    const SHORT inhMethod = SHORT(ctrl->InhTable()->GetMethod());
    // The entries stand in the order of the edits above, and the comparison covers the order and
    // the number of reports. A report that comes twice fails just as a missing one does.
    const std::vector<Update> expected = {
        {0, 1, "A", QString::fromUtf8("[S]从1 变为 2.5 -数据集 r2."), 9},
        {0, 1, "A", QString::fromUtf8("权重从1 变为 4 -数据集 r3."), 9},
        {0, 1, "A", QString::fromUtf8("从表中除去活度数据 r4."), 9},
        {0, 1, "A", QString::fromUtf8("从表中除去 2活度数据."), 9},
        {1, inhMethod, "I", QString::fromUtf8("[I]从1 变为 2 -数据集 i1."), 9},
        {1, inhMethod, "I", QString::fromUtf8("共用浓度从1 改为 2.25."), 9},
    };
    EXPECT_EQ(updates(updated), expected);
    EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("A"), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(MmCtrlTest, OneUndoStepAtATimeWithItsDescription)
{
    TevUtil::ScopedRecordingMessages messages;
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A");
    ASSERT_EQ(create(MmTableIndex, "B"), TRUE);
    // The edits below go to the data set the grid shows, so "A" is selected again after "B" was
    // created.
    ASSERT_TRUE(ctrl->MmTable()->SelectDatasetByName("A"));
    CMmGridBase* grid = ctrl->MmTable()->GetGridWnd();
    const DWORD sCol = grid->FindCol(KindSubstrate);
    ASSERT_TRUE(undo->undoList().empty());

    // [S] twice, undone twice: only the second edit goes back; the second undo finds nothing.
    ASSERT_TRUE(grid->EditCell(1, sCol, QStringLiteral("0.75")));
    // The second edit replaces the step of the first. The list still holds one entry, and undoing
    // it leads from 0.8 back to 0.75, not to the value before both edits.
    ASSERT_TRUE(grid->EditCell(1, sCol, QStringLiteral("0.8")));
    EXPECT_EQ(undoDescriptions(), QStringList{"[S]"});
    QSignalSpy updated(ctrl, &CMmCtrl::DataUpdated);
    EXPECT_EQ(undoNewest(), S_OK);
    EXPECT_EQ(grid->GetTextRowCol(1, sCol), QStringLiteral("0.7500"));
    ASSERT_EQ(updated.size(), 1);
    // An undo of a cell edit is itself reported as an edit, with old and new value exchanged. The
    // text shows 0.75, while the cell shows the four decimal places of its column.
    EXPECT_EQ(updated[0][3].toString(), QString::fromUtf8("[S]从0.8 变为 0.75 -数据集 r1."));
    EXPECT_TRUE(undo->undoList().empty());
    // Undoing with an empty list still answers S_OK and changes nothing. It also leaves the redo
    // step alone, so the redo below brings 0.8 back.
    EXPECT_EQ(undoNewest(), S_OK);
    EXPECT_EQ(grid->GetTextRowCol(1, sCol), QStringLiteral("0.7500"));
    EXPECT_EQ(redoNewest(), S_OK);
    EXPECT_EQ(grid->GetTextRowCol(1, sCol), QStringLiteral("0.8000"));

    // A transform change, then another data set's tab: nothing left to undo.
    ctrl->MmTable()->SetMethod(2);
    EXPECT_EQ(undoDescriptions(), QStringList{QString::fromUtf8("变换式变更")});
    // Key 2 belongs to "B". Moving the tab and then selecting the data set follows the path of a
    // user who changes tabs, and leaving "A" drops the transform step.
    ctrl->MmTable()->GetTabs()->SetCurSel(2);
    ctrl->MmTable()->SelectDatasetByKey(2);
    EXPECT_TRUE(undo->undoList().empty());

    // A common substrate change undone: no report and no new step.
    ASSERT_EQ(create(InhTableIndex, "I"), TRUE);
    ctrl->RunCommand(ID_MM_INHIBITOR);
    ctrl->InhTable()->ApplyHeaderSubstrate(3.0);
    EXPECT_EQ(undoDescriptions(), QStringList{QString::fromUtf8("共用酶作用物")});
    // Applying the new value is reported as well, so the spy is emptied before the undo, which
    // must stay silent.
    updated.clear();
    EXPECT_EQ(undoNewest(), S_OK);
    double common = 0;
    ASSERT_TRUE(ctrl->GetCommonConcentration("I", &common));
    // The change went from the initial 1.0 to 3.0. The undo restores 1.0 and moves the step to the
    // redo list without adding a new one.
    EXPECT_EQ(common, 1.0);
    EXPECT_TRUE(updated.isEmpty());
    EXPECT_TRUE(undo->undoList().empty());
    EXPECT_EQ(undo->redoList().size(), 1u);

    // SetActiveTableInfo undone and redone: the old and the new (table, transform, data set).
    SHORT table = 0, transform = 0;
    // The data set output is optional and is left out here. The table and its transform have to be
    // read before the change, since the undo is compared with them below.
    ASSERT_TRUE(ctrl->GetActiveTableInfo(&table, &transform, nullptr));
    const ActiveTableInfo before{table, transform, QStringLiteral("I")};
    V t0 = number(MmTableIndex), three = number(3), a = text("A");
    // A single step covers three changes: from the inhibitor table to table 0, to transform 3, and
    // to the data set "A". Undo and redo must move all three together.
    ASSERT_EQ(answer(DISPID_MM_SETACTIVETABLEINFO, {&t0, &three, &a}), TRUE);
    EXPECT_EQ(undoDescriptions(), QStringList{QString::fromUtf8("设置当前表信息")});
    auto info = [&] {
        ActiveTableInfo now;
        ctrl->GetActiveTableInfo(&now.table, &now.transform, &now.dataset);
        return std::tuple(now.table, now.transform, now.dataset);
    };
    EXPECT_EQ(info(), std::tuple(SHORT(0), SHORT(3), QStringLiteral("A")));
    EXPECT_EQ(undoNewest(), S_OK);
    EXPECT_EQ(info(), std::tuple(before.table, before.transform, before.dataset));
    EXPECT_EQ(redoNewest(), S_OK);
    EXPECT_EQ(info(), std::tuple(SHORT(0), SHORT(3), QStringLiteral("A")));
    V missing = text("none");
    EXPECT_EQ(answer(DISPID_MM_SETACTIVETABLEINFO, {&t0, &three, &missing}), FALSE);

    // Moved rows are described by their text; a structural change drops the step.
    ctrl->Record(TevGrid::ur_grid_move(grid, 1, 1, 3));
    EXPECT_EQ(undoDescriptions(), QStringList{QString::fromUtf8("移动行")});
    ASSERT_EQ(add(MmTableIndex, "A", "r9", 9, 0, 9), TRUE);
    EXPECT_TRUE(undo->undoList().empty());
}

TEST_F(MmCtrlTest, SelectKmAndVmaxListsTheMichaelisMentenDataSets)
{
    // onModal waits for an active window, so the host window has to be on screen before any dialog
    // opens.
    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    QString name;
    LONG import = -1;
    // Only with the inhibitor or Hill table active, and only with Michaelis-Menten data sets.
    EXPECT_FALSE(ctrl->SelectKmAndVmax(&name, &import));
    ctrl->SetActiveTable(-1);
    EXPECT_FALSE(ctrl->SelectKmAndVmax(&name, &import));
    ctrl->SetActiveTable(HillTableIndex);
    EXPECT_FALSE(ctrl->SelectKmAndVmax(&name, &import));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    ASSERT_EQ(create(MmTableIndex, "Full"), TRUE);
    addSetATo(MmTableIndex, "Full");
    ASSERT_EQ(create(MmTableIndex, "Two"), TRUE);
    // Two rows give no results to list, so this data set shows an empty list in the dialog, while
    // "Full" shows one line for each of its four transforms.
    addSetATo(MmTableIndex, "Two", 2);
    ctrl->SetDecimalPointsVmax(2);

    // The Hill table: the import box is live; the list follows the combo box by keys; OK.
    QStringList firstRows, secondRows;
    bool importEnabled = false;
    // The handler writes to local variables by reference. This works because the call below
    // returns only after the dialog has closed. The values are read inside, while the dialog's
    // widgets exist, and checked afterwards.
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CSelectKmAndVmax*>(modal);
        ASSERT_NE(dialog, nullptr);
        importEnabled = dialog->ImportBox()->isEnabled();
        for (int r = 0; r < dialog->List()->GetItemCount(); ++r)
            firstRows << dialog->List()->GetItemText(r, 0) + " " + dialog->List()->GetItemText(r, 1);
        // Down selects "Two" and refills the list, and Up goes back to "Full". Without the way
        // back, OK would return "Two".
        QTest::keyClick(dialog->Combo(), Qt::Key_Down);
        secondRows << QString::number(dialog->List()->GetItemCount());
        QTest::keyClick(dialog->Combo(), Qt::Key_Up);
        // Space switches the box on, which is what makes import come back as 1.
        QTest::keyClick(dialog->ImportBox(), Qt::Key_Space);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(ctrl->SelectKmAndVmax(&name, &import));
    EXPECT_TRUE(importEnabled);
    ASSERT_EQ(firstRows.size(), 4);
    EXPECT_EQ(firstRows[0], QStringLiteral("Lineweaver-Burk 9.42"));
    EXPECT_EQ(secondRows, QStringList{"0"});
    EXPECT_EQ(name, QStringLiteral("Full"));
    EXPECT_EQ(import, 1);

    // The inhibitor table: the box is off and import comes back 0; Cancel answers FALSE.
    ctrl->SetActiveTable(InhTableIndex);
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CSelectKmAndVmax*>(modal);
        importEnabled = dialog->ImportBox()->isEnabled();
        // The dialog starts on "Full" again, so one step down and Return choose "Two".
        QTest::keyClick(dialog->Combo(), Qt::Key_Down);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    import = -1;
    // import was set to -1 before, so the 0 shows that the call writes it even when the box is
    // off.
    ASSERT_TRUE(ctrl->SelectKmAndVmax(&name, &import));
    EXPECT_FALSE(importEnabled);
    EXPECT_EQ(name, QStringLiteral("Two"));
    EXPECT_EQ(import, 0);
    onModal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(ctrl->SelectKmAndVmax(&name, &import));
}

// A menu provider of the container that refuses the standard New command only.
class RefusesNew : public Testing::StandardCommandsProvider {
public:
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override
    {
        // S_FALSE is a success code, so a caller that tests with SUCCEEDED would take the refusal
        // for permission. The answer has to be compared with S_OK.
        return command == kStandardNew ? S_FALSE : S_OK;
    }
};

QList<UINT> menuIds(QMenu& menu)
{
    QList<UINT> ids;
    // Separators are listed as 0, so a comparison of two lists also checks where the groups of the
    // menu begin and end.
    for (QAction* a : menu.actions())
        ids << (a->isSeparator() ? 0u : TevUtil::ContextMenuCommandId(a));
    return ids;
}

QAction* menuCommand(QMenu& menu, UINT id)
{
    for (QAction* a : menu.actions())
        if (TevUtil::ContextMenuCommandId(a) == id)
            return a;
    // A command that is not in the menu gives null. The tests use the result at once, so they ask
    // only for commands the menu is expected to hold.
    return nullptr;
}

TEST_F(MmCtrlTest, RightsGreyTheMenuAndTheContainerPrunesIt)
{
    auto allows = Platform::Com::makeObject<Testing::StandardCommandsProvider>(true);
    ASSERT_EQ(ctrl->RegisterContextMenu(allows.get()), S_OK);
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A", 3);
    CMmGridBase* grid = ctrl->MmTable()->GetGridWnd();
    // Cut and Copy need something to work on. With a row selected, a greyed item further down can
    // only come from a missing right.
    grid->SelectRange(TevGrid::CGXRange().SetRows(1));
    {
        QMenu menu;
        ASSERT_TRUE(ctrl->BuildContextMenu(menu));
        EXPECT_EQ(menuIds(menu), (QList<UINT>{ID_MM_MICHAELIS, ID_MM_INHIBITOR, ID_MM_HILL, 0, ID_MM_NEW, 0,
                                              ID_MM_PRINT, ID_MM_CUT, ID_MM_COPY, 0, ID_MM_PROPERTIES}));
        EXPECT_TRUE(menuCommand(menu, ID_MM_MICHAELIS)->isChecked());
        EXPECT_FALSE(menuCommand(menu, ID_MM_HILL)->isChecked());
        for (UINT id : {ID_MM_NEW, ID_MM_CUT, ID_MM_COPY, ID_MM_PRINT, ID_MM_PROPERTIES})
            EXPECT_TRUE(menuCommand(menu, id)->isEnabled()) << id;
    }
    // Each right off greys its item and stops its operation.
    const struct {
        UINT right, item;
        TevOcx::OcxClipOp op;
    } rights[] = {{kClipboardUseRight, ID_MM_COPY, TevOcx::OcxCopy},
                  {kRowsDeleteRight, ID_MM_CUT, TevOcx::OcxCut},
                  {kNewRight, ID_MM_NEW, TevOcx::OcxSelectAll}};
    for (const auto& r : rights) {
        // The assignment replaces the whole set, so one right is off in each pass. The menu is
        // built anew each time because its items take their state when it is built.
        ctrl->disabled = {r.right};
        QMenu menu;
        ASSERT_TRUE(ctrl->BuildContextMenu(menu));
        EXPECT_FALSE(menuCommand(menu, r.item)->isEnabled()) << r.right;
        if (r.op != TevOcx::OcxSelectAll) {
            EXPECT_FALSE(ctrl->IsEnabled(r.op)) << r.right;
        }
    }
    QSignalSpy newFired(ctrl, &CMmCtrl::New);
    // The last pass of the loop left the right for New switched off, so the command must be
    // stopped even when it does not come from the greyed menu item.
    ctrl->RunCommand(ID_MM_NEW);
    EXPECT_TRUE(newFired.isEmpty());
    ctrl->disabled = {kClipboardUseRight};
    EXPECT_FALSE(ctrl->CopyToClipboard());
    // Without the clipboard right a cut deletes without copying.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    grid->ClearSelection();
    grid->SelectRange(TevGrid::CGXRange().SetRows(3));
    ctrl->RunCommand(ID_MM_CUT);
    EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("A"), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // The Delete key does nothing without the right to delete rows.
    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    TevUtil::ScopedRecordingMessages messages;
    // The queued Yes lets a delete that asks for confirmation go through. With the right off no
    // question may appear, so the row count of 2 is not the result of a declined message.
    messages.queueAnswer(IDYES);
    ctrl->disabled = {kRowsDeleteRight};
    grid->setFocus();
    grid->setCurrentIndex(grid->IndexOf(1, 1));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("A"), 2);
    EXPECT_TRUE(messages.messages().isEmpty());
    ctrl->disabled.clear();
    // The same key on the same cell now deletes a row, from 2 to 1. This shows that the right
    // stopped the first attempt and not a missing focus.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("A"), 1);

    // A container refusing New: the item goes, and no separator with it.
    ASSERT_EQ(ctrl->RevokeContextMenu(allows.get()), S_OK);
    auto refuses = Platform::Com::makeObject<RefusesNew>();
    ASSERT_EQ(ctrl->RegisterContextMenu(refuses.get()), S_OK);
    QMenu pruned;
    ASSERT_TRUE(ctrl->BuildContextMenu(pruned));
    // New stood alone between two separators. With the item gone a single separator remains
    // between Hill and Print, so no empty group is left in the menu.
    EXPECT_EQ(menuIds(pruned), (QList<UINT>{ID_MM_MICHAELIS, ID_MM_INHIBITOR, ID_MM_HILL, 0, ID_MM_PRINT,
                                            ID_MM_CUT, ID_MM_COPY, 0, ID_MM_PROPERTIES}));

    // The menu key opens menu 212; the table commands fire only when they switch tables.
    QSignalSpy mm(ctrl, &CMmCtrl::EnzymeFit), inhibitor(ctrl, &CMmCtrl::Inhibitor),
        hill(ctrl, &CMmCtrl::Hill);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Menu);
    QMenu* open = nullptr;
    // The menu opens as a popup, which the test has to wait for, read and close itself before it
    // goes on to the commands.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return open != nullptr;
    }));
    EXPECT_EQ(menuIds(*open).front(), UINT(ID_MM_MICHAELIS));
    Testing::saveShot(open->grab().toImage(), "enzymefit-context-menu");
    open->close();
    // The Michaelis-Menten table is active at the start. The first command and the second Hill
    // command switch nothing and fire nothing; the other three each switch once, which gives one
    // event per table.
    for (UINT id : {ID_MM_MICHAELIS, ID_MM_HILL, ID_MM_HILL, ID_MM_INHIBITOR, ID_MM_MICHAELIS})
        ctrl->RunCommand(id);
    EXPECT_EQ(mm.size(), 1);
    EXPECT_EQ(hill.size(), 1);
    EXPECT_EQ(inhibitor.size(), 1);
    EXPECT_EQ(ctrl->GetActiveTable(), MmTableIndex);
    ctrl->RevokeContextMenu(refuses.get());
}

// What the tables hold, by name and rows.
QStringList contents(const CMmCtrl& c)
{
    QStringList out;
    for (int i = 0; i < kTableCount; ++i) {
        const CTableWndBase* table = c.Table(i);
        out << QStringLiteral("table %1 transform %2").arg(i).arg(table->GetMethod());
        for (int k = 0; k < table->GetDatasetCount(); ++k) {
            // Keys may have gaps after a removal, so positions are counted and turned into keys by
            // GetKeyAt. Using k itself as the key would miss data sets.
            CGdsBase* set = table->GetDatasetByKey(table->GetKeyAt(k));
            out << set->Name() + " " + QString::number(set->RowCount()) + " " + set->GetResultText(0);
        }
    }
    return out;
}

TEST_F(MmCtrlTest, StorageRegistryAndPropertiesRoundTrip)
{
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A");
    // CreateData takes six plain arrays, so the results calculated for set A are copied into them
    // and handed to both the inhibitor and the Hill data set.
    MmResultArrays results = setAResults();
    LONG valid[4];
    double vmax[4], km[4], k0[4], k1[4], r2[4];
    for (size_t t = 0; t < 4; ++t) {
        valid[t] = results.valid[t];
        vmax[t] = results.vmax[t];
        km[t] = results.km[t];
        k0[t] = results.intercept[t];
        k1[t] = results.slope[t];
        r2[t] = results.r2[t];
    }
    ASSERT_TRUE(ctrl->CreateData(InhTableIndex, "I", valid, vmax, km, k0, k1, r2));
    // 2 differs from the 1 a new data set starts with, so a common concentration lost in storage
    // would show after loading.
    ASSERT_TRUE(ctrl->SetCommonConcentration("I", 2));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(add(InhTableIndex, "I", QStringLiteral("i%1").arg(i), 0, kInhI[i], kInhV[i]), TRUE);
    ASSERT_TRUE(ctrl->CreateData(HillTableIndex, "H", valid, vmax, km, k0, k1, r2));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(add(HillTableIndex, "H", QStringLiteral("h%1").arg(i), kSetAS[i], 0, kHillV[i]), TRUE);
    // Creating a data set accepts null for all six arrays and makes one without results, whereas
    // GetMmOutput refuses a null array. H2 has no rows either, so an empty data set takes part in
    // the round trip.
    ASSERT_TRUE(ctrl->CreateData(HillTableIndex, "H2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ctrl->HillTable()->SetMethod(2);
    ASSERT_TRUE(ctrl->SetActiveTableInfo(HillTableIndex, 2, "H"));
    ctrl->SetConcentrationUnit("mM");
    ctrl->SetDecimalPointsKm(6);
    ctrl->SetCategoryID(5);
    ctrl->SetMmColumns(LONG(EnzymeData::KindFile | KindSubstrate | EnzymeData::KindVelocity));

    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(Testing::queryAs<IPersistStorage>(host->ref.get())->Save(storage.get(), TRUE), S_OK);
    for (const QString& name : kTableStorageNames) {
        // Each table has a storage of its own, and a child storage is opened for exclusive use.
        // The pointer lives for one pass, so every child is closed again before the Load below
        // opens it.
        ComPtr<IStorage> sub;
        EXPECT_EQ(storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                       sub.put()),
                  S_OK)
            << name.toStdString();
    }
    {
        CtrlHost fresh;
        ASSERT_EQ(Testing::queryAs<IPersistStorage>(fresh.ref.get())->Load(storage.get()), S_OK);
        EXPECT_EQ(contents(*fresh.control), contents(*ctrl));
        EXPECT_EQ(fresh->GetActiveTable(), HillTableIndex);
        EXPECT_EQ(fresh->GetActiveDataset(), QStringLiteral("H"));
        EXPECT_EQ(fresh->GetConcentrationUnit(), QStringLiteral("mM"));
        EXPECT_EQ(fresh->GetKmDecimals(), 6);
        EXPECT_EQ(fresh->GetCategoryID(), 5);
        EXPECT_EQ(fresh->GetMmColumns(), ctrl->GetMmColumns());
        double common = 0;
        EXPECT_TRUE(fresh->GetCommonConcentration("I", &common));
        EXPECT_EQ(common, 2.0);
    }
    // Without "Hill" the first two tables load and the failure is returned.
    ASSERT_EQ(storage->DestroyElement(olestr(QStringLiteral("Hill"))), S_OK);
    {
        CtrlHost partial;
        // A failed load is not undone: the two data sets read before the missing storage stay in
        // the control. A caller must not take the failure to mean that the control is empty.
        EXPECT_TRUE(FAILED(Testing::queryAs<IPersistStorage>(partial.ref.get())->Load(storage.get())));
        EXPECT_EQ(partial->GetDatasetCount(MmTableIndex), 1);
        EXPECT_EQ(partial->GetDatasetCount(InhTableIndex), 1);
        EXPECT_EQ(partial->GetDatasetCount(HillTableIndex), 0);
    }

    // The registry: "Table" and a key per table with its transform and columns.
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Enzyme"), key),
              ERROR_SUCCESS);
    ASSERT_TRUE(ctrl->SaveToRegistry(key));
    // The default 99 is no valid table or transform, so a value missing from the registry cannot
    // look like a correct one.
    EXPECT_EQ(key.dwordValue(kActiveTableValue, 99), DWORD(HillTableIndex));
    Platform::Registry::Key hillKey;
    ASSERT_EQ(key.open(QStringLiteral("Hill"), hillKey), ERROR_SUCCESS);
    EXPECT_EQ(hillKey.dwordValue(QStringLiteral("Method"), 99), 2u);
    {
        CtrlHost fresh;
        ASSERT_TRUE(fresh->LoadFromRegistry(key));
        EXPECT_EQ(fresh->GetActiveTable(), HillTableIndex);
        EXPECT_EQ(fresh->HillTable()->GetMethod(), 2);
        EXPECT_EQ(fresh->GetMmColumns(), ctrl->GetMmColumns());
    }

    // Property exchange: the names and values written, read back by a fresh control.
    TevOcx::CPropExchange written(true);
    ctrl->SetActiveDataset("H");
    // The properties are read from the storage, so the control is saved again first and they
    // include the active data set set just above.
    Testing::queryAs<IPersistStorage>(host->ref.get())->Save(storage.get(), TRUE);
    ASSERT_EQ(written.readFrom(storage.get()), S_OK);
    QStringList names;
    for (const auto& [name, value] : written.properties())
        names << name;
    // The check asks for these names and allows others, so a new property does not break it, but
    // renaming one that saved documents rely on does.
    for (const char* expected :
         {"ActiveTable", "ActiveDataset", "DecimalPlacesSubstrate", "DecimalPlacesVmax", "ConcentrationUnit",
          "MMColumns", "InhColumns", "HillColumns", "DatasetFormat", "CategoryID"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace MmCtrlTesting
