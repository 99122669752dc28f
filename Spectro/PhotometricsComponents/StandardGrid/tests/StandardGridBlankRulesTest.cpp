// A blank excluded or included again under the calibration kinds: the standards after it are shown
// without or with its correction, also a locked last row of a single-point calibration and while
// the grid is locked against typing, which stays locked.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

#include <vector>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridBlankRulesTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

// Reads a blank of 0.050 and a standard of 0.250, then excludes the blank and includes it again.
// The standard has to go from 0.200 to 0.250 and back, whatever the calibration kind and whether
// or not the grid is locked.
TEST(StandardGridBlankRules, StandardsAfterAnExcludedBlankAreShownRawUnderEveryCalibration)
{
    struct Case {
        const char* name;
        int calibration; // 0 multi point, 1 single point
        BOOL gridLocked;
    } cases[] = {
        {"multi point", 0, FALSE},
        {"multi point, grid locked", 0, TRUE},
        {"single point", 1, FALSE},
        {"single point, grid locked", 1, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        PhotoTbl::CTableCalibrationData method;
        method.m_strName = QStringLiteral("A500");
        method.m_nCalibrationType = c.calibration;
        method.m_dSinglePointConc = 2.5;
        t->Automation().AddCalcCurveParams(method);
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->Automation().DoBlanks(1);
        for (const char* id : {"Blank1", "Std_1"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        // The blank is read first because it corrects the standards after it: 0.250 - 0.050 =
        // 0.200.
        readA500(t, "Blank1", 0.050, "B");
        readA500(t, "Std_1", 0.250, "S");
        const short row = t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1"));
        ASSERT_EQ(row, 2);
        const int col = t->Model().GetColumnTblPos(QStringLiteral("A500"));
        ASSERT_EQ(t.cellAt(row, col), QStringLiteral("0.200"));
        // The cell must be read-only already at this point, or the case would not show that a
        // recalculation can write into a locked cell.
        ASSERT_TRUE(t->Grid()->ComposeStyleRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col)).GetReadOnly());
        // The grid is locked only after the readings are in, so the lock affects nothing but the
        // recalculation.
        if (c.gridLocked)
            t->Grid()->SetReadOnly(TRUE);
        // The spy is set up after the readings, so it counts just the two recalculations below,
        // one signal each.
        QSignalSpy recalibrated(t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);

        // The first flag excludes the blank, which brings back the raw reading; FALSE in the next
        // call applies the correction again.
        t->BlankCorrections().RecomputeSampleReadings(QStringLiteral("Blank1"), TRUE, TRUE);
        EXPECT_EQ(t.cellAt(row, col), QStringLiteral("0.250"));
        t->BlankCorrections().RecomputeSampleReadings(QStringLiteral("Blank1"), FALSE, TRUE);
        EXPECT_EQ(t.cellAt(row, col), QStringLiteral("0.200"));
        EXPECT_EQ(recalibrated.count(), 2);
        // A recalculation may have to lift the locks to write. Both the grid's lock and the cell's
        // own must be as before once it is done.
        EXPECT_EQ(bool(t->Grid()->IsReadOnly()), bool(c.gridLocked));
        EXPECT_TRUE(t->Grid()->ComposeStyleRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col)).GetReadOnly());
        // The blank's own row keeps its reading in both directions; only the standards after it
        // change.
        EXPECT_EQ(t.cellAt(1, col), QStringLiteral("0.050"));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The blank's repeats 0.04, 0.05 and 0.06 have the mean 0.05, and that one value is taken off
// every row of the standard: 0.24 becomes 0.19, and the average 0.26 becomes 0.21.
TEST(StandardGridBlankRules, AStandardReadWithRepeatsIsCorrectedByTheMeanOfABlanksRepeats)
{
    struct Case {
        const char* name;
        int blanks; // blanks measured
        std::vector<BOOL> exclusions;
        QStringList standard; // Std_1, Std_1-2, Std_1-3, Std_1-Avg
        // The value sent out when the standard's average is formed. Exclusions come later, so it
        // stays 0.21 even where the table ends up showing 0.260.
        double reported;
    } cases[] = {
        {"blanks measured", 1, {}, {"0.190", "0.200", "0.240", "0.210"}, 0.21},
        {"the blank excluded", 1, {TRUE}, {"0.240", "0.250", "0.290", "0.260"}, 0.21},
        {"excluded and included again", 1, {TRUE, FALSE}, {"0.190", "0.200", "0.240", "0.210"}, 0.21},
        {"blanks not measured", 0, {}, {"0.240", "0.250", "0.290", "0.260"}, 0.26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->Automation().DoBlanks(c.blanks);
        t->OwnAutomation().SetRepeatCount(3);
        // The spy starts before the blank is read, so a report for the blank's average would raise
        // the count and fail the test.
        QSignalSpy added(t.control, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
        for (double v : {0.04, 0.05, 0.06})
            readA500(t, "Blank1", v, "B");
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        for (double v : {0.24, 0.25, 0.29})
            readA500(t, "Std_1", v, "S");
        const int col = t->Model().GetColumnTblPos(QStringLiteral("A500"));
        ASSERT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Blank1-Avg")), 4);
        EXPECT_EQ(t.cellAt(4, col), QStringLiteral("0.050"));
        // Only the standard's average is reported, with the value it shows when read.
        ASSERT_EQ(added.count(), 1);
        // The first argument is the row: the blank's set takes rows 1 to 4 and the standard's 5 to
        // 8, with its average last.
        EXPECT_EQ(added.at(0).at(0).toInt(), 8);
        EXPECT_NEAR(added.at(0).at(2).toDouble(), c.reported, 1e-9);
        // The blank is named by its average row, which stands for the whole set. The flags are
        // applied in order, so the last one decides what is shown.
        for (BOOL excluded : c.exclusions)
            t->BlankCorrections().RecomputeSampleReadings(QStringLiteral("Blank1-Avg"), excluded, TRUE);
        const QStringList ids{"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg"};
        for (int i = 0; i < ids.size(); ++i) {
            ASSERT_EQ(t->Model().GetRowPosBySampleIdName(ids[i]), 5 + i);
            EXPECT_EQ(t.cellAt(5 + i, col), c.standard[i]) << ids[i].toStdString();
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Deletes a repeated blank through its average row and then restores it. The standard must lose
// the correction with the blank and regain it when the blank returns.
TEST(StandardGridBlankRules, ADeletedBlankAverageTakesItsRepeatsAndCorrectionAlongUntilRestored)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    t->OwnAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
    for (double v : {0.04, 0.05, 0.06})
        readA500(t, "Blank1", v, "B");
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    for (double v : {0.24, 0.25, 0.29})
        readA500(t, "Std_1", v, "S");
    QSignalSpy deletedBlank(t.control, &PhotoTbl::CPhotoTblCtrl::DeletedBlank);
    // Only the average row is named, but its three repeats go with it. That is why the standard
    // moves up from row 5 to row 1 below.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(
        t->Model().GetRowPosBySampleIdName(QStringLiteral("Blank1-Avg")), TRUE));
    const int col = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    const QStringList ids{"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg"};
    const QStringList raw{"0.240", "0.250", "0.290", "0.260"};
    for (int i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(t->Model().GetRowPosBySampleIdName(ids[i]), i + 1) << ids[i].toStdString();
        EXPECT_EQ(t.cellAt(i + 1, col), raw[i]) << ids[i].toStdString();
    }
    // A position of -1 means that the ID is no longer in the model.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Blank1")), -1);
    EXPECT_EQ(deletedBlank.count(), 1);
    // The blank must also be forgotten as the current one, or standards read later would still be
    // tied to a deleted row.
    EXPECT_TRUE(t->Blanks().BlankManager().GetCurrentBlank().isEmpty());

    // Undone: the blank's rows are back and correct the standard again.
    QSignalSpy restored(t.control, &CStandardGridCtrl::UnDeletedBlank);
    // Row 4 is where the average stood before the deletion. Its repeats return to rows 1 to 3 with
    // it, which pushes the standard back down to row 5.
    t->RowOperations().UnDeleteRowWithRepeats(4, QStringLiteral("Blank1-Avg"));
    const QStringList all{"Blank1", "Blank1-2", "Blank1-3", "Blank1-Avg",
                          "Std_1",  "Std_1-2",  "Std_1-3",  "Std_1-Avg"};
    const QStringList shown{"0.040", "0.050", "0.060", "0.050", "0.190", "0.200", "0.240", "0.210"};
    for (int i = 0; i < all.size(); ++i) {
        ASSERT_EQ(t->Model().GetRowPosBySampleIdName(all[i]), i + 1) << all[i].toStdString();
        EXPECT_EQ(t.cellAt(i + 1, col), shown[i]) << all[i].toStdString();
    }
    // The four rows come back as one blank, so the signal is sent once and not for each row.
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridBlankRules, ABlankKeptByClearingAllCorrectsTheStandardsReadAfterIt)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"Blank1", "Std_1"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    readA500(t, "Blank1", 0.050, "B");
    readA500(t, "Std_1", 0.300, "S");
    // With TRUE the blank's row is kept while the standard is cleared, so the next standard takes
    // row 2.
    t->Automation().ClearAllData(TRUE);
    ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("Blank1"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
    readA500(t, "Std_2", 0.250, "S");
    const int col = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    // The 0.050 of the kept blank still applies to a standard read after the clearing: 0.250 -
    // 0.050 = 0.200. A blank kept only as a visible row would leave 0.250 here.
    EXPECT_EQ(t.cellAt(2, col), QStringLiteral("0.200"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridBlankRulesTesting
