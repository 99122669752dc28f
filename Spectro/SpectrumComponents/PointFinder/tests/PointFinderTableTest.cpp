// The point finder's table: typing X values and descriptions into it (snapping, warnings, tasks,
// history), clearing an X, the keys Tab, Shift+Tab, Enter and Delete on the real widget, shared
// and default column widths, edit rights, undo seen in the rows, the clipboard, the context menu
// and the properties kept through the host's storage.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Testing/Printers.h"
#include <set>
#include <vector>

namespace PointFinderTableTesting {

using namespace PointFinder;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

// 200, 201, ..., 800 nm; Y = X / 1000.
struct Spectrum {
    // Parallel arrays: index i holds X 200 + i, and the inclusive bound gives 601 samples. Index
    // 200 is therefore 400 nm with Y 0.4, which the tables show as 0.40.
    std::vector<double> x, y;
    Spectrum()
    {
        for (int i = 0; i <= 600; ++i) {
            x.push_back(200 + i);
            y.push_back((200 + i) / 1000.0);
        }
    }
};

// A control whose user lacks the rights named in denied.
class TestCtrl : public CPointFinderCtrl {
public:
    // Looks the right up in denied at the moment the control asks, so a change to denied has an
    // effect only once the control asks again. The edit right needs SetEnableSecurity for that;
    // row removal and the menu's Copy entry pick the change up without it.
    BOOL IsTokenEnabled(UINT id) const override { return denied.count(id) ? FALSE : TRUE; }
    using CPointFinderCtrl::LoadContextMenu;
    using CPointFinderCtrl::OnMenuCommand;
    std::set<UINT> denied;
};

// Each test starts with a control that holds the data set s, records its tasks in a fake undo
// manager and appends its history texts to a list. Adding the data set leaves both empty, so the
// counts in the tests come from their own edits.
class PointFinderTableTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Pins Qt's default locale, so that numbers formatted through it have a decimal point
        // whatever the machine's settings. TearDown puts the C locale in its place.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<TestCtrl>(new TestCtrl);
        manager = Testing::FakeUndoManager::create();
        ASSERT_EQ(ctrl->InitUndoRedo(manager.get(), 7), S_OK);
        QObject::connect(ctrl.get(), &CPointFinderCtrl::HistoryChange,
                         [this](const QString&, const QString& text, LONG) { history << text; });
        ASSERT_TRUE(add("s"));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, history and manager before ctrl. Letting go of
        // the control here, while both still exist, keeps its HistoryChange lambda from appending
        // to a destroyed list.
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    BOOL add(const char* name) { return ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), 2); }
    CPointFinderGridWnd& table(const char* name = "s") { return *ctrl->FindDataSet(name)->table; }
    // Points typed into the entry row one after the other.
    void type(std::initializer_list<const char*> values)
    {
        // The row count is read again for each value because an accepted point pushes the entry
        // row down by one: with no points it is row 1, after one point row 2. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        for (const char* v : values)
            ASSERT_TRUE(table().EditCell(table().GetRowCount(), 1, QString::fromUtf8(v))) << v;
    }
    QString cell(ROWCOL row, ROWCOL col) { return table().GetValueRowCol(row, col); }
    std::vector<double> xs()
    {
        std::vector<double> out;
        for (const CDataPoint& p : ctrl->FindDataSet("s")->points.points())
            out.push_back(p.x);
        return out;
    }
    size_t tasks() { return manager->undoList().size(); }
    void showAndFocus()
    {
        // Focus and key events need a window that is really on screen, so the tests that send keys
        // call this first. Tests that go through EditCell do without it.
        ctrl->resize(420, 260);
        ctrl->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
        table().setFocus();
    }
    QWidget* editor() { return table().indexWidget(table().currentIndex()); }
    // Enter in an editor commits through a queued call: wait for the editor to go.
    bool editorClosed()
    {
        // qWaitFor runs the event loop, which delivers the queued commit, and returns as soon as
        // the condition holds; 5000 ms is only the limit for a failure.
        return QTest::qWaitFor([this] { return editor() == nullptr; }, 5000);
    }
    std::pair<ROWCOL, ROWCOL> current()
    {
        ROWCOL r = 0, c = 0;
        table().GetCurrentCell(r, c);
        return {r, c};
    }

    Spectrum s;
    ComPtr<TestCtrl> ctrl;
    ComPtr<Testing::FakeUndoManager> manager;
    // Records the messages the control would show and gives the answers queued beforehand. A
    // question is answered while the edit or key press is still running, so queueAnswer has to
    // come before it.
    TevUtil::ScopedRecordingMessages messages;
    QStringList history;
};

// Row 0 holds the headings and column 0 the row numbers. The typed 400.4 is nearest to the sample
// at 400, so the cell, Y, the stored point and the history text all go by 400 and not by what was
// typed.
TEST_F(PointFinderTableTest, TypingIntoTheEntryRowAddsASnappedPointWithOneTask)
{
    ASSERT_EQ(table().GetRowCount(), 1u) << "a table without points has its entry row only";
    EXPECT_EQ(table().GetValueRowCol(0, 0), "No.");
    EXPECT_EQ(table().GetValueRowCol(0, 1), "Wavelength nm.");
    EXPECT_EQ(table().GetValueRowCol(0, 2), "Absorbance");
    EXPECT_EQ(table().GetValueRowCol(0, 3), "Description");
    ASSERT_TRUE(table().EditCell(1, 3, "band")) << "a description typed first waits for its X";
    ASSERT_TRUE(table().EditCell(1, 1, "400.4"));
    EXPECT_EQ(cell(1, 1), "400.00");
    EXPECT_EQ(cell(1, 2), "0.40");
    EXPECT_EQ(cell(1, 3), "band");
    ASSERT_EQ(table().GetRowCount(), 2u);
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(2, 0), "2");
    EXPECT_EQ(xs(), std::vector<double>{400});
    EXPECT_EQ(ctrl->FindDataSet("s")->points.at(0)->description, "band");
    EXPECT_EQ(tasks(), 1u);
    EXPECT_EQ(history, QStringList{"PointFinder - Added point at 400.00 Wavelength nm."})
        << "reported once, when the value was checked";
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PointFinderTableTest, RefusedValuesWarnAndLeaveTheOldValue)
{
    type({"300", "500"});
    history.clear();
    struct Case {
        ROWCOL row;
        const char* typed;
        const char* message; // null: refused without a warning
        const char* shown;
    };
    // The step is 1 nm, so the limits lie at 199.5 and 800.5, and 800.51 is just past the upper
    // one. 300.3 and 299.6 both snap to 300, which row 1 already holds: the duplicate test works
    // on the snapped X. Row 3 is the entry row and stays empty; row 2 keeps its 500.
    const Case cases[] = {
        {3, "150", "Invalid value. Number is outside of data set limits.", ""},
        {3, "800.51", "Invalid value. Number is outside of data set limits.", ""},
        {2, "150", "Invalid value. Number is outside of data set limits.", "500.00"},
        {2, "300.3", "Invalid value. The specified point has already been selected.", "500.00"},
        {3, "299.6", "Invalid value. The specified point has already been selected.", ""},
        {2, "abc", nullptr, "500.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        EXPECT_FALSE(table().EditCell(c.row, 1, c.typed));
        EXPECT_EQ(cell(c.row, 1), c.shown);
        ASSERT_EQ(messages.messages().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(messages.messages()[0].text, c.message);
        }
    }
    EXPECT_EQ(xs(), (std::vector<double>{300, 500}));
    EXPECT_EQ(table().GetRowCount(), 3u);
    EXPECT_EQ(tasks(), 2u);
    EXPECT_TRUE(history.isEmpty());

    // A new X for a point: the change, its task and history kind 2.
    ASSERT_TRUE(table().EditCell(2, 1, "601"));
    EXPECT_EQ(cell(2, 1), "601.00");
    EXPECT_EQ(cell(2, 2), "0.60");
    EXPECT_EQ(xs(), (std::vector<double>{300, 601}));
    EXPECT_EQ(tasks(), 3u);
    EXPECT_EQ(history,
              QStringList{"PointFinder - Changed point from 500.00 Wavelength nm. to 601.00 Wavelength nm."});
}

TEST_F(PointFinderTableTest, ClearingAPointsXAsksToRemoveItsRow)
{
    type({"300", "400", "500", "600"});
    // Taken after the four points were typed, so that the count further down shows one task for
    // the removal and none for the question answered with No.
    const size_t before = tasks();
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(table().EditCell(3, 1, ""));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Are you sure you want to remove points 3 through 3?");
    EXPECT_EQ(cell(3, 1), "500.00") << "No writes the old X back";
    EXPECT_EQ(xs().size(), 4u);

    messages.clear();
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(table().EditCell(3, 1, ""));
    EXPECT_EQ(xs(), (std::vector<double>{300, 400, 600}));
    EXPECT_EQ(table().GetRowCount(), 4u);
    EXPECT_EQ(cell(3, 1), "600.00");
    EXPECT_EQ(cell(3, 0), "3");
    EXPECT_EQ(tasks(), before + 1);

    // Without the right nothing is asked and the X comes back.
    ctrl->denied = {kRightRemovePoints};
    messages.clear();
    EXPECT_FALSE(table().EditCell(1, 1, ""));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(cell(1, 1), "300.00");
    EXPECT_EQ(xs().size(), 3u);
}

TEST_F(PointFinderTableTest, DeleteKeyRemovesSelectedWholeRowsButNeverTheEntryRow)
{
    type({"300", "400", "500", "600"});
    showAndFocus();
    // Rows 2 to 5, 5 being the entry row.
    table().MoveCurrentCell(2, 1);
    // The selection reaches into the entry row, yet the question names 2 through 4: the range is
    // cut back to the rows that hold points.
    table().SelectRange(CGXRange().SetRows(2, 5));
    messages.queueAnswer(IDNO);
    QTest::keyClick(&table(), Qt::Key_Delete);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Are you sure you want to remove points 2 through 4?");
    EXPECT_EQ(xs().size(), 4u);
    EXPECT_EQ(cell(2, 1), "400.00") << "the grid does not clear cells itself";

    // A single cell is not a row: nothing asked.
    messages.clear();
    table().ClearSelection();
    QTest::keyClick(&table(), Qt::Key_Delete);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The entry row alone: nothing.
    table().SelectRange(CGXRange().SetRows(5));
    QTest::keyClick(&table(), Qt::Key_Delete);
    EXPECT_TRUE(messages.messages().isEmpty());

    table().ClearSelection();
    table().SelectRange(CGXRange().SetRows(2, 3));
    messages.queueAnswer(IDYES);
    QTest::keyClick(&table(), Qt::Key_Delete);
    EXPECT_EQ(xs(), (std::vector<double>{300, 600}));
    EXPECT_EQ(table().GetRowCount(), 3u);
}

// Keys are sent to the table while no editor is open and to the editor once there is one. The
// result of Tab is checked at once, whereas Enter needs editorClosed() first because its commit is
// queued.
TEST_F(PointFinderTableTest, TabAndEnterMoveThroughTheTableByKeyboard)
{
    showAndFocus();
    table().MoveCurrentCell(1, 1);
    // Typing opens the cell's editor; Tab commits and moves on.
    QTest::keyClick(&table(), Qt::Key_4);
    // The key that opened the editor is also its first character, so 00.4 completes 400.4, which
    // snaps to 400.
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "00.4");
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(xs(), std::vector<double>{400});
    EXPECT_EQ(cell(1, 1), "400.00");
    EXPECT_EQ(current(), std::make_pair(ROWCOL(1), ROWCOL(2)));
    QTest::keyClick(&table(), Qt::Key_Tab);
    EXPECT_EQ(current(), std::make_pair(ROWCOL(1), ROWCOL(3)));
    QTest::keyClick(&table(), Qt::Key_Tab);
    EXPECT_EQ(current(), std::make_pair(ROWCOL(2), ROWCOL(1))) << "column 1 of the new entry row";

    // Enter after typing in the entry row: the point, then the next entry row.
    QTest::keyClick(&table(), Qt::Key_5);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "00");
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(editorClosed());
    EXPECT_EQ(xs(), (std::vector<double>{400, 500}));
    // The point went into row 2, and the current cell moved on to column 1 of row 3, the entry row
    // that the commit added.
    EXPECT_EQ(current(), std::make_pair(ROWCOL(3), ROWCOL(1)));

    // A refused value keeps the cell where it was.
    QTest::keyClick(&table(), Qt::Key_1);
    // Together with the opening key this makes 150, below the lower limit of 199.5: one warning,
    // no point, and Tab does not move on.
    QTest::keyClicks(editor(), "50");
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(current(), std::make_pair(ROWCOL(3), ROWCOL(1)));
    EXPECT_EQ(cell(3, 1), "");

    QTest::keyClick(&table(), Qt::Key_Backtab);
    EXPECT_EQ(current(), std::make_pair(ROWCOL(2), ROWCOL(3))) << "Shift+Tab from column 1: the row above";
    QTest::keyClick(&table(), Qt::Key_Backtab);
    EXPECT_EQ(current(), std::make_pair(ROWCOL(2), ROWCOL(2)));

    // A description typed by keyboard; Enter goes to column 1 of the next row.
    table().MoveCurrentCell(1, 3);
    QTest::keyClick(&table(), Qt::Key_P);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "eak");
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(editorClosed());
    EXPECT_EQ(ctrl->FindDataSet("s")->points.at(0)->description, "peak");
    EXPECT_EQ(current(), std::make_pair(ROWCOL(2), ROWCOL(1)));
}

TEST_F(PointFinderTableTest, DescriptionsRecordATaskAndUndoShowsInTheRows)
{
    type({"300", "400"});
    history.clear();
    ASSERT_TRUE(table().EditCell(2, 3, "shoulder"));
    EXPECT_EQ(ctrl->FindDataSet("s")->points.at(1)->description, "shoulder");
    EXPECT_EQ(tasks(), 3u);
    EXPECT_EQ(history, QStringList{"PointFinder - Changed description for point at 400.00 Wavelength nm."});
    ASSERT_TRUE(table().EditCell(2, 3, "shoulder")) << "the same text again";
    EXPECT_EQ(tasks(), 3u);

    // Undo of the description, then of the added point, shows in the rows.
    ASSERT_EQ(manager->undoList().front().task->Undo(), S_OK);
    // The list has the newest task first: the front is the description, index 1 the point at 400,
    // index 2 the point at 300. The test runs the tasks themselves and not the manager, so the
    // list keeps its order and index 1 names the same task for Undo and Redo.
    EXPECT_EQ(cell(2, 3), "");
    ASSERT_EQ(manager->undoList()[1].task->Undo(), S_OK);
    EXPECT_EQ(table().GetRowCount(), 2u);
    EXPECT_EQ(cell(1, 1), "300.00");
    EXPECT_EQ(cell(2, 1), "");
    ASSERT_EQ(manager->undoList()[1].task->Redo(), S_OK);
    EXPECT_EQ(table().GetRowCount(), 3u);
    EXPECT_EQ(cell(2, 1), "400.00");
    EXPECT_EQ(cell(2, 2), "0.40");
}

TEST_F(PointFinderTableTest, ColumnWidthsAreSharedAndDefaultFromTheHeadings)
{
    // Default widths are whole multiples of the font's average character width, so the expected
    // values are built from it and hold for whatever font is installed.
    const int ch = table().fontMetrics().averageCharWidth();
    // "No." 3 + 3 -> 6; "Wavelength nm." 14 + 3; "Absorbance" 10 + 3; "Description" 11 + 3 -> 18.
    EXPECT_EQ(table().GetColWidth(0), 6 * ch);
    EXPECT_EQ(table().GetColWidth(1), 17 * ch);
    EXPECT_EQ(table().GetColWidth(2), 13 * ch);
    EXPECT_EQ(table().GetColWidth(3), 18 * ch);
    ASSERT_TRUE(add("t"));
    showAndFocus();
    // The header counts the columns from 0 without the row numbers, so its section 0 is column 1
    // of the grid. GetColumnWidths() goes by the grid's numbers, which is why the same column is
    // index 1 there.
    table("t").horizontalHeader()->resizeSection(0, 150); // column 1
    EXPECT_EQ(table("s").GetColWidth(1), 150);
    EXPECT_EQ(ctrl->GetColumnWidths()[1], 150);
    ASSERT_TRUE(add("u"));
    EXPECT_EQ(table("u").GetColWidth(1), 150) << "a new table takes the shared width";
}

TEST_F(PointFinderTableTest, EditRightGatesTypingAndEnableSecurityReappliesIt)
{
    ctrl->denied = {kRightEdit};
    EXPECT_TRUE(table().EditCell(1, 1, "400")) << "rights are applied when they are asked for";
    // The call makes the control ask for its rights again. From here the missing edit right
    // refuses both the description of the point in row 1 and an X in the entry row 2.
    ctrl->SetEnableSecurity(TRUE);
    EXPECT_FALSE(table().EditCell(1, 3, "x"));
    EXPECT_FALSE(table().EditCell(2, 1, "500"));
    EXPECT_FALSE(table().EditCell(1, 2, "1")) << "Y never edits";
    ctrl->denied.clear();
    ctrl->SetEnableSecurity(FALSE);
    EXPECT_TRUE(table().EditCell(2, 1, "500"));
    EXPECT_EQ(xs(), (std::vector<double>{400, 500}));
}

TEST_F(PointFinderTableTest, DecimalsAndHeadingsReachEveryTable)
{
    type({"400"});
    ASSERT_TRUE(add("t"));
    ctrl->SetDecimalPoints(1);
    ctrl->PutYDecimalPoints(3);
    EXPECT_EQ(cell(1, 1), "400.0");
    EXPECT_EQ(cell(1, 2), "0.400");
    ctrl->SetXColumnText("nm");
    ctrl->SetYColumnText("Abs");
    for (const char* name : {"s", "t"}) {
        EXPECT_EQ(table(name).GetValueRowCol(0, 1), "nm");
        EXPECT_EQ(table(name).GetValueRowCol(0, 2), "Abs");
    }
    // The headings set above do not carry over to this table's Y column: a data set added later is
    // headed by its own mode, and 7 has no name.
    double x[] = {1, 2, 3}, y[] = {0, 0, 0};
    ASSERT_TRUE(ctrl->AddData("odd", x, y, 3, 7));
    EXPECT_EQ(table("odd").GetValueRowCol(0, 2), "") << "a mode without a name heads Y with nothing";
    EXPECT_TRUE(table("odd").isVisibleTo(ctrl.get()));
    EXPECT_FALSE(table("s").isVisibleTo(ctrl.get())) << "only the shown data set's table";
}

TEST_F(PointFinderTableTest, CopySelectAllAndTheContextMenu)
{
    type({"300", "400", "500"});
    table().MoveCurrentCell(1, 1);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{};
    ASSERT_EQ(ctrl->Invoke(DISPID_SELECTALL, DISPATCH_METHOD, &none, &result), S_OK);
    ASSERT_EQ(ctrl->Invoke(DISPID_COPYTOCLIPBOARD, DISPATCH_METHOD, &none, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, TRUE);
    // Columns 1 to 3 are copied, without headings or row numbers: tabs between cells, CR LF after
    // each row. Select All takes in the entry row, which becomes the last line with nothing but
    // its two tabs.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "300.00\t0.30\t\r\n400.00\t0.40\t\r\n500.00\t0.50\t\r\n\t\t\r\n");

    // Writes each menu entry as one text, with off for disabled and on for checked, and a dash for
    // a separator. The separator counts in the index: 0 is Copy, 3 is Remove Points and 4 is Mark
    // Points.
    auto menuState = [this] {
        QMenu menu;
        EXPECT_TRUE(ctrl->LoadContextMenu(204, menu));
        QStringList out;
        for (QAction* a : menu.actions())
            out << (a->isSeparator()
                        ? QStringLiteral("-")
                        : a->text() + (a->isEnabled() ? "" : " off") + (a->isChecked() ? " on" : ""));
        return out;
    };
    EXPECT_EQ(menuState(), (QStringList{"&Copy", "&Select All", "-", "R&emove Points", "&Mark Points"}));
    table().ClearSelection();
    table().MoveCurrentCell(2, 1);
    EXPECT_EQ(menuState()[3], "R&emove Points off") << "a single cell is not a row";
    ctrl->denied = {kRightClipboard};
    // The clipboard right is asked for while the menu is being built, so the change shows without
    // SetEnableSecurity.
    EXPECT_EQ(menuState()[0], "&Copy off");

    // Mark Points: three marks and the current row's highlight; off again: the withdrawals.
    QString order;
    // One letter per signal, so the string checks the order as well as the number: the marks come
    // before the highlight, and on the way back the highlight goes before the marks. The entry row
    // gets no mark; the highlight belongs to row 2, where the current cell stands.
    QObject::connect(ctrl.get(), &CPointFinderCtrl::MarkPoint, [&] { order += 'M'; });
    QObject::connect(ctrl.get(), &CPointFinderCtrl::HighlightPoint, [&] { order += 'L'; });
    QObject::connect(ctrl.get(), &CPointFinderCtrl::UnMarkPoint, [&] { order += 'U'; });
    QObject::connect(ctrl.get(), &CPointFinderCtrl::UnHighlightPoint, [&] { order += 'N'; });
    ctrl->OnMenuCommand(ID_MARK_POINTS);
    EXPECT_EQ(order, "MMML");
    EXPECT_EQ(menuState()[4], "&Mark Points on");
    order.clear();
    ctrl->OnMenuCommand(ID_MARK_POINTS);
    EXPECT_EQ(order, "NUUU");

    // Select All and Remove Points from the menu.
    ctrl->OnMenuCommand(ID_SELECT_ALL);
    EXPECT_EQ(table().GetSelectedRows(), (std::vector<ROWCOL>{1, 2, 3, 4}));
    table().ClearSelection();
    table().SelectRange(CGXRange().SetRows(1, 2));
    EXPECT_EQ(menuState()[3], "R&emove Points");
    messages.queueAnswer(IDYES);
    ctrl->OnMenuCommand(ID_REMOVE_POINTS);
    EXPECT_EQ(xs(), std::vector<double>{500});
}

TEST_F(PointFinderTableTest, PropertiesComeBackFromTheHostsStorage)
{
    type({"400"});
    // The four numbers differ from each other, so two properties swapped on their way through the
    // storage would show. Both decimal settings also differ from the 2 that a new control starts
    // with.
    ctrl->SetLabelType(5);
    ctrl->SetMarkStyle(7);
    ctrl->SetDecimalPoints(3);
    ctrl->PutYDecimalPoints(4);
    ctrl->SetXColumnText("λ nm");
    ctrl->SetYColumnText("Abs");
    ctrl->SetEnableSecurity(TRUE);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(ctrl->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(persist->Save(storage.get(), FALSE), S_OK);

    // A second control with no data and no undo manager: whatever it shows after Load, the data
    // set s and its point included, came out of the storage.
    ComPtr<CPointFinderCtrl> other(new CPointFinderCtrl);
    ComPtr<IPersistStorage> otherPersist;
    ASSERT_EQ(other->QueryInterface(IPersistStorage::iid, otherPersist.putVoid()), S_OK);
    ASSERT_EQ(otherPersist->Load(storage.get()), S_OK);
    EXPECT_EQ(other->GetLabelType(), 5);
    EXPECT_EQ(other->GetMarkStyle(), 7);
    EXPECT_EQ(other->GetDecimalPoints(), 3);
    EXPECT_EQ(other->GetYDecimalPoints(), 4);
    EXPECT_EQ(other->GetXColumnText(), "λ nm");
    EXPECT_EQ(other->GetYColumnText(), "Abs");
    EXPECT_TRUE(other->GetEnableSecurity());
    CPointFinderGridWnd& t = *other->FindDataSet("s")->table;
    EXPECT_EQ(t.GetValueRowCol(0, 1), "λ nm");
    EXPECT_EQ(t.GetValueRowCol(1, 1), "400.000");
    EXPECT_EQ(t.GetValueRowCol(1, 2), "0.4000");
    // The Y text comes back as a property, while the table's Y heading is named after the mode
    // again; the X heading keeps the loaded text.
    EXPECT_EQ(t.GetValueRowCol(0, 2), "Absorbance") << "the shown table names its mode";
}

TEST_F(PointFinderTableTest, DrawingForAHostShowsTheTableOrTheCaption)
{
    auto inked = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const QSize size(360, 200);
    type({"300", "400", "500"});
    const QImage picture = Testing::drawControl(ctrl.get(), size);
    // The rows' texts stand in the upper part of the picture.
    EXPECT_GT(inked(picture.copy(0, 0, 360, 100)), 50);
    // Both pictures must agree pixel for pixel, so a first drawing that left the table resized or
    // scrolled could show up in the second.
    EXPECT_EQ(picture, Testing::drawControl(ctrl.get(), size)) << "drawing leaves the table as it was";

    ctrl->RemoveAllData();
    const QImage caption = Testing::drawControl(ctrl.get(), size);
    // The caption is centred: of 200 pixels in height the top 80 stay blank, and the text falls in
    // the band from 80 to 119.
    EXPECT_EQ(inked(caption.copy(0, 0, 360, 80)), 0) << "one line in the middle only";
    EXPECT_GT(inked(caption.copy(0, 80, 360, 40)), 20);
}

TEST_F(PointFinderTableTest, TheStripsArrowsScrollTheShownTableByColumns)
{
    ctrl->resize(160, 200);
    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    int lo = -1, hi = -1;
    ctrl->indexStrip().GetScrollRange(&lo, &hi);
    // One position for each of the three columns. Position 0 has column 1 at the left edge, so
    // firstColumn() is the position plus one, while the view's columnAt() counts from 0.
    EXPECT_EQ(std::pair(lo, hi), std::pair(0, 2));
    QScrollBar* arrows = ctrl->indexStrip().scrollBar();
    ASSERT_TRUE(arrows);
    arrows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ctrl->firstColumn(), 2);
    EXPECT_EQ(table().columnAt(0), 1);
    EXPECT_EQ(ctrl->indexStrip().GetScrollPos(), 1);

    // The host's storage keeps it.
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(ctrl->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(persist->Save(storage.get(), FALSE), S_OK);
    ComPtr<CPointFinderCtrl> other(new CPointFinderCtrl);
    ComPtr<IPersistStorage> otherPersist;
    ASSERT_EQ(other->QueryInterface(IPersistStorage::iid, otherPersist.putVoid()), S_OK);
    ASSERT_EQ(otherPersist->Load(storage.get()), S_OK);
    EXPECT_EQ(other->firstColumn(), 2);

    arrows->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(ctrl->firstColumn(), 1);
    EXPECT_EQ(table().columnAt(0), 0);
    EXPECT_EQ(ctrl->indexStrip().GetScrollPos(), 0);
}

TEST_F(PointFinderTableTest, ClearingAnXInItsEditorRemovesTheRowAfterAsking)
{
    type({"300", "400", "500"});
    showAndFocus();
    table().MoveCurrentCell(2, 1);
    // F2 opens the editor on the existing text. Ctrl+A and Delete go to the editor and empty that
    // text; the same Delete key sent to the table would act on selected rows instead.
    QTest::keyClick(&table(), Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Delete);
    messages.queueAnswer(IDYES);
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(editorClosed());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Are you sure you want to remove points 2 through 2?");
    EXPECT_EQ(xs(), (std::vector<double>{300, 500}));
    EXPECT_EQ(table().GetRowCount(), 3u);
    EXPECT_EQ(cell(2, 1), "500.00");
}

TEST_F(PointFinderTableTest, AHostPrintsTheShownTable)
{
    type({"300", "400", "500"});
    // The helper is fetched once and then has to follow the shown table: to t when it is added,
    // back to s when t is removed, and to null when no data is left, so that a host keeping the
    // helper is not handed a table that is gone.
    auto* helper = dynamic_cast<TevGrid::CTevPrintHelper*>(ctrl->printHelper());
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->Grid(), &table());
    ASSERT_TRUE(add("t"));
    EXPECT_EQ(helper->Grid(), &table("t"));
    ASSERT_TRUE(ctrl->RemoveData("t"));
    EXPECT_EQ(helper->Grid(), &table("s")) << "the table shown again";
    ctrl->RemoveAllData();
    EXPECT_EQ(helper->Grid(), nullptr) << "no table left to print";
}

} // namespace PointFinderTableTesting
