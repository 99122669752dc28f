// Keys typed in the table's grid, by the keyboard alone: Enter, Space, the arrows and Delete.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/Wait.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace TableKeysTesting {

// A table whose rows all have their readings (so that they may be excluded).
class ReadTable : public TestTable {
public:
    // The parts are replaced in the constructor body, once TestTable has been built, so AllRead
    // takes the place of whatever the base put there.
    explicit ReadTable(short kind = tableUnknown, QWidget* parent = nullptr) : TestTable(kind, parent)
    {
        Parts().repeatRows = std::make_unique<AllRead>(*this);
    }

private:
    struct AllRead : CTableRepeatRows {
        using CTableRepeatRows::CTableRepeatRows;
        // The row number is ignored, so a sample that was only added, with no reading taken, still
        // passes the check that exclusion depends on.
        BOOL HasAllWavelengthReadings(short) override { return TRUE; }
    };
};

struct ShownTable : UndoableTable<ReadTable> {
    // The samples are added and the grid focused only after the window is exposed, so each test
    // starts with rows S1 to S3 and a grid ready for keys.
    ShownTable()
    {
        table->resize(700, 260);
        table->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
        addSamples({"S1", "S2", "S3"});
        grid().setFocus();
    }
    ~ShownTable() { table->hide(); }
    void key(Qt::Key key) { QTest::keyClick(&grid(), key); }
    // ASSERT_TRUE returns from this helper alone: a refused move fails the test, but the lines
    // after the call still run.
    void at(ROWCOL row, ROWCOL col) { ASSERT_TRUE(grid().SetCurrentCellView(row, col)); }
    std::pair<ROWCOL, ROWCOL> current() const
    {
        // The result of GetCurrentCell is not looked at. Should it write nothing, the pair stays
        // (0, 0), which no test here expects.
        ROWCOL row = 0, col = 0;
        grid().GetCurrentCell(row, col);
        return {row, col};
    }
    // The column is found by its name, so the tests hold wherever the comments column stands.
    short comments() const
    {
        return table->Model().GetColumnTblPos(table->Automation().GetCommentsColName());
    }
};

using Cell = std::pair<ROWCOL, ROWCOL>;

TEST(TableKeys, EnterKeepsTheSampleIdCellAndMovesTheCommentsCell)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    t.at(1, 1);
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.current(), Cell(1, 1));
    const ROWCOL comments = ROWCOL(t.comments());
    t.at(1, comments);
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.current(), Cell(2, comments));
    // The grid's own current cell and Qt's current index are kept separately, so both are checked:
    // Enter must move the two together.
    EXPECT_EQ(t.grid().currentIndex(), t.grid().IndexOf(2, comments));
    // Other columns leave Enter to the grid, which keeps the cell.
    t.at(1, 2);
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.current(), Cell(1, 2));
}

TEST(TableKeys, SpaceTogglesTheExcludeMarkAndRightArrowLeavesTheSampleId)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    // The style is composed anew at each call, so the lambda shows the mark as it is after the
    // latest key.
    const auto mark = [&](ROWCOL row) { return t.grid().ComposeStyleRowCol(row, 3).GetControl(); };
    t.at(2, 3);
    t.key(Qt::Key_Space);
    EXPECT_EQ(mark(2), kCellCheckBitmap);
    // The second press must undo the first: from the check bitmap back to the blank one, with the
    // current cell still at (2, 3).
    t.key(Qt::Key_Space);
    EXPECT_EQ(mark(2), kCellBlankBitmap);

    t.at(2, 1);
    t.key(Qt::Key_Right);
    EXPECT_EQ(t.current(), Cell(2, 2));
    EXPECT_EQ(t.grid().currentIndex(), t.grid().IndexOf(2, 2));
}

TEST(TableKeys, DeleteRemovesTheSelectedRowsWithUndoAndRenumbersThem)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    // selectRow counts from 0 as Qt does, while the grid's cells count from 1: row 0 here is grid
    // row 1, sample S1.
    t.grid().selectRow(0);
    t.key(Qt::Key_Delete);
    EXPECT_EQ(t.rows(), (QStringList{"S2", "S3"}));
    // The headers follow the position and not the sample: S2 had header 2 and now has 1.
    EXPECT_EQ(t.rowHeaders(), (QStringList{"1", "2"}));
    ASSERT_EQ(t.manager.UndoCount(), 1u);
    EXPECT_EQ(t.manager.undoDescription(0).value_or(QString()), QStringLiteral("Deleted row - S1"));
    // The current cell goes to the last row's sample ID.
    EXPECT_EQ(t.current(), Cell(t.grid().GetRowCount(), 1));
}

TEST(TableKeys, DeleteDoesNothingWhileReadingOrWithoutTheRight)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    const short conc = t->Model().GetConcColumnTblPos();
    ASSERT_GT(conc, 0);
    // The cell is made editable and filled so that a Delete which cleared the cell instead of the
    // row would show as well.
    t.grid().MakeCellEditable(nullptr, 1, conc, FALSE);
    ASSERT_TRUE(t.grid().EditCell(1, ROWCOL(conc), QStringLiteral("2.5")));
    // The text is read back from the grid and not taken as "2.5", since the grid may show the
    // number in its own format.
    const QString concText = t.grid().GetValueRowCol(1, ROWCOL(conc));

    // Each case sets one block and lifts it again, so the next case is refused for its own reason
    // alone and the last Delete can succeed.
    struct Case {
        const char* what;
        std::function<void(ReadTable&)> set;
        std::function<void(ReadTable&)> unset;
    } cases[] = {
        {"instrument reading", [](ReadTable& r) { r.EntryState().SetInstrumentReading(TRUE); },
         [](ReadTable& r) { r.EntryState().SetInstrumentReading(FALSE); }},
        {"GLP", [](ReadTable& r) { r.EntryState().SetGLPConfigured(TRUE); },
         [](ReadTable& r) { r.EntryState().SetGLPConfigured(FALSE); }},
        {"no right to delete rows",
         [](ReadTable& r) {
             r.Automation().SetSecurityMode(TRUE);
             SECURITY_TOKEN denied{};
             denied.dwRightID = 0;
             denied.bEnabled = FALSE;
             // Only the security mode is switched off afterwards; this denied token is not
             // withdrawn. The Delete that succeeds at the end thus also shows that the token
             // counts only while the mode is on.
             r.SetRights(&denied, 1);
         },
         [](ReadTable& r) { r.Automation().SetSecurityMode(FALSE); }},
    };
    for (const Case& c : cases) {
        c.set(*t.table);
        t.at(1, ROWCOL(conc));
        t.grid().selectRow(0);
        t.key(Qt::Key_Delete);
        EXPECT_EQ(t.rows(), (QStringList{"S1", "S2", "S3"})) << c.what;
        EXPECT_EQ(t.grid().GetValueRowCol(1, ROWCOL(conc)), concText) << c.what;
        // A refused key must leave no undo entry either, or the user could undo a deletion that
        // never took place.
        EXPECT_EQ(t.manager.UndoCount(), 0u) << c.what;
        c.unset(*t.table);
    }
    // Once allowed, the same key deletes.
    t.grid().selectRow(0);
    t.key(Qt::Key_Delete);
    EXPECT_EQ(t.rows(), (QStringList{"S2", "S3"}));
}

// Records what it is told of becoming the active table.
class ActivatedTable : public ReadTable {
public:
    explicit ActivatedTable(short kind) : ReadTable(kind)
    {
        // Only the presentation part is replaced; the repeat-rows part from ReadTable's
        // constructor stays in force.
        Parts().presentation = std::make_unique<Activations>(*this);
    }
    std::vector<BOOL> activations;

private:
    struct Activations : CTablePresentation {
        explicit Activations(ActivatedTable& table) : CTablePresentation(table), m_activated(table) {}
        // The call is recorded and not passed to CTablePresentation, so the test sees the request
        // without its effects.
        void SetTableActiveState(BOOL active) override { m_activated.activations.push_back(active); }
        ActivatedTable& m_activated;
    };
};

// The keyboard chooses the active table by Tab and Shift+Tab into its grid, as the mouse does by a
// click; focus the program moves itself chooses nothing.
TEST(TableKeys, TabIntoTheGridMakesItsTableTheActiveOne)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<ActivatedTable> t;
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    // Adding the table to the layout makes it a child of the window, which has to be reversed
    // before the test ends.
    layout->addWidget(t.table);
    layout->addWidget(after);
    t.table->show();
    // The order is set outright as before, grid, after, so that Tab from the first field and
    // Shift+Tab from the last both land in the grid.
    QWidget::setTabOrder(before, &t.grid());
    QWidget::setTabOrder(&t.grid(), after);
    window.show();
    window.activateWindow();
    // A widget has the focus only in an active window, so without this wait the hasFocus checks
    // could fail for no fault of the table.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    t.grid().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(t.grid().hasFocus());
    EXPECT_TRUE(t->activations.empty());
    // The focus has to leave the grid first, or the Tab would not be an entry into it.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(t.grid().hasFocus());
    EXPECT_EQ(t->activations, std::vector<BOOL>{TRUE});
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(t.grid().hasFocus());
    // One TRUE is added per entry by keyboard. Leaving the grid in between adds no FALSE, so the
    // list is exactly two long.
    EXPECT_EQ(t->activations, (std::vector<BOOL>{TRUE, TRUE}));
    // The table goes back to the undo manager's holder, which destroys it.
    layout->removeWidget(t.table);
    // The window is declared after t and so destroyed before it. Were the table still its child,
    // the window would delete it and the holder would then destroy it a second time.
    t.table->setParent(nullptr);
}

} // namespace TableKeysTesting
