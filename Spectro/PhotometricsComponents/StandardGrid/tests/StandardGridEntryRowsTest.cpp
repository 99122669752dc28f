// Where entry stands in the standards table: the leading complete rows, the next standard to read
// and its mark, the IDs locked once their rows are complete, and all of it again in a table read
// back from storage.
#include "StandardGridTestSupport.h"

#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"

using namespace StandardGrid;
using PhotoTbl::CSampleIDColNode;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridEntryRowsTesting {

using StandardGridTest::Stored::memoryStorage;
using StandardGridTest::Stored::reload;

const QString kA = QStringLiteral("A500");

// Hands the table one reading as an instrument would, always at x = 500 with empty time and date.
// The result is that of AddInstrumentData, which the tests expect to be 0.
LONG read(Table& t, const QString& sample, double value)
{
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    y.dblVal = value;
    return t->Automation().AddInstrumentData(kA, sample, QStringLiteral("S"), x, y, QString(), QString());
}

// The cast is needed to reach m_strNextSample and m_nNextSampleRow, which expectEntryState
// compares. The table must already have its sample-ID column.
CSampleIDColNode& ids(Table& t)
{
    return *dynamic_cast<CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId));
}

// The rows whose header carries the next-sample mark.
QList<int> markedRows(Table& t)
{
    QList<int> rows;
    // Starts at 1 because row 0 is the header row; column 0 holds the row headers, where an
    // unmarked row shows just its number.
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        if (t->Grid()->GetValueRowCol(r, 0).endsWith(u'*'))
            rows << int(r);
    return rows;
}

bool readOnly(Table& t, int row, int col)
{
    return t->Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(col)).GetReadOnly();
}

// What the table should say about its progress. entryRow counts the leading complete rows, 0 for
// none, and nextRow is the row after them. With three standards all read that is 3 and 4, with an
// empty next ID and no marked row.
struct EntryState {
    short entryRow;
    QString next;
    int nextRow;
    QList<int> marked;
};

// Compares the three places that hold the progress: the control's entry row, the sample-ID
// column's next sample, and the marks in the row headers. They have to move together.
void expectEntryState(Table& t, const EntryState& e)
{
    EXPECT_EQ(t->CurrentEntryRow(), e.entryRow);
    EXPECT_EQ(ids(t).m_strNextSample, e.next);
    EXPECT_EQ(ids(t).m_nNextSampleRow, e.nextRow);
    EXPECT_EQ(markedRows(t), e.marked);
}

// Sets up wavelength, curve column and the named rows in that order. It returns the table, so the
// row check is an EXPECT: a fatal ASSERT can only be used in a function returning void.
Table& standards(Table& t, std::initializer_list<const char*> names)
{
    t.addWavelength(kA);
    t->SetCurveColumnName(kA);
    for (const char* id : names)
        EXPECT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    return t;
}

TEST(StandardGridEntryRows, ATableReadBackOffersTheStandardTheMeasuredOneOffered)
{
    // With three repeats, one standard takes four rows, three readings and their average, so the
    // entry row is 4 and Std_2 has moved from row 2 to row 5.
    struct Case {
        const char* name;
        short repeats;
        QStringList read;
        EntryState expected;
    } cases[] = {
        {"nothing read", 1, {}, {0, "Std_1", 1, {1}}},
        {"two of three read", 1, {"Std_1", "Std_2"}, {2, "Std_3", 3, {3}}},
        {"all read", 1, {"Std_1", "Std_2", "Std_3"}, {3, "", 4, {}}},
        {"a repeated standard averaged", 3, {"Std_1", "Std_1", "Std_1"}, {4, "Std_2", 5, {5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        standards(t, {"Std_1", "Std_2", "Std_3"});
        t->OwnAutomation().SetRepeatCount(c.repeats);
        // Raised before each use, so the readings are 0.2, 0.3 and 0.4 and no two in a case are
        // equal.
        double value = 0.1;
        for (const QString& id : c.read)
            ASSERT_EQ(read(t, id, value += 0.1), 0);
        {
            SCOPED_TRACE("measured");
            // Checked before saving as well, so a failure shows whether the state was wrong from
            // the start or was lost on the way through storage.
            expectEntryState(t, c.expected);
        }
        Table back;
        reload(t, back);
        {
            SCOPED_TRACE("read back");
            expectEntryState(back, c.expected);
        }
        // Read rows keep their readings locked; the next reading still goes where it went.
        const int wavelength = back->Model().GetColumnTblPos(kA);
        // Covers every complete row, including the average in row 4 of the repeated case; with
        // nothing read the loop has no rows to check.
        for (int row = 1; row <= c.expected.entryRow; ++row)
            EXPECT_TRUE(readOnly(back, row, wavelength)) << row;
        // Once all standards are read there is no next ID to send a reading to, so this part is
        // left out.
        if (!c.expected.next.isEmpty()) {
            const QString next = c.expected.next;
            ASSERT_EQ(read(back, next, 0.9), 0);
            // One reading completes one row, even for a repeated standard: the first reading of
            // Std_2 goes into row 5 and moves the entry row from 4 to 5, before any average
            // exists.
            EXPECT_EQ(back->CurrentEntryRow(), c.expected.entryRow + 1);
            EXPECT_EQ(back.cellAt(c.expected.nextRow, wavelength), QStringLiteral("0.900"));
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridEntryRows, AnUnreadStandardOfATableReadBackTakesItsConcentration)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    standards(t, {"Std_1", "Std_2"});
    ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.2), 0);
    Table back;
    reload(t, back);
    const int conc = back->Model().GetConcColumnTblPos();
    // Std_1 is read and Std_2 is not, so row 2 must come back open; the edit below depends on it.
    ASSERT_FALSE(readOnly(back, 2, conc));
    ASSERT_TRUE(back->Grid()->EditCell(2, ROWCOL(conc), QStringLiteral("4")));
    EXPECT_EQ(back.cellAt(2, conc), QStringLiteral("4.000"));
    QString stored;
    // The cell could show the new text while the column kept the old one, so the column's own text
    // is compared too.
    back->Model().FindColumnByType(PhotoTbl::colConcentration)->GetCellText(2, stored);
    EXPECT_EQ(stored, QStringLiteral("4.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Either condition alone locks the ID of a complete row: automatic IDs with single readings, or
// repeats with typed IDs. With neither, the ID stays open even after the reading.
TEST(StandardGridEntryRows, ACompleteRowKeepsItsIdUnderAutomaticIdsOrRepeats)
{
    struct Case {
        const char* name;
        BOOL autoFill;
        short repeats;
        int completeRows; // rows of Std_1 once read
        bool locked;
    } cases[] = {
        {"typed IDs", FALSE, 1, 1, false},
        {"automatic IDs", TRUE, 1, 1, true},
        {"repeats", FALSE, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        standards(t, {"Std_1", "Std_2"});
        t->OwnAutomation().SetRepeatCount(c.repeats);
        t->Automation().SetAutoFillSelected(c.autoFill);
        // Before any reading every ID can be typed over.
        EXPECT_FALSE(readOnly(t, 1, 1));
        // One reading per repeat, 0.10, 0.11 and 0.12 for three; the last one also brings the
        // average row, which makes four complete rows.
        for (short r = 0; r < c.repeats; ++r)
            ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.1 + 0.01 * r), 0);
        ASSERT_EQ(t->CurrentEntryRow(), c.completeRows);
        for (int row = 1; row <= c.completeRows; ++row)
            EXPECT_EQ(readOnly(t, row, 1), c.locked) << row;
        // The standard not read yet stays open.
        const int next = c.completeRows + 1;
        // Std_2 is in row 2 after a single reading but in row 5 after three repeats and an
        // average, so its place is confirmed before its lock is checked.
        ASSERT_EQ(t.cellAt(next, 1), QStringLiteral("Std_2"));
        EXPECT_FALSE(readOnly(t, next, 1));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridEntryRows, TheWalkFromTheStartFindsTheCompleteRowsAgain)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    standards(t, {"Std_1", "Std_2", "Std_3"});
    ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.2), 0);
    ASSERT_EQ(read(t, QStringLiteral("Std_2"), 0.3), 0);
    // An entry row set too far (as after rows went) comes back to the rows really complete.
    t->SetCurrentEntryRow(3);
    // The entry row was set to 3 although only two standards have readings. The walk counts from
    // the top and stops at Std_3, so the count comes back down to 2.
    t->EntryRows().UpdateEntryState(TRUE);
    expectEntryState(t, {2, "Std_3", 3, {3}});
    // Without repeats an equation value still missing holds the row back: the empty column
    // added now has none for any row.
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E1"), TRUE, QString(), QString(), QString()),
              0);
    // E1 was added without a formula, so even row 1 lacks a value. The walk stops there and the
    // entry row falls from 2 to 0, although both readings are still in place.
    t->EntryRows().UpdateEntryState(TRUE);
    EXPECT_EQ(t->CurrentEntryRow(), 0);
    // A blank needs none.
    t->SetCurrentEntryRow(0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A template drops the readings and keeps the rows only when asked to. Rows that come back must be
// as open as standards never read.
TEST(StandardGridEntryRows, TemplatesReadBackAsStandardsToReadAgain)
{
    struct Case {
        const char* name;
        BOOL withIds;
        QStringList rows;
    } cases[] = {
        {"with IDs", TRUE, {"Std_1", "Std_2"}},
        {"without rows", FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        standards(t, {"Std_1", "Std_2"});
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.2), 0);
        ASSERT_EQ(read(t, QStringLiteral("Std_2"), 0.3), 0);
        // Has to come before reload, since it decides what the table read back will contain: both
        // rows without measured data, or no rows at all.
        t->Automation().SaveAsTemplate(TRUE, c.withIds);
        Table back;
        reload(t, back);
        EXPECT_FALSE(back->Automation().HaveMeasuredData());
        EXPECT_EQ(back->CurrentEntryRow(), 0);
        QStringList names;
        back->Model().GetSampleIdNames(names);
        EXPECT_EQ(names, c.rows);
        const int conc = back->Model().GetConcColumnTblPos();
        // Without rows this loop checks nothing; that case rests on the empty name list above.
        for (int row = 1; row <= c.rows.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(back->SampleRows().GetSampleIDType(short(row)), -1);
            EXPECT_FALSE(readOnly(back, row, conc));
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridEntryRows, ATypedTableReadBackMarksNoNextSample)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    standards(t, {"Std_1", "Std_2"});
    // Confirms that a mark is there to lose; otherwise the empty list after reading back would
    // prove nothing.
    ASSERT_EQ(markedRows(t), QList<int>{1});
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    Table back;
    reload(t, back);
    // The mode itself must survive storage, because the table read back is never told it again.
    EXPECT_EQ(back->DataAcquireMode(), 0);
    EXPECT_EQ(markedRows(back), QList<int>{});
    EXPECT_EQ(back->Grid()->GetValueRowCol(1, 0), QStringLiteral("1"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridEntryRowsTesting
