// The exclude check cell (by keyboard and by call) and the row numbers.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TestTable.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableExcludeTesting {

// A test table with two parts replaced in the constructor, so a test decides which row lacks
// readings and can count the requests for the next row to read.
class ReadTable : public TestTable {
public:
    ReadTable()
    {
        Parts().repeatRows = std::make_unique<Readings>(*this);
        Parts().rowSequence = std::make_unique<Sequence>(*this);
    }
    // Rows count from 1, so -1 matches none and every row has its readings until a test names one.
    short unread = -1;
    int nextRowCalls = 0;

private:
    // Every row but the unread one has its readings.
    struct Readings : CTableRepeatRows {
        explicit Readings(ReadTable& table) : CTableRepeatRows(table), m_read(table) {}
        // The field is looked up at each call, so a test may set unread after the samples are
        // added.
        BOOL HasAllWavelengthReadings(short row) override { return row != m_read.unread; }
        ReadTable& m_read;
    };
    struct Sequence : CTableRowSequence {
        explicit Sequence(ReadTable& table) : CTableRowSequence(table), m_read(table) {}
        // Counts the call without passing it to the base class.
        void FindNextRowToRead(int) override { ++m_read.nextRowCalls; }
        ReadTable& m_read;
    };
};

// Holds one reference for the length of a test, taken before OnCreate and given back in the
// destructor.
struct Held {
    Held() : t(new ReadTable)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    ReadTable* operator->() const { return t; }
    ReadTable* t;
};

// The exclude mark shows as the cell's control in column 3, so the tests compare the composed
// style's control, not the cell's text.
UINT control(TestTable& t, short row)
{
    return t.Grid()->ComposeStyleRowCol(ROWCOL(row), 3).GetControl();
}

TEST(TableExclude, RowsThatMayBeExcludedFlip)
{
    // Declared before the table, so it is destroyed after it and also records messages raised
    // while the table is released.
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    struct Row {
        const char* id;
        short type;
        bool flips;
    } rows[] = {{"S1", sampleUnknown, true},
                {"S1-1", sampleRepeat, false},
                {"S1-SD", sampleStdDev, false},
                {"S2", sampleUnknown, false}};
    for (const Row& r : rows)
        t->AddSample(QString::fromLatin1(r.id), r.type);
    t->unread = 4; // S2 has no readings yet
    for (short row = 1; row <= 4; ++row) {
        const Row& r = rows[row - 1];
        SCOPED_TRACE(r.id);
        // Emptied for each row, so the check below sees only that row's edits: one "1" for a flip,
        // none for a refusal.
        t->edits.clear();
        EXPECT_EQ(bool(t->UserEntry().ToggleExclude(row, 3)), r.flips);
        EXPECT_EQ(control(*t.t, row), r.flips ? kCellCheckBitmap : kCellBlankBitmap);
        EXPECT_EQ(t->edits, r.flips ? QStringList{QStringLiteral("1")} : QStringList());
    }
    // Checked flips back to clear.
    t->edits.clear();
    EXPECT_TRUE(t->UserEntry().ToggleExclude(1, 3));
    EXPECT_EQ(control(*t.t, 1), kCellBlankBitmap);
    // A list with one empty entry, not an empty list: clearing the mark is recorded as an edit
    // too.
    EXPECT_EQ(t->edits, QStringList{QString()});
    // The repeat, SD and unread rows were refused without a message, unlike a blank row.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableExclude, ABlankRowCannotBeExcluded)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    // The sample is also stored as a blank, beyond its row type, before the toggle is tried.
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1));
    EXPECT_FALSE(t->UserEntry().ToggleExclude(1, 3));
    EXPECT_EQ(control(*t.t, 1), kCellBlankBitmap);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Blank row cannot be excluded."));
    // Tests the one bit, as the style may carry other flags.
    EXPECT_TRUE(messages.messages()[0].style & MB_ICONWARNING);
}

TEST(TableExclude, SpaceOnTheExcludeCellTogglesIt)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->resize(600, 200);
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.t));
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->Grid()->setFocus();
    // Space acts on the current cell, so the exclude cell is made current first.
    t->Grid()->SetCurrentCell(1, 3);
    QTest::keyClick(t->Grid(), Qt::Key_Space);
    EXPECT_EQ(control(*t.t, 1), kCellCheckBitmap);
    QTest::keyClick(t->Grid(), Qt::Key_Space);
    EXPECT_EQ(control(*t.t, 1), kCellBlankBitmap);
    t->hide();
}

TEST(TableExclude, RowNumbersInTheRowHeaders)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    for (const char* id : {"S1", "S2", "S3"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    t->RowSequence().NumberRowHeaders();
    for (ROWCOL row = 1; row <= 3; ++row)
        EXPECT_EQ(t->Grid()->GetValueRowCol(row, 0), QString::number(row));
    EXPECT_EQ(t->Grid()->GetValueRowCol(4, 0), QString()); // the entry row has none
    // One call in all since the table was made, though three rows were numbered: the request is
    // not made per row.
    EXPECT_EQ(t->nextRowCalls, 1);
}

TEST(TableRowPlacement, TheLastRowGetsAnEntryRowAndKeepsItsNumber)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Make the sample's row the last one.
    t->Grid()->CGXGridCore::RemoveRows(2, 2);
    // The qualified call above runs the base version without virtual dispatch; the entry row count
    // is set by hand to match the one row left.
    t->Grid()->SetEntryRowCount(1);
    ASSERT_EQ(t->Grid()->GetRowCount(), ROWCOL(1));
    // The answer is S1's own row, 1, although the grid grows from one row to two.
    EXPECT_EQ(t->RowSequence().InsertRowAfter(QStringLiteral("S1")), 1);
    EXPECT_EQ(t->Grid()->GetRowCount(), ROWCOL(2));
    EXPECT_EQ(t->Grid()->GetEntryRowCount(), 2);
    // A sample the table does not have: the last row.
    EXPECT_EQ(t->RowSequence().InsertRowAfter(QStringLiteral("none")), 2);
}

TEST(TableRowPlacement, ARowIsInsertedAfterTheSampleAndTheRowsBelowMoveDown)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    ASSERT_EQ(t->Grid()->GetRowCount(), ROWCOL(3));
    // S1 stands in row 1, so the answer is the new empty row 2; S2 moves from 2 to 3 in both grid
    // and model.
    EXPECT_EQ(t->RowSequence().InsertRowAfter(QStringLiteral("S1")), 2);
    EXPECT_EQ(t->Grid()->GetRowCount(), ROWCOL(4));
    EXPECT_EQ(t->Grid()->GetValueRowCol(2, 1), QString());
    EXPECT_EQ(t->Grid()->GetValueRowCol(3, 1), QStringLiteral("S2"));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 3);
}

TEST(TableRowPlacement, RepeatsAndTheAverageRow)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->RepeatState().SetRepetitionCount(2);
    t->AddSample(QStringLiteral("S1-1"), sampleRepeat);
    t->AddSample(QStringLiteral("S1-2"), sampleRepeat);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    // The second repeat already stands after the first.
    t->RepeatState().SetCurrentRepeat(2);
    // Row 2 already holds S1-2, so it is answered and nothing is inserted: three samples and the
    // entry row still make 4.
    EXPECT_EQ(t->RowSequence().InsertRowAfter(QStringLiteral("S1-1")), 2);
    EXPECT_EQ(t->Grid()->GetRowCount(), ROWCOL(4));
    // The average is due: the stem has no row of its own, its row goes in after the current
    // entry row (the last repeat), and the rows below move down.
    t->RepeatState().SetAverageDue(TRUE);
    t->RepeatState().SetCurrentEntryRow(2);
    // With the current entry row at 2 the average gets row 3, which S2 held; S2 moves to 4 and the
    // grid grows to 5 rows.
    EXPECT_EQ(t->RowSequence().InsertRowAfter(QStringLiteral("S1")), 3);
    EXPECT_EQ(t->Grid()->GetRowCount(), ROWCOL(5));
    EXPECT_EQ(t->Grid()->GetValueRowCol(4, 1), QStringLiteral("S2"));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 4);
}

} // namespace TableExcludeTesting
