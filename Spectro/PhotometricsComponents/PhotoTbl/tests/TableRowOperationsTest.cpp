// Row operations: deleting rows (average rows with their repeats), showing and hiding repeats,
// clearing the table, and the sample-ID checks with their messages.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "TestTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableRowOperationsTesting {

// Owns one reference to a plain TestTable for a scope. Its destructor gives the reference back on
// every way out, which matters for the tests that loop over cases and build a table in each.
struct Held {
    Held() : t(new TestTable)
    {
        t->AddRef();
        // A constructor cannot hold an ASSERT, so a failed creation is reported here and the test
        // goes on.
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    TestTable* operator->() const { return t; }
    TestTable* t;
};

// Two samples with two repeats each and their average rows (rows 1–6).
void addTwoAveragedSamples(TestTable& t)
{
    // The count comes before the rows because setting it also switches the display of repeats on.
    t.Automation().SetSampleRepetitionsCnt(2);
    for (const char* s : {"S1", "S2"}) {
        const QString stem = QString::fromLatin1(s);
        // The first repeat has the bare stem as its ID; the second gets the suffix -2 and the
        // average -Avg.
        t.AddSample(stem, sampleRepeat);
        t.AddSample(stem + QStringLiteral("-2"), sampleRepeat);
        t.AddSample(stem + QStringLiteral("-Avg"), sampleAverage);
    }
}

// Lists the sample IDs in row order, starting at 1 because row 0 is the header. Rows with no ID,
// such as the entry row at the end, are skipped. It does not ask whether a row is hidden.
QStringList shownIds(TestTable& t)
{
    QStringList ids;
    for (ROWCOL row = 1; row <= t.Grid()->GetRowCount(); ++row)
        if (!t.Grid()->GetValueRowCol(row, 1).isEmpty())
            ids.append(t.Grid()->GetValueRowCol(row, 1));
    return ids;
}

TEST(TableRowOperations, AnAverageRowGoesWithItsRepeats)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        std::vector<ROWCOL> selected;
        QStringList left;
    } cases[] = {
        {"one average", {3}, {QStringLiteral("S2"), QStringLiteral("S2-2"), QStringLiteral("S2-Avg")}},
        {"both averages", {3, 6}, {}},
        // A repeat of a sample that has its average stays (it is only selected).
        {"an averaged repeat",
         {2},
         {QStringLiteral("S1"), QStringLiteral("S1-2"), QStringLiteral("S1-Avg"), QStringLiteral("S2"),
          QStringLiteral("S2-2"), QStringLiteral("S2-Avg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held t;
        addTwoAveragedSamples(*t.t);
        // Each call adds a row to the selection, so the case with rows 3 and 6 deletes both
        // averages in one go.
        for (ROWCOL row : c.selected)
            t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(row));
        // The result is 1 even in the last case, where the selected repeat stays and no row is
        // removed.
        EXPECT_EQ(t->RowOperations().DeleteTblRows(0, FALSE, FALSE, 0), 1);
        EXPECT_EQ(shownIds(*t.t), c.left);
        // The rows left must close up: once S1 and its rows are gone, S2 moves from row 4 to row
        // 1, and the model has to give the same positions as the grid.
        for (int i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(c.left[i]), i + 1);
    }
}

TEST(TableRowOperations, ShowRepeatsNeedsRepeatsAndAverageRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    // Both start opposite to a likely wrong answer, so the call has to set enabled itself for the
    // first check to pass.
    bool enabled = true, checked = false;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->RowOperations().GetShowRepeatsState(enabled, checked);
    EXPECT_FALSE(enabled); // repetition count 0
    // A count of 1 means a single reading per sample, so there are no repeats to show and the
    // command stays disabled.
    t->Automation().SetSampleRepetitionsCnt(1);
    t->RowOperations().GetShowRepeatsState(enabled, checked);
    EXPECT_FALSE(enabled);

    Held r;
    addTwoAveragedSamples(*r.t);
    r->RowOperations().GetShowRepeatsState(enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked); // setting the count switches repeats on
    // Off: the repeat rows hide, the average rows stay.
    r->RowOperations().OnMenuColShowRepeats();
    r->RowOperations().GetShowRepeatsState(enabled, checked);
    EXPECT_FALSE(checked);
    struct Row {
        ROWCOL row;
        bool hidden;
    } rows[] = {{1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}};
    for (const Row& row : rows)
        EXPECT_EQ(bool(r->Grid()->IsRowHidden(row.row)), row.hidden) << row.row;
    r->RowOperations().OnMenuColShowRepeats();
    for (const Row& row : rows)
        EXPECT_FALSE(r->Grid()->IsRowHidden(row.row)) << row.row;
}

TEST(TableRowOperations, ClearAllRowsRecordsRowData)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    addTwoAveragedSamples(*t.t);
    // Set to something other than the state after clearing, as is the measurement flag on the next
    // line, so that the checks below show a real reset.
    t->RepeatState().SetStatisticsRowSetting(0);
    t->SetHaveMeasurement(TRUE);
    // Calls recorded while the rows were added are dropped, leaving those of the clearing.
    t->calls.clear();
    t->Automation().ClearAllData(FALSE);
    EXPECT_TRUE(shownIds(*t.t).isEmpty());
    // The six rows are recorded in one call that gives their number, not in a call for each row.
    EXPECT_EQ(t->calls, QStringList{QStringLiteral("6 Row Data")});
    EXPECT_EQ(t->RepeatState().GetStatisticsRowSetting(), -1);
    EXPECT_FALSE(t->Automation().HaveMeasuredData());
    EXPECT_TRUE(t->Automation().IsTableEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A table whose sample rows fail as a missing column would and whose undo fails as memory would,
// once fail() installed them.
class FailingTable : public TestTable {
public:
    // Called after the table has been created and filled, because both need the working parts.
    // From then on a deletion or a clearing runs into one of the exceptions.
    void fail()
    {
        Parts().sampleRows = std::make_unique<FailingRows>(*this);
        Parts().undo = std::make_unique<FailingUndo>(*this);
    }

private:
    class FailingRows : public CTableSampleRows {
    public:
        using CTableSampleRows::CTableSampleRows;
        // The table's own error type, as opposed to the standard exception below; both kinds have
        // to be caught.
        void DeleteSample(const QString&) override { throw CTableError(); }
    };
    class FailingUndo : public CTableUndo {
    public:
        using CTableUndo::CTableUndo;
        void ResetUndoState() override { throw std::bad_alloc(); }
    };
};

// Neither exception may reach the caller. The operation catches it, shows one message with its own
// name and, where it has a result, returns 0.
TEST(TableRowOperations, AFailedDeletionOrClearingNamesItsOperation)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        std::function<BOOL(FailingTable&)> run;
        BOOL result;
        const char* message;
    } cases[] = {
        {"a deletion", [](FailingTable& t) { return t.RowOperations().DeleteTblRows(1, TRUE, FALSE, 0); }, 0,
         "Table: DeleteTblRows()."},
        {"a full clearing",
         [](FailingTable& t) {
             // This operation returns nothing, so the lambda supplies TRUE to fit the common
             // signature. The message is the actual check here.
             t.RowOperations().ClearTableSettings(TRUE);
             return BOOL(TRUE);
         },
         TRUE, "Table: ClearTableSettings()."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = new FailingTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        t->AddSample(QStringLiteral("S1"), sampleUnknown);
        t->fail();
        // Only messages from the failing call are to count, so any from creating and filling the
        // table are dropped.
        messages.clear();
        EXPECT_EQ(c.run(*t), c.result);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.message));
        t->Release();
    }
}

// The limits are tested from both sides: 50 characters pass and 51 do not. The character '-' is
// refused because it separates a sample's name from the suffix of its repeat, average and
// statistics rows. An empty text is refused without a message.
TEST(TableRowOperations, SampleIdTextsAndTheirMessages)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    struct Case {
        QString text;
        bool ok;
        const char* message; // null: none
    } cases[] = {
        {QString(51, QLatin1Char('s')), false, "Sample ID is too long. Please enter it up to 50 characters."},
        {QString(50, QLatin1Char('s')), true, nullptr},
        {QStringLiteral("a-b"), false, "Invalid Sample ID. Sample ID cannot contain the character '-'."},
        {QStringLiteral("40000"), false, "Invalid numeric Sample id.\nPlease enter number from 1 to 32767."},
        {QString(), false, nullptr},
    };
    for (const Case& c : cases) {
        // The recorder lasts for the whole test, so it is emptied before each text to keep the
        // count of one message valid.
        messages.clear();
        EXPECT_EQ(bool(t->RowOperations().ValidateSampleIdText(c.text)), c.ok) << c.text.toStdString();
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    messages.clear();
    // The typed s2 collides with S2: the check ignores case and shows the message itself. A free
    // name such as S3 returns FALSE.
    EXPECT_TRUE(t->RowOperations().IsSampleIdInUse(QStringLiteral("s2")));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Sample ID name already in use. Please enter different name."));
    EXPECT_FALSE(t->RowOperations().IsSampleIdInUse(QStringLiteral("S3")));
}

// Records which rows the derived table is asked to fill with the next automatic sample ID.
class FillTable : public TestTable {
public:
    // Replaces the row sequence with a recorder, so a test sees which rows would be filled while
    // no ID is written.
    FillTable() { Parts().rowSequence = std::make_unique<Fills>(*this); }
    std::vector<short> filled;

private:
    struct Fills : CTableRowSequence {
        explicit Fills(FillTable& table) : CTableRowSequence(table), m_fill(table) {}
        // Notes the row and does nothing else. The cells keep the content the test gave them.
        void AutoFillSampleIds(short row, BOOL) override { m_fill.filled.push_back(row); }
        FillTable& m_fill;
    };
};

// The row after S1 is filled only when automatic IDs are on, S1 has its reading and the next row
// is free. After an average an SD row also lets the sequence go on, while a repeat does not.
TEST(TableRowOperations, TheNextSampleIdFollowsACompleteRow)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        bool autoFill;
        bool read;
        bool nextTaken;
        short type;
        bool afterAverage;
        bool fills;
    } cases[] = {
        {"a read row", true, true, false, sampleUnknown, false, true},
        {"auto fill off", false, true, false, sampleUnknown, false, false},
        {"not read yet", true, false, false, sampleUnknown, false, false},
        {"next row taken", true, true, true, sampleUnknown, false, false},
        {"an SD row", true, true, false, sampleStdDev, true, true},
        {"a repeat after an average", true, true, false, sampleRepeat, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = new FillTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
        t->AddSample(QStringLiteral("S1"), c.type);
        if (c.nextTaken)
            t->AddSample(QStringLiteral("S2"), sampleUnknown);
        // A row counts as read once its cell in column A has a text; the case without it leaves
        // the cell empty.
        if (c.read)
            t->Grid()->SetCellText(1, ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))),
                                   QStringLiteral("1.000"));
        t->Automation().SetAutoFillSelected(c.autoFill);
        t->RowOperations().AutoFillNextSample(QStringLiteral("S1"), 1, c.afterAverage);
        // The sample is in row 1, so the only row that can be asked for is row 2.
        EXPECT_EQ(t->filled, c.fills ? std::vector<short>{2} : std::vector<short>{});
        t->Release();
    }
}

// Row 2 has just been edited below S1, and one of three things follows: an empty ID cell asks for
// the next automatic ID, a typed ID is sent to the table as an edit, or nothing happens.
TEST(TableRowOperations, AfterASampleIdEditTheTypedIdOrTheNextAutomaticOne)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        BOOL autoFill;
        short mode;
        int acquisition; // 0 user entry
        short repeats;
        bool inWavelengthColumn;
        const char* text; // typed into row 2
        bool fills;
        const char* edit; // null: none
        // The flag is cleared in one case only, a reading typed under user entry with repeats. An
        // empty reading cell leaves it set.
        BOOL rowEntryFlag;
    } cases[] = {
        {"an empty cell gets the next ID", TRUE, 1, 1, 1, false, "", true, nullptr, TRUE},
        {"a typed ID goes to the table", TRUE, 1, 1, 1, false, "S5", false, "S5", TRUE},
        {"a repeat's base name", TRUE, 1, 1, 2, false, "S5-2", false, "S5", TRUE},
        {"the stem itself", TRUE, 1, 1, 1, false, "Std", false, nullptr, TRUE},
        {"automatic IDs off", FALSE, 1, 1, 1, false, "", false, nullptr, TRUE},
        {"another mode", TRUE, 0, 1, 1, false, "", false, nullptr, TRUE},
        {"user entry with repeats, a reading typed", TRUE, 0, 0, 2, true, "1.0", false, nullptr, FALSE},
        {"user entry with repeats, an empty reading cell", TRUE, 1, 0, 2, true, "", false, nullptr, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = new FillTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
        t->Automation().SetSampleRepetitionsCnt(c.repeats);
        t->AddSample(QStringLiteral("S1"), sampleUnknown);
        // The default name is a member of the sample ID column's own class, so the general column
        // pointer is cast and checked before use.
        auto* ids = dynamic_cast<CSampleIDColNode*>(t->Model().FindColumnByType(colSampleId));
        ASSERT_NE(ids, nullptr);
        t->Automation().SetAutoFillSelected(c.autoFill);
        // The default stem for the case that types Std: a text equal to it is not taken as an ID,
        // so it is neither sent on nor replaced. With repeats, S5-2 is cut to its base name S5.
        ids->m_strDefaultName = QStringLiteral("Std");
        t->EntryState().SetAcquisitionMode(c.acquisition);
        const ROWCOL col = c.inWavelengthColumn ? ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))) : 1;
        t->Grid()->SetCellText(2, col, QString::fromLatin1(c.text));
        // AutoFillAfterEdit gets the row but no column, so the current cell is put on the edited
        // column first.
        t->Grid()->SetCurrentCell(2, col);
        // Cleared after the cell has been prepared, so that only edits sent by the call under test
        // are compared.
        t->edits.clear();
        EXPECT_EQ(t->RowOperations().AutoFillAfterEdit(2, c.mode), 0);
        EXPECT_EQ(t->filled, c.fills ? std::vector<short>{2} : std::vector<short>{});
        EXPECT_EQ(t->edits, c.edit ? QStringList{QString::fromLatin1(c.edit)} : QStringList{});
        EXPECT_EQ(t->EntryState().IsRowEntryFlagSet(), c.rowEntryFlag);
        t->Release();
    }
}

// The next sample is kept in two places, as a name in the sample ID column and as an asterisk
// after the row number in the header column. The mark moves on only in instrument mode and only
// when the name given is empty or is that of the entry row's sample: with entry row 1 and S1 read,
// it goes to S2 in row 2.
TEST(TableRowOperations, TheNextSampleMarkMovesOnOnceItsSampleIsRead)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        const char* what;
        int mode; // 0 user entry, 1 instrument
        short repeats;
        BOOL averaged;
        short entryRow, sequence;
        const char* name;
        const char* next;
        // 0 means that no row is expected to carry the mark. Within a sample the next name is
        // built from the sequence number, so 2 gives S1-2, and that repeat row stays unmarked.
        short markedRow;
    } cases[] = {
        {"the entry row's sample was read", 1, 1, FALSE, 1, 2, "", "S2", 2},
        {"named in another case", 1, 1, FALSE, 1, 2, "s1", "S2", 2},
        {"another sample named", 1, 1, FALSE, 1, 2, "S3", "S1", 1},
        {"user entry", 0, 1, FALSE, 1, 2, "", "S1", 1},
        {"repeats: after the average the next sample", 1, 2, TRUE, 3, 2, "", "S2", 4},
        {"repeats: within the sample the sequence, a repeat unmarked", 1, 2, FALSE, 1, 2, "", "S1-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Held t;
        t->Automation().SetSampleRepetitionsCnt(c.repeats);
        const char* const withRepeats[] = {"S1", "S1-2", "S1-Avg", "S2"};
        const char* const single[] = {"S1", "S2", "S3"};
        // The order of the names fixes the row numbers used in the cases: with repeats the average
        // is in row 3 and S2 in row 4, without them S2 is in row 2.
        for (const char* id : c.repeats > 1
                                  ? std::vector<const char*>(std::begin(withRepeats), std::end(withRepeats))
                                  : std::vector<const char*>(std::begin(single), std::end(single)))
            t->AddSample(QString::fromLatin1(id), sampleUnknown);
        auto* column = dynamic_cast<CSampleIDColNode*>(t->Model().FindColumnByType(colSampleId));
        ASSERT_NE(column, nullptr);
        t->Automation().SetAutoFillSelected(TRUE);
        // Before any reading the first row is next.
        t->RepeatState().SetCurrentEntryRow(0);
        // Puts every case in the same starting state with the mark on row 1. The cases where the
        // mark must not move are then told from those where it was never set.
        t->RowOperations().SetForNextSampleToRead(QString());
        ASSERT_EQ(column->m_strNextSample, QStringLiteral("S1"));
        ASSERT_EQ(t->Grid()->GetValueRowCol(1, 0), QStringLiteral("1 *"));

        // The case's own state is set only now, after the starting mark, and all of it before the
        // second call, which reads it.
        t->EntryState().SetAcquisitionMode(c.mode);
        t->RepeatState().SetCurrentEntryRow(c.entryRow);
        t->RepeatState().SetRepeatState(c.sequence);
        // Averaged with entry row 3 means that S1 is complete, so the next sample is the row after
        // the average and not another repeat.
        t->RepeatState().SetAveragingFlag(c.averaged);
        t->RowOperations().SetForNextSampleToRead(QString::fromLatin1(c.name));
        EXPECT_EQ(column->m_strNextSample, QString::fromLatin1(c.next));
        if (c.markedRow > 0) {
            EXPECT_EQ(t->Grid()->GetValueRowCol(ROWCOL(c.markedRow), 0),
                      QStringLiteral("%1 *").arg(c.markedRow));
        }
        // Once the mark has moved on, the old row must lose its asterisk and show the bare number
        // again.
        if (c.markedRow != 1) {
            EXPECT_EQ(t->Grid()->GetValueRowCol(1, 0), QStringLiteral("1"));
        }
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace TableRowOperationsTesting
