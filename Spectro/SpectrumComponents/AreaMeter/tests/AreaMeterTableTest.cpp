// The area meter's table on screen: headings, typed limits through the grid's editing, the current
// row announcing its region, the Delete key with and without its right, the tables following the
// tab strip, the number cells' key filter, the font and drawing for a host.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace AreaMeterTableTesting {

using namespace AreaMeter;
using TevGrid::ROWCOL;

// Lets a test withdraw rights one at a time: the control asks IsTokenEnabled, and only the ids put
// in denied get FALSE. The rest of the behaviour is the real control's.
class RightsControl : public CAreaMeterCtrl {
public:
    // Empty at first, so each right is held until a test assigns ids here. Assigning replaces the
    // whole set; clear() gives the rights back.
    std::set<UINT> denied;
    BOOL IsTokenEnabled(UINT id) const override { return denied.count(id) ? FALSE : TRUE; }
};

// Each signal of the control is logged as one letter and the AreaID (A added, U updated, R
// removed), so a test compares kind, id and order in one list. A test that moves the current cell
// or adds a region while setting up clears the log before the step it checks.
class AreaMeterTableTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Number cells are read and written as text such as 5.00, so the default locale is fixed
        // here and put back in TearDown; otherwise the decimal sign would depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<RightsControl>(new RightsControl);
        ctrl->resize(600, 300);
        // Set before data arrives, so that the areas expected below are measured down to zero.
        ctrl->SetZeroBaseline(TRUE);
        QObject::connect(ctrl.get(), &CAreaMeterCtrl::AddArea,
                         [this](const QString&, SHORT id, double, double, LONG, SHORT, BOOL) {
                             events << 'A' + QString::number(id);
                         });
        QObject::connect(ctrl.get(), &CAreaMeterCtrl::UpdateArea,
                         [this](const QString&, SHORT id, double, double, LONG, SHORT, BOOL) {
                             events << 'U' + QString::number(id);
                         });
        QObject::connect(
            ctrl.get(), &CAreaMeterCtrl::RemoveArea,
            [this](const QString&, SHORT id, double, double) { events << 'R' + QString::number(id); });
    }
    void TearDown() override
    {
        // Released here, not left to the members' destruction: messages is declared after ctrl and
        // would be destroyed before it.
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // Row 0 is the heading row and regions count from 1. The table is looked up on each call, so
    // the result follows whichever data set is shown.
    QString cell(int row, int col) const
    {
        return ctrl->shownTable()->GetValueRowCol(ROWCOL(row), ROWCOL(col));
    }

    ComPtr<RightsControl> ctrl;
    QStringList events;
    TevUtil::ScopedRecordingMessages messages;
    std::vector<double> x{0, 1, 2, 3, 4}, y{1, 2, 3, 2, 1};
};

TEST_F(AreaMeterTableTest, TypedCellsBecomeRegionsAndRowsFollow)
{
    ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    CAreaMeterGridWnd* table = ctrl->shownTable();
    ASSERT_NE(table, nullptr);
    const QStringList headings{"区域", "颜色", "开始", "结束", "除数", "面积", "结果", "描述"};
    for (int c = 0; c <= 7; ++c)
        EXPECT_EQ(table->GetValueRowCol(0, ROWCOL(c)), headings[c]) << c;
    // The heading row is not counted: the one row here is the empty row where a new region is
    // typed.
    EXPECT_EQ(table->GetRowCount(), 1u);

    EXPECT_TRUE(table->EditCell(1, kColumnStart, "1"));
    // One limit does not make a region yet, so nothing is announced until the end is typed as
    // well.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(table->EditCell(1, kColumnEnd, "3"));
    EXPECT_EQ(events, QStringList{"A1"});
    // The typed row has become region 1, and a new empty row has been added below it.
    ASSERT_EQ(table->GetRowCount(), 2u);
    // Two trapezoids from 1 to 3: (2 + 3) / 2 + (3 + 2) / 2 = 5. The divisor is 1, so the result
    // is the same.
    EXPECT_EQ(cell(1, kColumnArea), "5.00");
    EXPECT_EQ(cell(1, kColumnResult), "5.00");
    EXPECT_EQ(cell(2, kColumnStart), "");

    // Refused: the cell shows the old value again.
    EXPECT_FALSE(table->EditCell(1, kColumnEnd, "9"));
    EXPECT_EQ(cell(1, kColumnEnd), "3.00");
    // The x values end at 4, so an end of 9 is refused. The list holds one id, which also shows
    // that the two accepted edits raised no message.
    EXPECT_EQ(messages.ids(), QList<UINT>{32777});

    events.clear();
    table->setCurrentIndex(table->IndexOf(1, kColumnStart)); // as a click does
    EXPECT_EQ(events, QStringList{"U1"});
    QTest::keyClick(table, Qt::Key_Down); // the new-region row announces nothing
    EXPECT_EQ(events, QStringList{"U1"});
    // Coming back to row 1 announces it a second time, although the region has not changed.
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(events, (QStringList{"U1", "U1"}));
}

TEST_F(AreaMeterTableTest, DeleteKeyRemovesWithTheRightOnly)
{
    ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, -1, -1, ""));
    CAreaMeterGridWnd* table = ctrl->shownTable();
    // Moving to the row announces it, so the move comes before the log is cleared.
    table->setCurrentIndex(table->IndexOf(1, kColumnStart));
    events.clear();
    ctrl->denied = {kTokenDelete};
    QTest::keyClick(table, Qt::Key_Delete);
    // Without the right the key stops before the question is asked, so no answer needs to be
    // queued for this press.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(table->GetRowCount(), 2u);
    EXPECT_EQ(cell(1, kColumnStart), "1.00"); // not cleared by the grid either

    ctrl->denied.clear();
    // The answer must be queued before the key is sent, because the question is asked while the
    // key is being handled.
    messages.queueAnswer(IDYES);
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(messages.messages().size(), 1);
    // The two numbers name the region, 1 to 1, and not its limits, which are 1 and 3.
    EXPECT_EQ(messages.messages()[0].text, "是否除去 1到1的区域?");
    EXPECT_EQ(events, QStringList{"R1"});
    EXPECT_EQ(table->GetRowCount(), 1u);
}

TEST_F(AreaMeterTableTest, OnlyTheShownDataSetsTableIsVisible)
{
    // A child widget counts as visible only when its parent is shown, so without this both tables
    // would report FALSE.
    ctrl->show();
    ASSERT_TRUE(ctrl->AddData("a", x.data(), y.data(), 5, 2));
    CAreaMeterGridWnd* first = ctrl->shownTable();
    ASSERT_TRUE(ctrl->AddData("b", x.data(), y.data(), 5, 2));
    CAreaMeterGridWnd* second = ctrl->shownTable();
    // Adding a data set also brings it to the front, and each has a table of its own, so the first
    // pointer stays usable for the checks below.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    ASSERT_TRUE(ctrl->SelectData("a"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_LE(first->geometry().bottom(), ctrl->height());
    ctrl->hide();
}

TEST_F(AreaMeterTableTest, SelectAllAndHatchBackgroundThroughInvoke)
{
    using Platform::Com::Variant;
    ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, -1, -1, ""));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_SELECTALL, DISPATCH_METHOD, &none, nullptr), S_OK);
    CAreaMeterGridWnd* table = ctrl->shownTable();
    EXPECT_TRUE(table->selectionModel()->isSelected(table->IndexOf(1, kColumnStart)));
    // Row 2 is the new-region row: selecting all takes it in too, as far as the last column.
    EXPECT_TRUE(table->selectionModel()->isSelected(table->IndexOf(2, kColumnDescription)));

    EXPECT_EQ(ctrl->GetHatchBkColor(), 0xFFFFFFu);
    // The colour goes in as a signed long and is read back through the typed getter, so both ways
    // to the property are checked against each other.
    Variant colour[1] = {Variant::fromLong(0x123456)};
    DISPPARAMS one{colour, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_SETHATCHBKCOLOR, DISPATCH_METHOD, &one, nullptr), S_OK);
    EXPECT_EQ(ctrl->GetHatchBkColor(), 0x123456u);
}

TEST_F(AreaMeterTableTest, TheStripsScrollBarScrollsTheShownTablesColumns)
{
    ASSERT_TRUE(ctrl->AddData("one", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddData("two", x.data(), y.data(), 5, 2));
    ctrl->resize(260, 200);
    ctrl->show();
    // The strip and the table get their final layout when the window is shown, so the bar is used
    // only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    QScrollBar* bar = ctrl->indexStrip().scrollBar();
    ASSERT_TRUE(bar);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Columns count from 1, so two single steps lead from column 1 to column 3.
    EXPECT_EQ(ctrl->GetFirstColumn(), 3);
    // columnAt gives the view's index, which counts from 0 and leaves out the row headings, hence
    // the minus one: grid column 3 is index 2.
    EXPECT_EQ(ctrl->shownTable()->columnAt(0), kColumnEnd - 1);
    // The other data set's table shows from the same column.
    ASSERT_TRUE(ctrl->SelectData("one"));
    EXPECT_EQ(ctrl->shownTable()->columnAt(0), kColumnEnd - 1);
    // Moving the current cell back into sight moves the bar with it.
    ASSERT_TRUE(ctrl->shownTable()->SetCurrentCell(1, kColumnColour));
    // The link works both ways: here the table scrolls and the strip has to follow, where above
    // the bar moved the table.
    ctrl->shownTable()->scrollTo(ctrl->shownTable()->IndexOf(1, kColumnColour));
    EXPECT_EQ(ctrl->GetFirstColumn(), 1);
    // The bar counts from 0 and the columns from 1, so value 0 belongs to first column 1.
    EXPECT_EQ(bar->value(), 0);
}

// Dark pixels of a picture (text and frames).
int inked(const QImage& image)
{
    // Only a grey value below 128 counts. White paper adds nothing, and neither do the pale edges
    // of smoothed text.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST_F(AreaMeterTableTest, DrawingForAHostShowsTheShownTableOrTheCaption)
{
    using Platform::Com::Variant;
    const QSize size(360, 200);
    // No data set: the caption alone, on one line in the middle.
    const QImage caption = Testing::drawControl(ctrl.get(), size);
    // The picture is 200 high, so a single centred line lies around 100: the top 80 rows stay
    // empty and the band from 80 to 120 holds the text.
    EXPECT_EQ(inked(caption.copy(0, 0, 360, 80)), 0);
    EXPECT_GT(inked(caption.copy(0, 80, 360, 40)), 10);
    Variant text[1] = {Variant::fromString("Integration regions of the sample")};
    // COM's rule for a property put: the new value is passed as one named argument with this id.
    // The get further down passes no arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{text, &named, 1, 1};
    ASSERT_EQ(ctrl->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYPUT, &put, nullptr), S_OK);
    Variant got;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_CAPTION, DISPATCH_PROPERTYGET, &none, &got), S_OK);
    ASSERT_EQ(got.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(got.bstrVal), "Integration regions of the sample");
    EXPECT_NE(Testing::drawControl(ctrl.get(), size), caption) << "the new caption is drawn";

    // A data set: its table, from the first column kept by the strip.
    ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, -1, -1, "peak"));
    const QImage table = Testing::drawControl(ctrl.get(), size);
    EXPECT_GT(inked(table.copy(0, 0, 360, 60)), 50) << "headings and the region's row at the top";
    EXPECT_EQ(table, Testing::drawControl(ctrl.get(), size)) << "drawing leaves the table as it was";
    ctrl->SetFirstColumn(3);
    const QImage scrolled = Testing::drawControl(ctrl.get(), size);
    EXPECT_NE(scrolled, table);
    // The drawing starts at column 3, but column 1 (index 0 in the view) must not stay hidden in
    // the table on screen.
    EXPECT_FALSE(ctrl->shownTable()->isColumnHidden(kColumnColour - 1)) << "columns shown again";
    ctrl->SetFirstColumn(1);
    // With the first column back at 1 the picture is equal pixel for pixel, so the drawing at
    // column 3 left no trace.
    EXPECT_EQ(Testing::drawControl(ctrl.get(), size), table);
}

TEST_F(AreaMeterTableTest, TheFontGoesToEveryTableAndItsHeadingsInBold)
{
    ASSERT_TRUE(ctrl->AddData("a", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddData("b", x.data(), y.data(), 5, 2));
    // Adding data may set the flag as well, so it is cleared here and the check below answers for
    // the font alone.
    ctrl->SetModifiedFlag(false);
    QFont font = ctrl->GetControlFont();
    font.setPointSize(font.pointSize() + 9);
    ctrl->SetControlFont(font);
    EXPECT_TRUE(ctrl->IsModified());
    ASSERT_TRUE(ctrl->AddData("c", x.data(), y.data(), 5, 2)); // a table made afterwards
    for (const char* name : {"a", "b", "c"}) {
        // Reached by name, because shownTable would give only the table in front and the hidden
        // ones must have the font too.
        const CAreaMeterGridWnd* table = ctrl->dataSet(name)->table;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->font().pointSize(), font.pointSize()) << name;
        EXPECT_EQ(table->horizontalHeader()->font().pointSize(), font.pointSize()) << name;
        EXPECT_EQ(table->horizontalHeader()->font().weight(), QFont::Bold) << name;
    }
}

TEST_F(AreaMeterTableTest, NumberCellsKeepLettersOutAndRefuseAnUnreadablePaste)
{
    ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    CAreaMeterGridWnd* table = ctrl->shownTable();
    table->setFocus();
    table->setCurrentIndex(table->IndexOf(1, kColumnStart));
    // Looked up afresh on each call, since the grid opens and closes the editor as it goes. A null
    // result means that no line editor is open on the current cell.
    auto editor = [table] { return qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex())); };

    // Typing opens the editor; letters do not get in, the number's own characters do.
    QTest::keyClick(table, Qt::Key_1);
    ASSERT_NE(editor(), nullptr);
    // Of these keys x, e and q are dropped, while the point and the 0 follow the 1 that opened the
    // editor, giving 1.0. The e of an exponent is kept out too.
    QTest::keyClicks(editor(), "x.e0q");
    EXPECT_EQ(editor()->text(), "1.0");
    QTest::keyClick(editor(), Qt::Key_Return);
    // The commit can finish after the key event has returned, so the test runs the event loop
    // until the editor is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; }, 5000));
    EXPECT_EQ(cell(1, kColumnStart), "1.00");
    EXPECT_TRUE(messages.messages().isEmpty());

    // Pasted text is not filtered: it is read on commit, refused with its message and stays in
    // the editor; nothing is announced.
    table->setCurrentIndex(table->IndexOf(1, kColumnEnd));
    // F2 opens the editor without entering a character, so the pasted text is all it holds.
    QTest::keyClick(table, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    QApplication::clipboard()->setText("3a");
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), "3a");
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }, 5000));
    ASSERT_EQ(messages.ids(), QList<UINT>{32774});
    EXPECT_EQ(messages.messages()[0].text, "浮点数中使用了无效的字符!");
    // The editor may be closed and opened again around the message, so the wait allows for null
    // before it reads the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr && editor()->text() == "3a"; }, 5000));
    // The refused text lives in the editor only; the cell's own value is still empty.
    EXPECT_EQ(cell(1, kColumnEnd), "");
    EXPECT_TRUE(events.isEmpty());

    // Mended in the editor, it becomes the region.
    QTest::keyClick(editor(), Qt::Key_Backspace);
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; }, 5000));
    EXPECT_EQ(events, QStringList{"A1"});
    EXPECT_EQ(cell(1, kColumnEnd), "3.00");
    ctrl->hide();
}

} // namespace AreaMeterTableTesting
