// Deleting selected standards: the rows go at once and the table ends as it would after deleting
// them one by one.
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

#include <vector>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridDeletionTesting {

using StandardGridTest::number;

// Deletes the same selection in two ways, through the control's own DeleteTblRows() and through
// the base class, and expects equal results. deleteSelected() builds a new table for each run and
// returns an Outcome that can be compared part by part. The later tests delete with undo and bring
// rows back with UnDeleteRowWithRepeats(), which takes the former row position and the sample id.
// The order of kIds is the row order, so Blank1 is row 3 and Std_5 is row 6.
const char* const kIds[] = {"Std_1", "Std_2", "Blank1", "Std_3", "Std_4", "Std_5"};

// Six read rows, the third a blank.
void fill(Table& t)
{
    t.addCurveWavelength(QStringLiteral("A500"));
    // Grows by 0.1 a row, from 0.1 to 0.6, so that no two rows are read with the same value and a
    // row in the wrong place shows in the cells.
    double v = 0.1;
    for (const char* id : kIds) {
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        const bool blank = QByteArray(id).startsWith("Blank");
        t->Automation().AddInstrumentData(QStringLiteral("A500"), QLatin1String(id),
                                          QLatin1String(blank ? "B" : "S"), number(500.0), number(v),
                                          QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
        v += 0.1;
    }
}

// Each row is a range of its own and the ranges add up, so {1, 3, 6} leaves unselected rows in
// between.
void select(Table& t, const std::vector<int>& rows)
{
    for (int r : rows) {
        TevGrid::CGXRange range;
        range.SetRows(ROWCOL(r));
        t->Grid()->SelectRange(range, TRUE);
    }
}

// What a deletion leaves behind and tells.
struct Outcome {
    QStringList cells;
    // Positions in the order of kIds, with -1 for a row that is gone.
    std::vector<short> rows;
    QStringList history;
    QStringList deleted;
    bool operator==(const Outcome&) const = default;
};

// With oneByOne the call names the base class, which bypasses the control's own version even if
// the method is virtual. The spies are created after filling and selecting, so they hold only what
// the deletion sends.
Outcome deleteSelected(const std::vector<int>& rows, BOOL undo, bool oneByOne)
{
    Table t;
    fill(t);
    select(t, rows);
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    QSignalSpy deleted(t.control, &CPhotoTblCtrl::DeletedRow);
    // The framework's walk takes the rows one at a time, the grid numbered again after each.
    const BOOL done = oneByOne ? t->RowOperations().CTableRowOperations::DeleteTblRows(0, FALSE, undo, 0)
                               : t->RowOperations().DeleteTblRows(0, FALSE, undo, 0);
    EXPECT_TRUE(done);
    Outcome out;
    // Covers the full grid, empty cells included, so a different number of rows left over also
    // makes the lists differ.
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c)
            out.cells.append(t.cellAt(int(r), int(c)));
    for (const char* id : kIds)
        out.rows.push_back(t->Model().GetRowPosBySampleIdName(QLatin1String(id)));
    for (const auto& h : history)
        out.history.append(h.at(0).toString());
    for (const auto& d : deleted)
        out.deleted.append(d.at(0).toString());
    return out;
}

TEST(StandardGridDeletion, SelectedRowsGoAtOnceAndLeaveWhatDeletingThemOneByOneLeaves)
{
    struct Case {
        std::vector<int> rows;
        BOOL undo;
        // For {2, 4, 5} the rows Std_2, Std_3 and Std_4 go. Std_1 stays at 1, Blank1 moves from 3
        // to 2 and Std_5 from 6 to 3.
        std::vector<short> expectedRows; // of Std_1, Std_2, Blank1, Std_3, Std_4, Std_5
    } cases[] = {
        {{2}, TRUE, {1, -1, 2, 3, 4, 5}},         {{1, 2}, FALSE, {-1, -1, 1, 2, 3, 4}},
        {{2, 4, 5}, TRUE, {1, -1, 2, -1, -1, 3}}, {{3}, TRUE, {1, 2, -1, 3, 4, 5}},
        {{1, 3, 6}, TRUE, {-1, 1, -1, 2, 3, -1}}, {{1, 2, 3, 4, 5, 6}, FALSE, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        TevUtil::ScopedRecordingMessages messages;
        const Outcome batch = deleteSelected(c.rows, c.undo, false);
        // Checked against fixed numbers, since comparing the two runs alone would not notice an
        // error they share.
        EXPECT_EQ(batch.rows, c.expectedRows);
        const Outcome single = deleteSelected(c.rows, c.undo, true);
        EXPECT_EQ(batch.cells, single.cells);
        EXPECT_EQ(batch.history, single.history);
        EXPECT_EQ(batch.deleted, single.deleted);
        // With undo each deleted row is announced once; without it none is.
        EXPECT_EQ(batch.deleted.size(), c.undo ? qsizetype(c.rows.size()) : 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

LONG readOne(Table& t, const char* sample, double value, const char* type = "S")
{
    return t->Automation().AddInstrumentData(QStringLiteral("A500"), QLatin1String(sample),
                                             QLatin1String(type), number(500.0), number(value),
                                             QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// Rows without an id are skipped, so empty rows in the grid do not affect the comparison.
QStringList shownIds(const Table& t)
{
    QStringList ids;
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        if (const QString id = t.cellAt(int(r), 1); !id.isEmpty())
            ids.append(id);
    return ids;
}

TEST(StandardGridDeletion, ADeletedAverageComesBackWithItsRepeatsAndStatisticsRowInOrder)
{
    struct Case {
        SHORT distribution; // 0 none, 1 SD, 2 SEM
        QStringList rows;
    } cases[] = {
        {1, {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg", "Std_1-SD", "Std_2"}},
        {2, {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg", "Std_1-SEM", "Std_2"}},
        {0, {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg", "Std_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distribution);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(3);
        t->TitledAutomation().SetStandardDistribution(c.distribution);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        // All three readings name Std_1. The table itself makes the rows for the second and third
        // repeat, the average and, if chosen, the statistics.
        for (double v : {0.100, 0.110, 0.120})
            readOne(t, "Std_1", v);
        const short averageRow = t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1-Avg"));
        ASSERT_EQ(averageRow, 4);
        // Added after the group is complete, so it stands behind it and shows whether the restored
        // rows return in front of it.
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
        const QStringList before = shownIds(t);
        ASSERT_EQ(before, c.rows);
        const QString averageText = t.cellAt(4, t->Model().GetColumnTblPos(QStringLiteral("A500")));

        // Deleting the average takes its repeats and its statistics row along, so Std_2 is the
        // only id left.
        ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(averageRow, TRUE));
        ASSERT_EQ(shownIds(t), QStringList{QStringLiteral("Std_2")});
        // The position is the one from before the deletion, 4, although the table now shows a
        // single standard.
        t->RowOperations().UnDeleteRowWithRepeats(averageRow, QStringLiteral("Std_1-Avg"));
        EXPECT_EQ(shownIds(t), c.rows);
        // Model positions count from 1 and the list from 0, hence i + 1.
        for (int i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(c.rows[i]), i + 1) << c.rows[i].toStdString();
        EXPECT_EQ(t.cellAt(4, t->Model().GetColumnTblPos(QStringLiteral("A500"))), averageText);
        // Asking again for a row that is back changes nothing.
        t->RowOperations().UnDeleteRowWithRepeats(averageRow, QStringLiteral("Std_1-Avg"));
        EXPECT_EQ(shownIds(t), c.rows);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridDeletion, ARestoredBlankIsAnnouncedWithItsRow)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    for (const char* id : {"Blank1", "Std_1"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    readOne(t, "Blank1", 0.05, "B");
    readOne(t, "Std_1", 0.25);
    // Std_1 moves up to row 1, the place the blank must take back.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(1, TRUE));
    ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1"));
    // Created after the deletion, so it counts only announcements made by the two restores.
    QSignalSpy restored(t.control, &CStandardGridCtrl::UnDeletedBlank);
    t->RowOperations().UnDeleteRowWithRepeats(1, QStringLiteral("Blank1"));
    EXPECT_EQ(shownIds(t), (QStringList{QStringLiteral("Blank1"), QStringLiteral("Std_1")}));
    EXPECT_EQ(t.cellAt(1, t->Model().GetColumnTblPos(QStringLiteral("A500"))), QStringLiteral("0.050"));
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored.at(0).at(0).toString(), QStringLiteral("Blank1"));
    // The second argument is the row at which the blank stands again.
    EXPECT_EQ(restored.at(0).at(1).toInt(), 1);
    // A standard that comes back announces no blank.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(2, TRUE));
    t->RowOperations().UnDeleteRowWithRepeats(2, QStringLiteral("Std_1"));
    // The standard returns with the 0.25 it was read with: DoBlanks() is not called in this test,
    // and the blank takes nothing off.
    EXPECT_EQ(t.cellAt(2, t->Model().GetColumnTblPos(QStringLiteral("A500"))), QStringLiteral("0.250"));
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridDeletionTesting
