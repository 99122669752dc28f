// Where the next reading goes, and the factors repeat and average rows take over.
#include "UnknownGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableTestSupport.h"

#include <functional>
#include <vector>

using namespace UnknownGrid;
using TevGrid::ROWCOL;
using UnknownGridTest::Table;

namespace UnknownGridNextRowTesting {

QString nextSample(Table& t)
{
    auto* ids = dynamic_cast<PhotoTbl::CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId));
    return ids ? ids->m_strNextSample : QStringLiteral("<no column>");
}

TEST(UnknownGridNextRow, TheWalkStopsAtTheFirstUnmeasuredRow)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    for (const char* id : {"S1", "S2", "S3"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    struct Step {
        const char* read; // null: nothing read
        short entryRows;  // the grid's entry row: the current entry row + 1
        const char* next;
    } steps[] = {
        {nullptr, 1, "S1"},
        {"S1", 2, "S2"},
        {"S2", 3, "S3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.read ? s.read : "none");
        if (s.read)
            t.read(QStringLiteral("A"), QString::fromLatin1(s.read), 0.5);
        t->RowSequence().FindNextRowToRead(TRUE);
        EXPECT_EQ(t->Grid()->GetEntryRowCount(), s.entryRows);
        EXPECT_EQ(nextSample(t), QString::fromLatin1(s.next));
    }
    // A gap stops the walk: S3 read while S2's row is emptied of its reading does not count.
    t->Grid()->SetCellText(2, ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))), QString());
    t.read(QStringLiteral("A"), QStringLiteral("S3"), 0.5);
    t->RowSequence().FindNextRowToRead(TRUE);
    EXPECT_EQ(t->Grid()->GetEntryRowCount(), 2);
    EXPECT_EQ(nextSample(t), QStringLiteral("S2"));
}

// The host asks for the next sample after each reading: the table moves its mark by itself.
TEST(UnknownGridNextRow, AReadingMovesTheMarkToTheNextSampleToRead)
{
    struct Case {
        const char* what;
        bool secondColumn;              // a second wavelength column, never read
        std::vector<const char*> reads; // one reading each into the first column, in order
        short entryRows;                // the grid's entry row afterwards
        const char* next;               // what the host reads next
    } cases[] = {
        {"one read", false, {"S1"}, 2, "S2"},
        {"two read", false, {"S1", "S2"}, 3, "S3"},
        {"the first left out", false, {"S2"}, 1, "S1"},
        {"a sample still missing a reading", true, {"S1"}, 1, "S1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        if (c.secondColumn)
            t.addWavelength(QStringLiteral("B"));
        for (const char* id : {"S1", "S2", "S3"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        for (const char* id : c.reads)
            t.read(QStringLiteral("A"), QString::fromLatin1(id), 0.5);
        EXPECT_EQ(t->Grid()->GetEntryRowCount(), c.entryRows);
        EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), QString::fromLatin1(c.next));
    }
}

// Each sample typed and read in turn: once every typed sample is read no row header carries the
// next-sample mark, in the open table and after a save and a load.
TEST(UnknownGridNextRow, NoReadSampleKeepsTheNextSampleMark)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_TRUE(t->UserEntry().SetDataAcquireModeHelper(TRUE));
    const auto marked = [](Table& table) {
        QStringList out;
        for (TevGrid::ROWCOL r = 1; r <= table->Grid()->GetRowCount(); ++r)
            if (table.cellAt(int(r), 0).contains(u'*'))
                out << table.cellAt(int(r), 0);
        return out;
    };
    for (const char* id : {"S1", "S2"}) {
        const QString name = QString::fromLatin1(id);
        ASSERT_EQ(t->Automation().AddRow(name), 0);
        EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), name);
        t.read(QStringLiteral("A"), name, 0.5);
        EXPECT_TRUE(t->Automation().GetNextSampleIDToRead().isEmpty());
        EXPECT_EQ(marked(t), QStringList()) << id;
    }
    ComPtr<IStorage> storage = PhotoTblTest::memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(marked(back), QStringList());
}

// The walk after a reading goes on from the rows it passed before, unless something changed above
// them since: such a change is walked again, whichever way it came.
TEST(UnknownGridNextRow, TheWalkAfterAReadingSeesChangesAboveTheRowsItPassed)
{
    struct Case {
        const char* what;
        std::function<void(Table&)> change; // after S1 to S3 are read, before S4 is
        short entryRows;                    // the first unmeasured row's
    };
    const auto idCell = [](Table& t) {
        return ROWCOL(t->Model().FindColumnByType(PhotoTbl::colSampleId)->m_nTablePos);
    };
    const Case cases[] = {
        {"nothing", [](Table&) {}, 5},
        {"a reading emptied in the grid",
         [](Table& t) {
             t->Grid()->SetCellText(2, ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))), QString());
         },
         2},
        {"an unread sample's row put in",
         [&](Table& t) {
             t->Grid()->InsertRows(2, 1);
             t->Grid()->SetCellText(2, idCell(t), QStringLiteral("N1"));
         },
         2},
        {"a column no row has read", [](Table& t) { t.addWavelength(QStringLiteral("B")); }, 1},
        {"a measured sample deleted", [](Table& t) { t->SampleRows().DeleteSample(QStringLiteral("S2")); },
         5},
        {"the first row taken away", [](Table& t) { t->Grid()->RemoveRows(std::vector<ROWCOL>{1}); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        for (const char* id : {"S1", "S2", "S3", "S4"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        for (const char* id : {"S1", "S2", "S3"})
            t.read(QStringLiteral("A"), QString::fromLatin1(id), 0.5);
        ASSERT_EQ(t->Grid()->GetEntryRowCount(), 4);
        c.change(t);
        t.read(QStringLiteral("A"), QStringLiteral("S4"), 0.5);
        EXPECT_EQ(t->Grid()->GetEntryRowCount(), c.entryRows);
    }
}

TEST(UnknownGridNextRow, AnEmptyTableHasNoEntryRow)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->SetCurrentEntryRow(3);
    t->RowSequence().FindNextRowToRead(FALSE);
    // The entry row went back to none, so a walk from it starts at row 1 again.
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    t->RowSequence().FindNextRowToRead(FALSE);
    EXPECT_EQ(t->Grid()->GetEntryRowCount(), 2);
}

TEST(UnknownGridNextRow, RepeatAndAverageRowsTakeTheFirstRepeatsFactor)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("F"), TRUE), 0);
    const ROWCOL factorCol = ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("F")));
    t->UnknownAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S"), 1.0);
    ASSERT_TRUE(t->UserEntry().ValidateCellEntry(1, short(factorCol), QStringLiteral("2")));
    t->Grid()->SetValueToGridUpdateCol(1, factorCol, QStringLiteral("2.000"), DBL_MAX);
    ASSERT_EQ(t.cellAt(1, int(factorCol)), QStringLiteral("2.000"));
    for (double v : {2.0, 3.0})
        t.read(QStringLiteral("A"), QStringLiteral("S"), v);
    for (const char* id : {"S-2", "S-3", "S-Avg"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(t.cell(QString::fromLatin1(id), QStringLiteral("F")), QStringLiteral("2.000"));
    }
    // Row 1 has no row above to take a factor from.
    EXPECT_EQ(t->RowSequence().UpdateFactorColumnsForRepeats(1), 1);
    EXPECT_EQ(t.cellAt(1, int(factorCol)), QStringLiteral("2.000"));
}

} // namespace UnknownGridNextRowTesting
