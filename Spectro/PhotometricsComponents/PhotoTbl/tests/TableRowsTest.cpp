// The table control's sample rows: cells across all columns, editability, entry rows, row
// removal, the clipboard text and what the table looks like.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "TestTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace TableRowsTesting {

// The tests drive the sample table through its grid, its model and its helper objects, and check
// that these agree after each change. A CreatedTable takes a reference and calls OnCreate without
// showing a window, so the grid is there before a test adds samples with AddSample. The checks
// then read cells by row and column from the grid and by sample ID from the model's column list.
// In each test the message recorder is declared before the first table, so it is still in place
// while the table is torn down. The last test differs: it puts the table into a shown widget and
// lets showing create the grid.
struct CreatedTable {
    CreatedTable(short kind = tableUnknown) : table(new TestTable(kind))
    {
        // This reference is the one the destructor gives back; it is taken before OnCreate so the
        // table is held throughout creation.
        table->AddRef();
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
        // constructor does not allow. A failed creation is therefore reported, and the test goes
        // on.
        EXPECT_EQ(table->OnCreate(), 0);
    }
    ~CreatedTable() { table->Release(); }
    TestTable* operator->() const { return table; }
    CTblGrid& grid() const { return *table->Grid(); }
    TestTable* table;
};

// Every undeleted column's cell of the sample, by column name.
QStringList columnsHolding(const TestTable& t, const QString& id)
{
    QStringList names;
    // The names come out in the order of the column list, so a caller can compare the result with
    // GetColNames or with an earlier result by ==.
    for (int i = 0; i < t.Model().GetColumnListCount(); ++i)
        if (t.Model().GetColumnAt(i)->FindCellNoCase(id))
            names.append(t.Model().GetColumnAt(i)->m_strName);
    return names;
}

TEST(TableRows, AddedSampleHasACellInEveryColumn)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // A new table has seven columns, so the factor column becomes column 8, which the factor check
    // further down reads.
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    QStringList all;
    t->Model().GetColNames(all, FALSE);
    EXPECT_EQ(columnsHolding(*t.table, QStringLiteral("S1")), all);
    // The lower-case ID finds S1 in row 1: the lookup by name ignores case.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("s1")), 1);
    EXPECT_EQ(t->View().SampleIdAtRow(1), QStringLiteral("S1"));
    EXPECT_EQ(t->SampleRows().GetSampleIDType(1), sampleUnknown);
    // Column 2 shows the sample type as a word, while GetSampleIDType gives the same type as a
    // number.
    EXPECT_EQ(t.grid().GetValueRowCol(1, 2), QStringLiteral("Unknown"));
    // A new factor cell starts with the column's factor in the digit format.
    EXPECT_EQ(t.grid().GetValueRowCol(1, 8), FormatNumber(1.0, 3));
    // The row after the last sample is the entry row.
    EXPECT_EQ(t.grid().GetEntryRowCount(), 2);
    // One sample row and the entry row make two; the header, row 0, is not counted.
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(2));
}

TEST(TableRows, EmptySampleIdsChangeNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // An empty ID adds nothing even when a row, a text and a value come with it. The loop looks at
    // each column's cell array, since a row is spread over the columns.
    t->SampleRows().AddRowToColumns(QString(), 1, QStringLiteral("x"), 1.0);
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i)
        EXPECT_EQ(t->Model().GetColumnAt(i)->CellArraySize(), 0) << i;
    // Starting at -1 shows that the call itself writes the count: 0 can't be a leftover.
    int count = -1;
    t->SampleRows().SetSampleReadStatus(QString(), QStringLiteral("Conc"), 1, &count);
    EXPECT_EQ(count, 0);
    // Lookups answer an empty ID with -1, which is no row and no type. Deleting and undeleting are
    // stricter and throw CTableError, so a caller has to check the ID first or catch.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QString()), -1);
    EXPECT_EQ(t->Model().GetDeletedSampleIDType(QString()), -1);
    EXPECT_THROW(t->SampleRows().DeleteSample(QString()), CTableError);
    EXPECT_THROW(t->SampleRows().UnDeleteSample(QString()), CTableError);
}

TEST(TableRows, CanEditCellOnlyExcludeConcentrationAndFactorOfASample)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Columns 1 to 7 are the defaults, F is 8 and W is 9, so the true entries 3, 7 and 8 are the
    // exclude, concentration and factor cells. Column 30 is past the last one and has to answer
    // false too.
    struct Case {
        short col;
        bool editable;
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, false}, {5, false},
                 {6, false}, {7, true},  {8, true}, {9, false}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        // The cast to bool compares truth values, so any non-zero answer counts as editable.
        EXPECT_EQ(bool(t->SampleRows().CanEditCell(1, c.col)), c.editable);
        EXPECT_FALSE(t->SampleRows().CanEditCell(2, c.col)); // the empty entry row
    }
}

TEST(TableRows, DeleteThenUnDeleteRestoresEveryColumn)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    // The seven default columns and W each hold a cell for S2, hence eight. The list is kept to
    // compare against after the restore.
    const QStringList before = columnsHolding(*t.table, QStringLiteral("S2"));
    ASSERT_EQ(before.size(), 8);
    t->SampleRows().DeleteSample(QStringLiteral("S2"));
    // After the delete no column finds the ID, yet the sample stays known as deleted, with its
    // type. That is what lets UnDeleteSample bring it back from the ID alone.
    EXPECT_TRUE(columnsHolding(*t.table, QStringLiteral("S2")).isEmpty());
    EXPECT_TRUE(t->Equations().IsSampleDeleted(QStringLiteral("S2")));
    EXPECT_EQ(t->Model().GetDeletedSampleIDType(QStringLiteral("S2")), sampleUnknown);
    // The neighbouring sample must keep all its cells when S2 goes.
    EXPECT_EQ(columnsHolding(*t.table, QStringLiteral("S1")), before);
    t->SampleRows().UnDeleteSample(QStringLiteral("S2"));
    EXPECT_EQ(columnsHolding(*t.table, QStringLiteral("S2")), before);
    EXPECT_FALSE(t->Equations().IsSampleDeleted(QStringLiteral("S2")));
    // Purging a deleted sample removes its cells for good.
    t->SampleRows().DeleteSample(QStringLiteral("S2"));
    // The purge comes after the delete and works on a sample already set aside.
    t->Model().PurgeDeletedSample(QStringLiteral("S2"));
    // With nothing left to restore, the call returns quietly; it throws for an empty ID but not
    // for an ID it no longer holds.
    t->SampleRows().UnDeleteSample(QStringLiteral("S2"));
    EXPECT_TRUE(columnsHolding(*t.table, QStringLiteral("S2")).isEmpty());
}

TEST(TableRows, RemoveRowsRenumbersTheSamplesBelow)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    for (const char* id : {"S1", "S2", "S3"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    ASSERT_EQ(t.grid().GetEntryRowCount(), 4);
    // Two steps take a sample away completely: DeleteSample removes it from the columns, then
    // RemoveRows takes out its grid row and moves the rest up. S3 goes from row 3 to row 2.
    t->SampleRows().DeleteSample(QStringLiteral("S1"));
    EXPECT_TRUE(t.grid().RemoveRows({1}));
    EXPECT_EQ(t.grid().GetValueRowCol(1, 1), QStringLiteral("S2"));
    EXPECT_EQ(t.grid().GetValueRowCol(2, 1), QStringLiteral("S3"));
    // Two samples and the entry row are left.
    EXPECT_EQ(t->EntryState().GetGridRows(), 3);
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i) {
        CColumnNode* c = t->Model().GetColumnAt(i);
        SCOPED_TRACE(c->m_strName.toStdString());
        // Each column keeps its own position for a sample's cell, so each is checked. A column
        // missed in the renumbering would still have S3 at 3 and show its value in the wrong row.
        EXPECT_EQ(c->GetCurrentCellPos(QStringLiteral("S2")), 1);
        EXPECT_EQ(c->GetCurrentCellPos(QStringLiteral("S3")), 2);
    }
    EXPECT_EQ(t->Model().GetSampleIDCurrentTblPos(QStringLiteral("S3")), 2);
    // An empty list removes nothing and is answered with FALSE.
    EXPECT_FALSE(t.grid().RemoveRows({}));
}

TEST(TableRows, EntryRows)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t.grid().GetRowCount(), ROWCOL(1));
    // While this switch is on, AddEntryRows has no effect, whether it is called with 0 or with 3,
    // and the grid keeps its single entry row.
    t.grid().SetNoAutomaticEntryRows(TRUE);
    t.grid().AddEntryRows(0);
    t.grid().AddEntryRows(3);
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(1));
    t.grid().SetNoAutomaticEntryRows(FALSE);
    // One row gets one more; more rows get none.
    t.grid().AddEntryRows(0);
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(2));
    t.grid().AddEntryRows(0);
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(2));
    // The grid has two rows here. The token 5 does not fit and is refused without a change; 2
    // matches the count, is accepted and brings a third row.
    EXPECT_FALSE(t.grid().AcceptRowCountToken(5));
    EXPECT_TRUE(t.grid().AcceptRowCountToken(2));
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(3));
    // A new entry row takes input only in its sample-ID cell.
    EXPECT_TRUE(t.grid().OnStartEditing(3, 1));
    EXPECT_FALSE(t.grid().OnStartEditing(3, 6));
    // No row has an ID yet, so the search stops at the first one although there are three.
    EXPECT_EQ(t.grid().FindFirstEmptyRow(), 1);
}

// The IDs rows 1 to 5 show ("-" for none): as the grid holds them, then as the model has them.
QString gridIds(const CreatedTable& t)
{
    QStringList out;
    // Five rows are read however many the grid has. Rows past its end give "-" like empty ones, so
    // the text has five places in each case: two samples give "S1 S2 - - -".
    for (int row = 1; row <= 5; ++row) {
        const QString id = t->View().SampleIdAtRow(row);
        out << (id.isEmpty() ? QStringLiteral("-") : id);
    }
    return out.join(u' ');
}

// The format is the same as in gridIds, so one expected text serves for both sides.
QString modelIds(const CreatedTable& t)
{
    QStringList out;
    for (short row = 1; row <= 5; ++row) {
        const QString id = t->Model().ShownIdAtRow(row);
        out << (id.isEmpty() ? QStringLiteral("-") : id);
    }
    return out.join(u' ');
}

TEST(TableRows, TheModelShowsWhatTheGridShowsInRowsWithoutASample)
{
    using Grid = CTblGrid;
    // Each case starts with S1 and S2 in rows 1 and 2 and the entry row at 3. The action then
    // changes the grid or the model, and the expected text gives the five rows followed by the
    // last shown row.
    const struct {
        const char* what;
        std::function<void(Grid&, ROWCOL idColumn, CTableModel&)> act;
        const char* shown;
    } cases[] = {
        {"the samples and an empty entry row", [](Grid&, ROWCOL, CTableModel&) {}, "S1 S2 - - - last 2"},
        {"an ID in the entry row",
         [](Grid& g, ROWCOL id, CTableModel&) { g.SetValueRange(CGXRange(3, id), "S_3"); },
         "S1 S2 S_3 - - last 3"},
        {"taken away again",
         [](Grid& g, ROWCOL id, CTableModel&) {
             // The ID must leave the model again when the cell is emptied. If the model kept the
             // last non-empty text, it would still show S_3 and the two texts would differ.
             g.SetValueRange(CGXRange(3, id), "S_3");
             g.SetValueRange(CGXRange(3, id), "");
         },
         "S1 S2 - - - last 2"},
        {"an ID in another column is no ID",
         [](Grid& g, ROWCOL id, CTableModel&) { g.SetValueRange(CGXRange(3, id + 1), "S_3"); },
         "S1 S2 - - - last 2"},
        {"rows inserted above it",
         [](Grid& g, ROWCOL id, CTableModel&) {
             g.SetValueRange(CGXRange(3, id), "S_3");
             // Two rows go in before row 3, so the ID typed there moves to 3 + 2 = 5 and leaves
             // rows 3 and 4 empty.
             g.InsertRows(3, 2);
         },
         "S1 S2 - - S_3 last 5"},
        {"rows added and given IDs while the grid is locked",
         [](Grid& g, ROWCOL id, CTableModel&) {
             // Changes made under the lock have to be in the model as well once it is lifted. Lock
             // and unlock must stay paired around them.
             g.LockUpdate(TRUE);
             g.SetRowCount(5);
             // One call fills rows 4 and 5 with the same text. Both show it, as typed text in rows
             // without a sample may repeat, and the gap at row 3 does not stop the last shown row
             // from being 5.
             g.SetValueRange(CGXRange(4, id, 5, id), "E");
             g.LockUpdate(FALSE);
         },
         "S1 S2 - E E last 5"},
        {"a row removed: the rows below move up",
         [](Grid& g, ROWCOL id, CTableModel&) {
             g.SetRowCount(4);
             g.SetValueRange(CGXRange(3, id), "A");
             g.SetValueRange(CGXRange(4, id), "B");
             // Row 3 held A and row 4 held B. With row 3 gone B stands in row 3, and the last
             // shown row drops from 4 to 3.
             g.RemoveRows({3});
         },
         "S1 S2 B - - last 3"},
        {"rows moved",
         [](Grid& g, ROWCOL id, CTableModel&) {
             g.SetRowCount(4);
             g.SetValueRange(CGXRange(3, id), "A");
             g.SetValueRange(CGXRange(4, id), "B");
             // The block from row 4 to row 4 moves in front of row 3, so B comes before A. The
             // number of rows stays the same and the last shown row is still 4.
             g.MoveRows(4, 4, 3);
         },
         "S1 S2 B A - last 4"},
        {"a sample the model deleted while its row still shows it",
         [](Grid&, ROWCOL, CTableModel& m) { m.DeleteSample(QStringLiteral("S2")); }, "S1 S2 - - - last 2"},
    };
    TevUtil::ScopedRecordingMessages messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case keeps the rows and IDs of one action out of the next.
        CreatedTable t;
        t->AddSample(QStringLiteral("S1"), sampleUnknown);
        t->AddSample(QStringLiteral("S2"), sampleUnknown);
        // The actions get the column's position in the grid from the model, so they don't depend
        // on the sample-ID column standing first.
        const ROWCOL id = ROWCOL(t->Model().FindColumnByType(colSampleId)->m_nTablePos);
        c.act(t.grid(), id, t->Model());
        const QString last = QStringLiteral(" last %1").arg(t->View().LastShownRow());
        // The last shown row is read once and appended to both texts, so the grid and the model
        // are held to the same expected string.
        EXPECT_EQ((gridIds(t) + last).toStdString(), c.shown);
        EXPECT_EQ((modelIds(t) + last).toStdString(), c.shown);
    }
}

TEST(TableRows, ARowShowsTheModelsSampleAndTheGridsTextIsReadOnlyByName)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleBlank);
    // The model changes ahead of the grid (as in the middle of a change).
    t->Model().RenameSampleId(QStringLiteral("S2b"), QStringLiteral("S2"));
    const struct {
        int row;
        const char* sample; // SampleIdAtRow
        const char* grid;   // GridIdAtRow
    } rows[] = {
        {0, "", ""},      // the header row
        {1, "S1", "S1"},  // both agree
        {2, "S2b", "S2"}, // the model's sample, the grid's old text
        {3, "", ""},      // the empty entry row
        {4, "", ""},      // past the grid's rows
    };
    for (const auto& r : rows) {
        EXPECT_EQ(t->View().SampleIdAtRow(r.row).toStdString(), r.sample) << r.row;
        EXPECT_EQ(t->View().GridIdAtRow(r.row).toStdString(), r.grid) << r.row;
    }
    EXPECT_EQ(t->SampleRows().GetSampleIDType(2), sampleBlank);
    EXPECT_EQ(t->SampleRows().GetSampleIDTypeOf(QStringLiteral("S2b")), sampleBlank);
    // The type is looked up in the model, which no longer knows S2, although the grid's row 2
    // still shows that text. An unknown ID and an empty one both give sampleNone.
    EXPECT_EQ(t->SampleRows().GetSampleIDTypeOf(QStringLiteral("S2")), sampleNone);
    EXPECT_EQ(t->SampleRows().GetSampleIDTypeOf(QString()), sampleNone);
    // Without a sample-ID column no row shows a sample.
    ASSERT_EQ(t->Automation().DeleteColumn(t->Model().FindColumnByType(colSampleId)->m_strName), 0);
    // Row 1 showed S1 before the column went. Both lookups now return an empty text instead of
    // failing.
    EXPECT_EQ(t->View().SampleIdAtRow(1), QString());
    EXPECT_EQ(t->View().GridIdAtRow(1), QString());
}

TEST(TableRows, TypedSampleIdBecomesARowAndBadIdsAreRefused)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // The hyphen makes the first ID invalid and the length of 51 characters the second. A blank
    // inside an ID is allowed, as "Sample 1" shows further down.
    EXPECT_FALSE(t.grid().EditCell(1, 1, QStringLiteral("a-b")));
    EXPECT_FALSE(t.grid().EditCell(1, 1, QString(51, QLatin1Char('x'))));
    // A refused entry must not be recorded as an edit.
    EXPECT_TRUE(t->edits.isEmpty());
    ASSERT_TRUE(t.grid().EditCell(1, 1, QStringLiteral("Sample 1")));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Sample 1")), 1);
    // The accepted ID turns the entry row into a sample row, and a new entry row follows it: one
    // row becomes two.
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(2));
}

// ---- clipboard ----

TEST(TableClipboard, CopyLeavesHiddenColumnsOut)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    t->Placement().HideColumnByName(QStringLiteral("Type"));
    const QString text = t.grid().CopyText(CGXRange(1, 1, 2, 3));
    // The range covers columns 1 to 3. Hidden column 2 gives neither text nor tab, and column 3
    // has an empty text, so each line is the ID, one tab and the line end.
    EXPECT_EQ(text, QStringLiteral("S1\t\r\nS2\t\r\n"));
    t->Placement().ShowColumnByName(QStringLiteral("Type"));
    EXPECT_EQ(t.grid().CopyText(CGXRange(1, 1, 2, 2)), QStringLiteral("S1\tUnknown\r\nS2\tUnknown\r\n"));
    // One cell: no line end; a line break inside a cell becomes a blank.
    t.grid().SetCellText(1, 6, QStringLiteral("two\r\nlines"));
    // The carriage return and line feed together give one blank, not two. Left in the text, they
    // would read as the end of a row when pasted.
    EXPECT_EQ(t.grid().CopyText(CGXRange(1, 6)), QStringLiteral("two lines"));
}

TEST(TableClipboard, PasteFillsRowsOfTheTargetColumn)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    for (const char* id : {"S1", "S2", "S3"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    // The list is emptied so that it holds the pasted texts alone when it is compared below.
    t->edits.clear();
    for (ROWCOL row = 1; row <= 3; ++row)
        t.grid().MakeCellEditable(nullptr, row, 6, FALSE);
    EXPECT_EQ(t.grid().ComposeStyleRowCol(1, 6).GetControl(), TevGrid::GX_IDS_CTRL_EDIT);
    // The target is one column wide, so a tab separates values just as a line end does: "second"
    // goes to row 2 and "third" to row 3. The line end after the last value adds no fourth one.
    EXPECT_TRUE(t.grid().PasteText(QStringLiteral("first\r\nsecond\tthird\r\n"), CGXRange(1, 6, 3, 6)));
    EXPECT_EQ(t.grid().GetValueRowCol(1, 6), QStringLiteral("first"));
    EXPECT_EQ(t.grid().GetValueRowCol(2, 6), QStringLiteral("second"));
    EXPECT_EQ(t.grid().GetValueRowCol(3, 6), QStringLiteral("third"));
    EXPECT_EQ(t->edits,
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // Columns other than sample ID, comments and concentration take nothing.
    EXPECT_FALSE(t.grid().PasteText(QStringLiteral("x"), CGXRange(1, 4)));
    // Refusing column 4 is silent; the caller learns of it from the return value alone.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableClipboard, PastingSampleIdsWithAutoFillWarnsAndChangesNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    t->EntryState().SetAutoFillActive(TRUE);
    EXPECT_FALSE(t.grid().PasteText(QStringLiteral("A\r\nB\r\n"), CGXRange(1, 1, 2, 1)));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Sample ID cannot be pasted when Auto Fill selected."));
    // The style is a set of flags, so the icon is tested by its bit and other flags may be set
    // beside it.
    EXPECT_TRUE(messages.messages()[0].style & MB_ICONWARNING);
    // Neither the grid nor the model has taken the first ID, so the whole paste is refused and not
    // just the part after some row.
    EXPECT_EQ(t.grid().GetValueRowCol(1, 1), QString());
    EXPECT_EQ(t->Model().GetSampleIdNamesCnt(), 0);
}

TEST(TableClipboard, ClipboardCommandsNeedTheClipboardRightUnderSecurity)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t.grid().MakeCellEditable(nullptr, 1, 6, FALSE);
    t.grid().SetCellText(1, 6, QStringLiteral("note"));
    // Copy, Paste and Cut are called without a range here and work on the current cell.
    t.grid().SetCurrentCell(1, 6);
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);

    t->Automation().SetSecurityMode(TRUE);
    SECURITY_TOKEN denied{};
    denied.dwRightID = TevOcx::kClipboardRight;
    denied.bEnabled = FALSE;
    t->SetRights(&denied, 1);
    // The clipboard and the cell hold different texts. A refused Copy or Cut that still wrote
    // would leave "note" on the clipboard, and a refused Paste would put "pasted" in the cell.
    clipboard->setText(QStringLiteral("pasted"));
    EXPECT_FALSE(t.grid().Copy());
    EXPECT_FALSE(t.grid().Paste());
    EXPECT_FALSE(t.grid().Cut());
    EXPECT_EQ(t.grid().GetValueRowCol(1, 6), QStringLiteral("note"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("pasted"));

    // Only the enabled flag differs from the denied token, so the change in behaviour comes from
    // the right itself.
    SECURITY_TOKEN granted = denied;
    granted.bEnabled = TRUE;
    t->SetRights(&granted, 1);
    EXPECT_TRUE(t.grid().Paste());
    EXPECT_EQ(t.grid().GetValueRowCol(1, 6), QStringLiteral("pasted"));
    t.grid().SetCurrentCell(1, 6);
    EXPECT_TRUE(t.grid().Cut());
    EXPECT_EQ(clipboard->text(), QStringLiteral("pasted"));
    EXPECT_EQ(t.grid().GetValueRowCol(1, 6), QString());
}

// ---- the table as it shows ----

TEST(TableLook, DefaultColumnsThreeRowsABlankAndAnExcludedRow)
{
    TevUtil::ScopedRecordingMessages messages;
    QWidget host;
    host.setWindowTitle(QStringLiteral("Sample table"));
    host.resize(720, 240);
    // The table has a Qt parent and a counted reference as well. The reference is released at the
    // end of the test, while the host still exists.
    auto* table = new TestTable(tableUnknown, &host);
    table->AddRef();
    table->setGeometry(0, 0, 720, 240);
    host.show();
    // A window appears some time after show(), so the test waits for it before it uses the grid.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_NE(table->Grid(), nullptr); // showing the control created its grid
    // The order fixes the rows used below: the blank is row 1, S1 is row 2 and S2 is row 3.
    table->AddSample(QStringLiteral("Blank 1"), sampleBlank);
    table->AddSample(QStringLiteral("S1"), sampleUnknown);
    table->AddSample(QStringLiteral("S2"), sampleUnknown);
    auto* ex = dynamic_cast<CExcludeColNode*>(table->Model().FindColumnByType(colExclude));
    ASSERT_NE(ex, nullptr);
    ex->SetRowExcluded(2);
    // The exclusion was set on the column node directly, so the grid is refilled before its cells
    // are checked.
    table->Refill();
    ASSERT_TRUE(table->Blanks().StoreBlankSample(QStringLiteral("Blank 1"), 1));
    EXPECT_TRUE(table->Equations().IsBlankRow(1));
    EXPECT_FALSE(table->Equations().IsBlankRow(2));
    // In the exclude column the check mark stands for a row that takes part: row 3 has it, while
    // excluded row 2 gets the blank bitmap.
    EXPECT_EQ(table->Grid()->ComposeStyleRowCol(3, 3).GetControl(), kCellCheckBitmap);
    EXPECT_EQ(table->Grid()->ComposeStyleRowCol(2, 3).GetControl(), kCellBlankBitmap);

    // Keyboard: Space on an exclude cell goes to the table, arrows move the current cell.
    table->Grid()->setFocus();
    // From column 1, two presses of the right arrow pass column 2 and end on the exclude column,
    // 3.
    table->Grid()->SetCurrentCell(1, 1);
    QTest::keyClick(table->Grid(), Qt::Key_Right);
    QTest::keyClick(table->Grid(), Qt::Key_Right);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(table->Grid()->GetCurrentCell(row, col));
    EXPECT_EQ(col, ROWCOL(3));

    // grab() renders the widget and its children into a pixmap, so other windows on the screen
    // don't get into the picture.
    const QImage shot = host.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/sample-table.png")));
    table->Release();
}

} // namespace TableRowsTesting
