// Repeat and average rows take the concentration and weight factor of the standard above them; a
// locked row keeps its exclude, comments and weight-factor cells open.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridEntryStateTesting {

// Both values are passed as doubles, so vt has to be VT_R8 for dblVal to be the member that is
// read. A result of 0 means the reading was taken.
LONG read(Table& t, const QString& sample, double value)
{
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    y.dblVal = value;
    return t->Automation().AddInstrumentData(QStringLiteral("A500"), sample, QStringLiteral("S"), x, y,
                                             QString(), QString());
}

// The values are put into the standard's own row first, then the readings create the rows below
// it, which must copy concentration and factor from that row and not from the table's defaults.
TEST(StandardGridEntryState, RepeatRowsFollowTheStandardAbove)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    t->OwnAutomation().SetInitialFactorValue(0.5);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // New rows would take 1.0 from here on: the repeats' 0.5 comes from the standard's row.
    t->OwnAutomation().SetInitialFactorValue(1.0);
    const int conc = t->Model().GetConcColumnTblPos();
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("Wgt.Factor"));
    // Entered before the first reading, so the concentration is already in row 1 when the repeat
    // and average rows are made.
    ASSERT_TRUE(t->Grid()->EditCell(1, TevGrid::ROWCOL(conc), QStringLiteral("2.5")));
    for (double v : {0.1, 0.11, 0.12})
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), v), 0);
    // Three readings give rows 1 to 3 and their average gives row 4.
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(t.cellAt(row, conc), QStringLiteral("2.500"));
        // The factor is compared only in the rows that take it over; row 1 is where it comes from.
        // A 1.000 here would mean the later default was used.
        if (row > 1) {
            EXPECT_EQ(t.cellAt(row, factor), QStringLiteral("0.500"));
        }
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridEntryState, ALockedRowKeepsExcludeCommentsAndFactorOpen)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // The readOnly field is the state expected while the row is locked; unlocked, all four cells
    // are expected to be open.
    struct Case {
        const char* column;
        bool readOnly;
    } cases[] = {{"Conc", true}, {"A500", true}, {"Comments", false}, {"Wgt.Factor", false}};
    // Locks first and then unlocks the same row, so the second pass shows that the lock is fully
    // taken back.
    for (const BOOL lock : {TRUE, FALSE}) {
        t->EntryRows().SetRowCellsLocked(QStringLiteral("Std_1"), 1, lock);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            const int col = t->Model().GetColumnTblPos(QLatin1String(c.column));
            const bool readOnly = t->Grid()->ComposeStyleRowCol(1, TevGrid::ROWCOL(col)).GetReadOnly();
            // For Conc this expects read-only under the lock and open after it; for Comments it
            // expects open both times.
            EXPECT_EQ(readOnly, lock && c.readOnly) << lock;
        }
    }
}

TEST(StandardGridEntryState, SinglePointStandardsShowTheirConcentrationReadOnly)
{
    // Both cases carry the same single-point concentration of 2.5; only the calibration type
    // differs. Type 1 shows it as "2.500" and closes the cell, type 0 ignores it and leaves the
    // cell empty and open.
    struct Case {
        int calibration;
        const char* shown;
        bool readOnly;
    } cases[] = {{1, "2.500", true}, {0, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calibration);
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        PhotoTbl::CTableCalibrationData method;
        // The name ties the calibration data to the wavelength column added above, so the two must
        // match.
        method.m_strName = QStringLiteral("A500");
        method.m_nCalibrationType = c.calibration;
        method.m_dSinglePointConc = 2.5;
        t->Automation().AddCalcCurveParams(method);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const int conc = t->Model().GetConcColumnTblPos();
        // Applies the open-row rules to Std_1 once the calibration data is in place. For a
        // single-point method, making the row editable still leaves its concentration closed.
        t->SampleRows().MakeCellsEditable(QStringLiteral("Std_1"), 1);
        EXPECT_EQ(t.cellAt(1, conc), QLatin1String(c.shown));
        EXPECT_EQ(bool(t->Grid()->ComposeStyleRowCol(1, TevGrid::ROWCOL(conc)).GetReadOnly()), c.readOnly);
    }
}

TEST(StandardGridEntryState, AnOpenRowShowsItsEquationValue)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    ASSERT_TRUE(
        t->Grid()->EditCell(1, TevGrid::ROWCOL(t->Model().GetConcColumnTblPos()), QStringLiteral("1.5")));
    // The column comes after the entry: only the row's own rule fills it.
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E1"), TRUE, QString(), QString(), QString()),
              0);
    // SetFormulas is called on the equation column type, so the column found by name is cast to it
    // and checked before use.
    auto* column =
        dynamic_cast<PhotoTbl::CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("E1"), FALSE));
    ASSERT_NE(column, nullptr);
    column->SetFormulas(QStringLiteral("(Conc*2)"), QStringLiteral("Conc*2"));
    const int col = t->Model().GetColumnTblPos(QStringLiteral("E1"));
    // Setting the formula does not calculate anything yet. This check makes sure that the value
    // seen below comes from MakeCellsEditable.
    ASSERT_TRUE(t.cellAt(1, col).isEmpty());
    t->SampleRows().MakeCellsEditable(QStringLiteral("Std_1"), 1);
    // Conc is 1.5 and the formula doubles it, which gives 3.000.
    EXPECT_EQ(t.cellAt(1, col), QStringLiteral("3.000"));
    // A calculated cell stays closed to typing even in a row that has just been made editable.
    EXPECT_TRUE(t->Grid()->ComposeStyleRowCol(1, TevGrid::ROWCOL(col)).GetReadOnly());
}

} // namespace StandardGridEntryStateTesting
