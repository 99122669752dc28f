// Automatic IDs with repeats: the repeat and average rows are named after their standard, a new
// row's typed ID is taken as typed, and the host's deletion leaves the next row an automatic ID.
// Also what a deletion and a typed reading leave: the entry row after the complete rows, a blank's
// typed reading marked as a blank's value.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardHistory.h"

#include <QStringList>

#include <new>

using namespace StandardGrid;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridAutoFillRepeatsTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

// Entry rows count too: a row without an ID gives an empty string, so list index i always stands
// for grid row i + 1.
QStringList gridIds(const Table& t)
{
    QStringList ids;
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        ids.append(t.cellAt(int(r), 1));
    return ids;
}

// A method on A500 in instrument mode, three repeats, and the statistics row asked for.
void repeats(Table& t, SHORT distribution, BOOL autoFill)
{
    // The settings come before the first row, so the rows of the first standard are already made
    // with the repeat count, the statistics row and the factor of 2.0 in force.
    t.addCurveWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(distribution);
    t->OwnAutomation().SetInitialFactorValue(2.0);
    // Switching automatic IDs on gives row 1 its ID by itself. Without them the host has to add
    // the row, so both branches end with "1" in row 1 and the tests can go on alike.
    if (autoFill)
        t->Automation().SetAutoFillSelected(TRUE);
    else
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("1")), 0);
}

// A standard's concentration typed into its first row, then its readings.
void readStandard(Table& t, short row, int readings)
{
    // Readings are addressed by the standard's ID and not by row. The ID is therefore taken from
    // the row once, and the table itself spreads the readings over the repeat rows, such as "1",
    // "1-2" and "1-3".
    const QString id = t.cellAt(row, 1);
    ASSERT_FALSE(id.isEmpty()) << row;
    ASSERT_TRUE(
        t->Grid()->EditCell(ROWCOL(row), ROWCOL(t->Model().GetConcColumnTblPos()), QStringLiteral("1.5")));
    // Each reading is 0.01 above the one before, so three readings are 0.10, 0.11 and 0.12.
    for (int i = 0; i < readings; ++i)
        readA500(t, id, 0.1 + 0.01 * i);
}

// A table whose history runs out of memory at its given row line.
class FailingHistory : public CStandardGridCtrl {
public:
    // The history is exchanged in the constructor, before the control is created and any row line
    // is written. It holds a reference back to this table, which owns it.
    FailingHistory() { SetHistory(std::make_unique<Lines>(*this, Kind())); }
    // The count is raised before it is compared, so the first line is number 1 and the default of
    // 0 lets the lines through until a test sets a target.
    int failAt = 0;
    int lines = 0;

private:
    class Lines : public CStandardGridHistory {
    public:
        Lines(FailingHistory& table, const PhotoTbl::TitledTableKind& kind)
            : CStandardGridHistory(table, kind.text, kind.history), m_failing(table)
        {
        }
        void AddRowHistory(const QString& sampleId, int action) override
        {
            // The exception leaves before the base class sees the line, so that line is not
            // recorded. Counting goes on afterwards, which makes exactly one line fail for each
            // target.
            if (++m_failing.lines == m_failing.failAt)
                throw std::bad_alloc();
            CStandardGridHistory::AddRowHistory(sampleId, action);
        }

    private:
        FailingHistory& m_failing;
    };
};

} // namespace StandardGridAutoFillRepeatsTesting

using namespace StandardGridAutoFillRepeatsTesting;

// Reads one full set of three repeats for each kind of statistics row and compares the IDs, then
// the weighting factors. Without automatic IDs the row after the set stays unnamed, hence the
// empty last entry of the host's case.
TEST(StandardGridAutoFillRepeats, RepeatAndAverageRowsAreNamedAfterTheirStandard)
{
    struct Case {
        const char* name;
        SHORT distribution;
        BOOL autoFill;
        QStringList rows; // the grid's IDs after Std_1's three readings
    } cases[] = {
        {"automatic IDs", 0, TRUE, {"1", "1-2", "1-3", "1-Avg", "2"}},
        {"automatic IDs and an SD row", 1, TRUE, {"1", "1-2", "1-3", "1-Avg", "1-SD", "2"}},
        {"automatic IDs and an SEM row", 2, TRUE, {"1", "1-2", "1-3", "1-Avg", "1-SEM", "2"}},
        {"IDs by the host", 1, FALSE, {"1", "1-2", "1-3", "1-Avg", "1-SD", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        repeats(t, c.distribution, c.autoFill);
        ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("1"));
        readStandard(t, 1, 3);
        // Only as many rows as the case names are compared. A grid with fewer rows still fails,
        // because the shortened list then differs in length.
        EXPECT_EQ(gridIds(t).mid(0, c.rows.size()), c.rows);
        // Every row of the standard weighs 2 but its statistics row, which holds no factor at all.
        auto* factors = t->Model().FindColumnByName(QStringLiteral("Wgt.Factor"), FALSE);
        ASSERT_NE(factors, nullptr);
        const int factorPos = t->Model().GetColumnTblPos(QStringLiteral("Wgt.Factor"));
        // Row 5 is the statistics row when one is asked for, but the next standard "2" when none
        // is. The prefix check below skips that standard, since its factor is not in question
        // here.
        for (short row = 1; row <= 5 && row <= c.rows.size(); ++row) {
            const QString& id = c.rows[row - 1];
            if (id.isEmpty() || !id.startsWith(u'1'))
                continue;
            SCOPED_TRACE(id.toStdString());
            const bool statistics = id.endsWith(QLatin1String("SD")) || id.endsWith(QLatin1String("SEM"));
            QString text;
            // The factor is checked in three places: the column's text, the grid cell and the
            // stored number. An empty text has to go with the invalid value, so a missing factor
            // cannot be mistaken for a number.
            factors->GetCellText(row, text);
            EXPECT_EQ(text, statistics ? QString() : QStringLiteral("2.000"));
            EXPECT_EQ(t.cellAt(row, factorPos), text);
            double held = 0.0;
            factors->GetValue(row, held);
            EXPECT_EQ(held, statistics ? PhotoTbl::kInvalidValue : 2.0);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The same text is treated differently by its target. Typed over the automatic "1", "Abc" becomes
// "Abc_1" and "Abc_007" becomes "Abc_7", losing its leading zeros; typed into the empty row 2,
// both stay as they are.
TEST(StandardGridAutoFillRepeats, ANewRowsTypedIdIsTakenAsTypedButARenameGetsTheAutomaticForm)
{
    struct Case {
        const char* typed;
        bool renaming; // typed over row 1's automatic ID rather than into the empty row 2
        const char* stored;
    } cases[] = {
        {"Std", false, "Std"}, {"Abc", false, "Abc"},  {"Abc_007", false, "Abc_007"},
        {"20", false, "20"},   {"Abc", true, "Abc_1"}, {"Abc_007", true, "Abc_7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.renaming ? " renaming" : " new"));
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->Automation().SetAutoFillSelected(TRUE);
        ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("1"));
        // Row 2 has to exist before it can be edited, and automatic filling alone is not relied on
        // to have made it.
        if (t->Grid()->GetRowCount() < 2)
            t->Grid()->AddEntryRow();
        const short row = c.renaming ? 1 : 2;
        ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(row), 1, QLatin1String(c.typed)));
        EXPECT_EQ(t.cellAt(row, 1), QLatin1String(c.stored));
        // Looking the row up by the stored ID shows that the model took the same form as the cell.
        // A grid that only displayed the new text would fail here.
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QLatin1String(c.stored)), row);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Standard "1" is complete in rows 1 to 4 and "2" has only two of its three readings when the host
// deletes it. What matters is the state of row 5 afterwards, with and without automatic IDs.
TEST(StandardGridAutoFillRepeats, TheHostsDeleteRowOfAnUnfinishedSetLeavesItsRowTheNextAutomaticId)
{
    struct Case {
        const char* name;
        BOOL autoFill;
        QString next; // row 5 once Std_2's unfinished set is gone
    } cases[] = {{"automatic IDs", TRUE, QStringLiteral("2")}, {"IDs by the host", FALSE, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        repeats(t, 0, c.autoFill);
        readStandard(t, 1, 3);
        // With automatic IDs "2" is already waiting in row 5 after the first set. Here the host
        // adds it, so both cases delete from the same layout.
        if (!c.autoFill) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("2")), 0);
        }
        ASSERT_EQ(t.cellAt(5, 1), QStringLiteral("2"));
        // Two readings fill rows 5 and 6 and leave the set without its average row, which is what
        // makes it unfinished.
        readStandard(t, 5, 2);
        ASSERT_EQ(t.cellAt(6, 1), QStringLiteral("2-2"));
        // Naming the first repeat removes the whole set: if "2-2" stayed behind, it would move up
        // into row 5 and the check of that row would fail.
        EXPECT_EQ(t->Automation().DeleteRow(QStringLiteral("2")), 0);
        // The entry row counts the complete rows, here the three repeats and the average of "1".
        EXPECT_EQ(t->CurrentEntryRow(), 4);
        ASSERT_GE(t->Grid()->GetRowCount(), ROWCOL(5));
        EXPECT_EQ(t.cellAt(5, 1), c.next);
        if (c.autoFill) {
            // The standard is read again from its first repeat, under the ID it got back.
            readStandard(t, 5, 3);
            // The list starts at index 0, so mid(4, 5) takes rows 5 to 9: the three repeats, their
            // average and the next automatic ID.
            EXPECT_EQ(gridIds(t).mid(4, 5), (QStringList{"2", "2-2", "2-3", "2-Avg", "3"}));
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Three standards are read completely, some are deleted by selection or by the host, and the entry
// row must equal the number of rows left. With three repeats a set is four rows, so deleting one
// average takes the entry row from 12 to 8, and deleting two takes it to 4.
TEST(StandardGridAutoFillRepeats, ADeletionTakesTheEntryRowBackToTheLastCompleteRow)
{
    struct Case {
        const char* name;
        SHORT repeatCount;
        QStringList deleted;
        bool byHost; // the host's DeleteRow rather than the selection's deletion
        short entryRow;
        QString next; // the ID the next reading fills
    } cases[] = {
        {"a read standard in the middle", 1, {"Std_2"}, false, 2, "Std_4"},
        {"the last read standard", 1, {"Std_3"}, true, 2, "Std_4"},
        {"two read standards", 1, {"Std_1", "Std_3"}, false, 1, "Std_4"},
        {"an average with its set", 3, {"Std_1-Avg"}, false, 8, "Std_4"},
        {"two averages with their sets", 3, {"Std_1-Avg", "Std_3-Avg"}, false, 4, "Std_4"},
        {"the last average by the host", 3, {"Std_3-Avg"}, true, 8, "Std_4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(c.repeatCount);
        t->TitledAutomation().SetStandardDistribution(0);
        for (const char* id : {"Std_1", "Std_2", "Std_3"}) {
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
            for (int i = 0; i < c.repeatCount; ++i)
                readA500(t, QLatin1String(id), 0.1 + 0.01 * i);
        }
        // A standard takes one row without repeats, and its repeats plus an average row with them:
        // 3 * 1 = 3 or 3 * 4 = 12. No statistics row is added, as the distribution is 0.
        ASSERT_EQ(t->CurrentEntryRow(), short(3 * (c.repeatCount > 1 ? c.repeatCount + 1 : 1)));
        if (c.byHost) {
            for (const QString& id : c.deleted)
                EXPECT_EQ(t->Automation().DeleteRow(id), 0);
        } else {
            // All rows are selected before anything is deleted, so the positions looked up here
            // are still valid. One call then deletes the whole selection.
            for (const QString& id : c.deleted)
                t->Grid()->SelectRange(
                    TevGrid::CGXRange().SetRows(ROWCOL(t->Model().GetRowPosBySampleIdName(id))), TRUE);
            EXPECT_TRUE(t->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0));
        }
        EXPECT_EQ(t->CurrentEntryRow(), c.entryRow);
        // The next standard's reading lands right after the complete rows.
        ASSERT_EQ(t->Automation().AddRow(c.next), 0);
        // A reading is needed and not just the added row, because the position is judged by where
        // the data arrives. After two of three repeated sets are gone, "Std_4" has to start at row
        // 5.
        readA500(t, c.next, 0.3);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(c.next), short(c.entryRow + 1));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Fills a table by typing, declares its first sample the blank, then types one more reading and
// looks at the mark on that cell. The mark is 1 only if the row belongs to the blank and blanks
// are being measured; failing either condition gives 0.
TEST(StandardGridAutoFillRepeats, AReadingTypedIntoABlanksRowIsMarkedAsABlanksValue)
{
    struct Case {
        const char* name;
        SHORT repeatCount;
        BOOL doingBlanks;
        const char* typedInto;
        int marked;
    } cases[] = {
        {"the blank", 1, TRUE, "Blank1", 1},
        {"the blank, blanks not measured", 1, FALSE, "Blank1", 0},
        {"a standard after it", 1, TRUE, "Std_2", 0},
        {"a repeat of a blank typed with repeats", 3, TRUE, "Blank1-2", 1},
        {"a repeat of a standard typed with repeats", 3, TRUE, "Std_2-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        // Instrument mode is switched off so that the absorbance cells take typed values.
        ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
        t->OwnAutomation().SetRepeatCount(c.repeatCount);
        t->TitledAutomation().SetStandardDistribution(0);
        const int a500 = t->Model().GetColumnTblPos(QStringLiteral("A500"));
        const int conc = t->Model().GetConcColumnTblPos();
        // Blank1 and then Std_2 typed, each with its readings.
        for (const char* id : {"Blank1", "Std_2"}) {
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
            // The first row is looked up rather than calculated, since the rows taken up by the
            // blank depend on the repeat count.
            const short first = t->Model().GetRowPosBySampleIdName(QLatin1String(id));
            // As the grid hands the concentration over (a repeated standard's first row is read-only to
            // keys).
            t->Grid()->SetCellText(ROWCOL(first), ROWCOL(conc), QStringLiteral("1"));
            t->UserEntry().GetUserEdit(first, short(conc), QStringLiteral("1"), PhotoTbl::kInvalidValue);
            // Typing goes by row, unlike instrument readings, so each repeat row is addressed
            // directly. The values are 0.05, 0.06 and 0.07.
            for (short r = first; r < first + c.repeatCount; ++r)
                ASSERT_TRUE(
                    t->Grid()->EditCell(ROWCOL(r), ROWCOL(a500), QString::number(0.05 + 0.01 * (r - first))));
        }
        // The first one is the table's blank (with repeats, its average row is).
        const QString blank = c.repeatCount > 1 ? QStringLiteral("Blank1-Avg") : QStringLiteral("Blank1");
        ASSERT_GE(t->Model().GetRowPosBySampleIdName(blank), 1);
        // The sample type has to match the row that stands for the blank: the average type for
        // "Blank1-Avg", the plain blank type for a single "Blank1".
        t->Model().SetSampleType(blank, c.repeatCount > 1 ? StandardGrid::sampleBlankAverage
                                                          : short(PhotoTbl::sampleBlank));
        // The blank is stored under the ID of its first row even with repeats. This and the blank
        // setting must be in place before the last reading is typed, because the mark is looked at
        // for that reading.
        ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("Blank1"), 1));
        t->Automation().DoBlanks(c.doingBlanks);
        const short row = t->Model().GetRowPosBySampleIdName(QLatin1String(c.typedInto));
        ASSERT_GE(row, 1);
        // The text goes into the cell first and is then handed to the table as a user's edit. The
        // cell text alone would leave out the entry handling that this test is about.
        t->Grid()->SetCellText(ROWCOL(row), ROWCOL(a500), QStringLiteral("0.070"));
        t->UserEntry().GetUserEdit(row, short(a500), QStringLiteral("0.070"), PhotoTbl::kInvalidValue);
        EXPECT_EQ(t.cellAt(row, a500), QStringLiteral("0.070"));
        // The blank mark belongs to the cells of a wavelength column. The cast gives null for
        // another kind of column, which the check below catches before use.
        auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
        ASSERT_NE(column, nullptr);
        const PhotoTbl::CCellData* cell = column->FindCell(QLatin1String(c.typedInto));
        ASSERT_NE(cell, nullptr);
        // The cell found by ID carries its position in the column's array, and that position leads
        // to the wavelength cell with the mark.
        EXPECT_EQ(column->WaveCellAt(cell->m_nArrayPos)->m_bBlank, c.marked);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Fills the table with the 327 multiples of 100 up to 32700 and asks for one more automatic ID.
// With 5000 left out the search has to start over at 100 and find the gap; with no gap it has to
// stop, leave the cell empty and report message 508 once.
TEST(StandardGridAutoFillRepeats, WhenEveryAutomaticIdIsShownTheTableSaysSoAndFillsNothing)
{
    struct Case {
        const char* name;
        int missing; // the multiple of 100 left out of the table (0: none)
        QString filled;
        QList<UINT> messages;
    } cases[] = {{"one ID free", 5000, QStringLiteral("5000"), {}}, {"every ID shown", 0, QString(), {508}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        // Every automatic ID of step 100 (100 ... 32700, then 100 again) but the one left out.
        for (int id = 100; id <= 32700; id += 100) {
            if (id != c.missing) {
                ASSERT_EQ(t->Automation().AddRow(QString::number(id)), 0) << id;
            }
        }
        // Automatic IDs are switched on only after the rows are in, so the host's IDs are entered
        // without automatic ones among them.
        t->Automation().SetAutoFillSelected(TRUE);
        t->Automation().SetStepValue(100);
        const short last = t->Model().GetRowPosBySampleIdName(QStringLiteral("32700"));
        ASSERT_GE(last, 1);
        // The row after the last ID must exist, as the filling is checked in its cell.
        if (ROWCOL(last + 1) > t->Grid()->GetRowCount())
            t->Grid()->AddEntryRow();
        t->RowSequence().AutoFillSampleIds(short(last + 1), FALSE);
        EXPECT_EQ(t.cellAt(last + 1, 1), c.filled);
        EXPECT_EQ(messages.ids(), c.messages);
    }
}

// Makes one history line fail during a deletion and checks that the grid, the model and the entry
// row still describe the same rows. Samples already taken out stay out, and the remaining ones
// close up.
TEST(StandardGridAutoFillRepeats, ADeletionStoppedHalfWayLeavesGridAndColumnsAgreeing)
{
    struct Case {
        const char* name;
        SHORT repeatCount;
        QStringList selected;
        QStringList left; // the IDs the grid shows afterwards
        short entryRow;
    } cases[] = {
        // The second standard's sample is gone when its history line fails.
        {"single readings", 1, {"Std_1", "Std_2"}, {"Std_3"}, 1},
        // The first set's repeat goes, then its history line fails: the set's rows gone so far go.
        {"repeats",
         3,
         {"Std_1-Avg"},
         {"Std_1-2", "Std_1-3", "Std_1-Avg", "Std_2", "Std_2-2", "Std_2-3", "Std_2-Avg", "Std_3", "Std_3-2",
          "Std_3-3", "Std_3-Avg"},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        // The control is made directly because the test needs its own history class. It is
        // reference counted, so the reference taken here keeps it alive until the release at the
        // end of the case.
        auto* control = new FailingHistory;
        control->AddRef();
        control->resize(760, 300);
        ASSERT_EQ(control->OnCreate(), 0);
        control->Model().Calibration().m_strName = QStringLiteral("Method1");
        ASSERT_EQ(control->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        ASSERT_EQ(control->Automation().AddWavelengthColParams(QStringLiteral("A500"), 0, 0, 500.0, 500.0),
                  0);
        control->SetCurveColumnName(QStringLiteral("A500"));
        control->OwnAutomation().SetRepeatCount(c.repeatCount);
        control->TitledAutomation().SetStandardDistribution(0);
        for (const char* id : {"Std_1", "Std_2", "Std_3"}) {
            ASSERT_EQ(control->Automation().AddRow(QLatin1String(id)), 0);
            for (int i = 0; i < c.repeatCount; ++i)
                control->Automation().AddInstrumentData(
                    QStringLiteral("A500"), QLatin1String(id), QStringLiteral("S"), number(500.0),
                    number(0.1 + 0.01 * i), QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
        }
        // Adding the rows and reading them may already have written history lines, so the target
        // is counted from the present number. The second line of the deletion fails for single
        // readings, the first one for repeats.
        control->failAt = control->lines + (c.repeatCount > 1 ? 1 : 2);
        for (const QString& id : c.selected)
            control->Grid()->SelectRange(
                TevGrid::CGXRange().SetRows(ROWCOL(control->Model().GetRowPosBySampleIdName(id))), TRUE);
        // The failure has to come back as a FALSE result with a single message; the exception
        // itself must not leave the call.
        EXPECT_FALSE(control->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().at(0).text, QStringLiteral("Table: DeleteTblRows()."));
        // Every row the grid shows is a sample the columns hold, in its place, and nothing else.
        QStringList shown;
        for (ROWCOL r = 1; r <= control->Grid()->GetRowCount(); ++r) {
            const QString id = control->Grid()->GetValueRowCol(r, 1);
            if (id.isEmpty())
                continue;
            shown << id;
            // Looking each shown ID up in the model catches a row removed on one side only,
            // because the samples after it would then be out of step.
            EXPECT_EQ(control->Model().GetRowPosBySampleIdName(id), short(r)) << id.toStdString();
        }
        EXPECT_EQ(shown, c.left);
        // Two of three single rows are gone, which leaves 1. With repeats only "Std_1" went, so 12
        // rows become 11 and "Std_1-2" moves up to row 1.
        EXPECT_EQ(control->CurrentEntryRow(), c.entryRow);
        control->Release();
    }
}
