// A blank waiting, while its rows come back one by one, for its statistics row before it corrects
// the standards again is remembered by its own table: another table's statistics row neither
// applies nor takes it.
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "StandardGridTestSupport.h"

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridBlankPerTableTesting {

void read(Table& t, const char* sample, double value, const char* type)
{
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    y.dblVal = value;
    t->Automation().AddInstrumentData(QStringLiteral("A500"), QLatin1String(sample), QLatin1String(type), x,
                                      y, QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// A blank and a standard, each read three times, with their averages and SD rows.
void fill(Table& t)
{
    t.addCurveWavelength(QStringLiteral("A500"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    t->OwnAutomation().SetRepeatCount(3);
    t->SetStatisticsRowSetting(PhotoTbl::statsStdDev);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
    for (double v : {0.04, 0.05, 0.06})
        read(t, "Blank1", v, "B");
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    for (double v : {0.24, 0.25, 0.29})
        read(t, "Std_1", v, "S");
}

QStringList standardCells(const Table& t)
{
    const int col = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    QStringList cells;
    for (const char* id : {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg"})
        cells << t.cellAt(t->Model().GetRowPosBySampleIdName(QLatin1String(id)), col);
    return cells;
}

TEST(StandardGridBlankPerTable, ABlankAwaitingItsStatisticsRowIsNotTakenByAnotherTable)
{
    const QStringList raw{"0.240", "0.250", "0.290", "0.260"};
    const QStringList corrected{"0.190", "0.200", "0.240", "0.210"};
    for (const bool otherTableInBetween : {false, true}) {
        SCOPED_TRACE(otherTableInBetween ? "another table's SD row shown in between" : "one table");
        TevUtil::ScopedRecordingMessages messages;
        Table first, second;
        fill(first);
        fill(second);
        const QString sd = PhotoTbl::StatisticsName(QStringLiteral("Blank1"), true);
        ASSERT_EQ(first->Model().GetRowPosBySampleIdName(sd), 5);
        ASSERT_EQ(standardCells(first), corrected);

        ASSERT_TRUE(first->RowOperations().DeleteTblRowsWithUndo(4, TRUE));
        ASSERT_EQ(standardCells(first), raw);
        // The blank's rows come back up to its average: the blank waits for its SD row.
        const QStringList rows{"Blank1", "Blank1-2", "Blank1-3", "Blank1-Avg"};
        for (int i = 0; i < rows.size(); ++i)
            first->Undo().UnDeleteRowToTable(rows[i], short(i + 1),
                                             i < 3 ? short(PhotoTbl::sampleBlankRepeat)
                                                   : PhotoTbl::kBlankAverageType);
        ASSERT_EQ(first->Model().GetRowPosBySampleIdName(QStringLiteral("Blank1-Avg")), 4);
        EXPECT_EQ(standardCells(first), raw);

        if (otherTableInBetween) {
            second->RefreshSampleRow(sd);
            EXPECT_EQ(standardCells(second), corrected);
        }
        first->Undo().UnDeleteRowToTable(sd, 5, PhotoTbl::sampleStdDev);
        ASSERT_EQ(first->Model().GetRowPosBySampleIdName(sd), 5);
        EXPECT_EQ(standardCells(first), corrected);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace StandardGridBlankPerTableTesting
