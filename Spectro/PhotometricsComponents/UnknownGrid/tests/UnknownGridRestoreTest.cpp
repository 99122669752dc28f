// A deleted row put back: an average with its repeats and spread row, a single row, a blank that
// corrects its rows again, and the cells each column shows for the row.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

#include <QSignalSpy>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridRestoreTesting {

// One expected grid row as its displayed texts; an empty string means the cell must show nothing.
struct Shown {
    const char* id;
    const char* type;
    const char* reading;
};

// Compares the list with the grid from row 1 down, so rows[0] belongs to grid row 1. Rows beyond
// the end of the list are not looked at.
void expectShown(const Table& t, const std::vector<Shown>& rows)
{
    const int type = t->Model().GetTypeColumnTblPos(), a = t->Model().GetColumnTblPos(QStringLiteral("A"));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(t.cellAt(int(i + 1), 1), QString::fromLatin1(rows[i].id));
        EXPECT_EQ(t.cellAt(int(i + 1), type), QString::fromLatin1(rows[i].type));
        EXPECT_EQ(t.cellAt(int(i + 1), a), QString::fromLatin1(rows[i].reading));
        // The lookup by ID has to agree with the grid: rows move on delete and restore, and a
        // stale lookup would send later calls to the wrong row although the cells look right.
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QString::fromLatin1(rows[i].id)), int(i + 1));
    }
}

TEST(UnknownGridRestore, AnAverageComesBackWithItsRepeatsAndSpreadRow)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    // With a repeat count of 2, adding S alone is enough: its second reading goes to S-2, and the
    // average and spread rows follow. For 1.0 and 3.0 the mean is 2.000 and the sample deviation
    // is sqrt((1 + 1) / 1) = 1.414.
    t->UnknownAutomation().SetRepeatCount(2);
    t->TitledAutomation().SetStandardDistribution(1);
    for (const char* id : {"S", "T"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    for (double v : {1.0, 3.0})
        t.read(QStringLiteral("A"), QStringLiteral("S"), v);
    const std::vector<Shown> before = {{"S", "Unk-Repeat", "1.000"},
                                       {"S-2", "Unk-Repeat", "3.000"},
                                       {"S-Avg", "Average", "2.000"},
                                       {"S-SD", "Std-Dev", "1.414"},
                                       {"T", "", ""}};
    expectShown(t, before);
    // Row 3 is S-Avg. Deleting the average takes its repeats and spread row along, four rows in
    // all, which is why T is then found in row 1.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(3, FALSE));
    ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("T"));
    t->RowOperations().UnDeleteRowWithRepeats(3, QStringLiteral("S-Avg"));
    expectShown(t, before);
    // Asking again for a row that is back changes nothing.
    t->RowOperations().UnDeleteRowWithRepeats(3, QStringLiteral("s-avg"));
    // The second request spells the ID in lower case, so it has to be matched without regard to
    // case. A group inserted twice would push T down from row 5.
    expectShown(t, before);
}

TEST(UnknownGridRestore, ABlankCorrectsItsRowsAgain)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->SetCurveColumnName(QStringLiteral("A"));
    t->Automation().DoBlanks(1);
    for (const char* id : {"B", "S1"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    // The blank's 0.1 is taken off the reading: 0.5 - 0.1 = 0.400.
    ASSERT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.400"));
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(1, FALSE));
    // Without its blank the row shows the uncorrected reading again, so the correction must not
    // have replaced the stored value.
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.500"));
    // Created after the first readings, so the count below covers the restore alone.
    QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
    t->RowOperations().UnDeleteRowWithRepeats(1, QStringLiteral("B"));
    expectShown(t, {{"B", "Blank", "0.100"}, {"S1", "Unknown", "0.400"}});
    EXPECT_TRUE(t->Equations().IsBlankRow(1));
    // The restored blank's reading reaches the host as a reading of the row.
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toInt(), 1);
    // The signal carries the blank's own reading of 0.1, which is also what its cell shows.
    EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 0.1);
}

TEST(UnknownGridRestore, EachColumnShowsWhatTheRowCarries)
{
    struct Case {
        short acquire;    // 1 instrument, 0 user entry
        const char* conc; // the concentration cell of a row read without a concentration
    } cases[] = {{1, "*****"}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acquire);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->UserEntry().SetDataAcquireModeHelper(c.acquire);
        for (const char* id : {"S1", "S2"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
        const QString comments = t->Automation().GetCommentsColName();
        ASSERT_EQ(t->Automation().AddData(comments, QStringLiteral("S1"),
                                          Platform::Com::Variant::fromString(QStringLiteral("ok"))),
                  0);
        ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(1, FALSE));
        t->RowOperations().UnDeleteRowWithRepeats(1, QStringLiteral("S1"));
        EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.500"));
        EXPECT_EQ(t.cell(QStringLiteral("S1"), comments), QStringLiteral("ok"));
        // S1 was read without a concentration, so this cell depends on the acquire mode alone:
        // stars for instrument data, empty for user entry. A restore that writes one fixed
        // placeholder fails one of the two cases.
        EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("Conc")), QString::fromLatin1(c.conc));
        EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("S2"));
    }
}

TEST(UnknownGridRestore, TheRowsBelowARestoredRowStay)
{
    // S2 and S3 listed but not read yet below the deleted rows, then the empty entry row.
    const char* deletions[] = {"Blank1", "S1-Avg"};
    // Blank1 is a single row above everything else; S1-Avg stands for the group of five rows from
    // S1 to S1-SD.
    for (const char* deleted : deletions) {
        SCOPED_TRACE(deleted);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.fillShowcase();
        for (const char* id : {"S2", "S3"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        // The grid's sample IDs, row by row.
        const auto rows = [&t] {
            // Reads every grid row including the empty entry row, which is why the joined text
            // ends in a comma.
            QStringList ids;
            for (int r = 1; r <= int(t->Grid()->GetRowCount()); ++r)
                ids << t.cellAt(r, 1);
            return ids.join(u',').toStdString();
        };
        const std::string before = rows();
        // The entry row is the last one, row 9 here. S4 must later land in this very row, which
        // shows that the restore neither added a spare row nor used up the entry row.
        const int emptyRow = int(t->Grid()->GetRowCount());
        ASSERT_EQ(before, "Blank1,S1,S1-2,S1-3,S1-Avg,S1-SD,S2,S3,");
        const QString id = QString::fromLatin1(deleted);
        // Taken before the deletion, because the lookup answers -1 once the row is gone and the
        // restore needs the old position.
        const short row = t->Model().GetRowPosBySampleIdName(id);
        ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(row, FALSE));
        ASSERT_EQ(t->Model().GetRowPosBySampleIdName(id), -1);
        t->RowOperations().UnDeleteRowWithRepeats(row, id);
        EXPECT_EQ(rows(), before);
        // The entry row takes the next sample as before.
        EXPECT_EQ(t->Automation().AddRow(QStringLiteral("S4")), 0);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S4")), emptyRow);
    }
}

} // namespace UnknownGridRestoreTesting
