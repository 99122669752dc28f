// Clearing the rows with and without the leading blank, and the history of changed calibration
// settings.
#include "UnknownGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ParameterHistory.h"

#include <QSignalSpy>

using namespace UnknownGrid;
using PhotoTbl::CHistoryItemList;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

// Each case gets its own table, so nothing carries over between the three combinations. A row
// survives only when the blank was added first and the flag is TRUE. With S1 as the first row,
// asking to keep the blank still empties the table.
TEST(UnknownGridClear, ClearingKeepsOnlyALeadingBlankWhenAsked)
{
    struct Case {
        bool blankFirst;
        BOOL keepBlank;
        QStringList left;
    } cases[] = {
        {true, TRUE, {QStringLiteral("Blank1")}},
        {true, FALSE, {}},
        {false, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blankFirst << c.keepBlank);
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->TitledAutomation().SetMeasuringMode(2);
        t->Automation().DoBlanks(1);
        // The blank has to go in before S1 and S2 to become the first row, and its reading of 0.1
        // is what the later correction check relies on.
        if (c.blankFirst) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
            t.read(QStringLiteral("A"), QStringLiteral("Blank1"), 0.1, "B");
        }
        for (const char* id : {"S1", "S2"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        // S2 stays unread, so the clearing has to remove a row with a reading as well as one
        // without.
        t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
        // Both spies are attached after the rows and the readings are in place, so their counts
        // cover the clearing alone.
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
        t->Automation().ClearAllData(c.keepBlank);
        QStringList left;
        t->Model().GetSampleIdNames(left);
        EXPECT_EQ(left, c.left);
        // The readings of the samples are gone by now, so measured data can remain only through
        // the kept blank and its own reading.
        EXPECT_EQ(t->Automation().HaveMeasuredData(), !c.left.isEmpty());
        // The clearing is recorded last (a deleted blank row records its own deletion first).
        ASSERT_GE(history.count(), 1);
        // The comparison is exact: the doubled space before "Row" and the space at the end belong
        // to the expected text.
        EXPECT_EQ(history.last()[0].toString(), QStringLiteral("Sample - Cleared All  Row Data "));
        EXPECT_EQ(recalibrated.count(), 1);
        if (!c.left.isEmpty()) {
            EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("Blank1"));
            EXPECT_EQ(t.cell(QStringLiteral("Blank1"), QStringLiteral("A")), QStringLiteral("0.100"));
            // The next reading after the kept blank is still corrected by it.
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S3")), 0);
            t.read(QStringLiteral("A"), QStringLiteral("S3"), 0.5);
            // The blank's 0.1 is taken off the new reading: 0.5 - 0.1 gives 0.400. A blank row
            // that kept its text but lost its effect would show 0.500 here.
            EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("A")), QStringLiteral("0.400"));
        }
    }
}

// The keep flag is TRUE but there is no row to keep or remove, so the call must stay silent in the
// history.
TEST(UnknownGridClear, AnEmptyTableWritesNoHistory)
{
    Table t;
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    t->Automation().ClearAllData(TRUE);
    EXPECT_EQ(history.count(), 0);
}

// Items are set in the order 27, 33, 2 but the lines are expected in the order 2, 27, 33, so they
// follow the item number and not the order of insertion. Item 33 shows its codes as words: 16
// becomes "1st Order" and 17 becomes "2nd Order".
TEST(UnknownGridClear, ParameterHistoryLines)
{
    CHistoryItemList earlier, changes;
    earlier.SetAt(27, QStringLiteral("1.000"));
    changes.SetAt(27, QStringLiteral("2.500"));
    earlier.SetAt(33, QStringLiteral("16"));
    changes.SetAt(33, QStringLiteral("17"));
    earlier.SetAt(2, QStringLiteral("mg/L"));
    changes.SetAt(2, QStringLiteral("g/L"));
    changes.SetAt(22, QString()); // nothing before or after: no line
    EXPECT_EQ(ParameterHistoryLines(earlier, changes),
              (QStringList{QStringLiteral("Calib. Param. [mg/L]->[g/L]"),
                           QStringLiteral("Calib. Param. K Factor1 [1.000]->[2.500]"),
                           QStringLiteral("Calib. Param. [1st Order]->[2nd Order]")}));
}

// The cases cover the ways a label is built: the text alone (0), fixed words with an empty text (5
// and 13), words chosen by the text (24), and words placed before the text, with a space for item
// 26 and none for item 31. Item 19 with an empty text gives an empty label.
TEST(UnknownGridClear, CalibrationItemLabels)
{
    struct Case {
        int item;
        const char* text;
        const char* label;
    } cases[] = {
        {0, "Method1", "Method1"},
        {5, "", "Single Point"},
        {13, "", "Std Dev"},
        {24, "1", "Zero Intercept On"},
        {24, "0", "Zero Intercept Off"},
        {26, "2", "K Factor0 2"},
        {31, "5", "Single point conc value5"},
        {19, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationItemLabel(c.item, QString::fromLatin1(c.text)), QString::fromLatin1(c.label))
            << c.item;
}

// Both settings are copies, so the table's own calibration is not edited. The new settings are
// passed first and the earlier ones second; swapping them would turn the line into
// [2.000]->[1.000].
TEST(UnknownGridClear, NewCalibrationSettingsReachTheHistoryWithTheirEarlierValues)
{
    Table t;
    PhotoTbl::CTableCalibrationData before = t->Model().Calibration(), after = before;
    // Setting the factor in both copies fixes the earlier value as well, whatever the table starts
    // with, and leaves this as the one difference, hence one history line.
    before.m_dKFactor0 = 1.0;
    after.m_dKFactor0 = 2.0;
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    t->History().ReportCalibrationChanges(after, before);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history[0][0].toString(),
              QStringLiteral("Sample - Modified Calib. Param. K Factor0 [1.000]->[2.000]"));
}

// Data-set calculation and external data-set columns hold only what the cleared samples brought:
// they leave the table, the other columns keep their order, and the next sample's repeats count
// from the first.
TEST(UnknownGridClear, ClearingRemovesDataSetColumnsAndRestartsRepeats)
{
    // This table has no blank, so both values of the flag must lead to the same result.
    for (BOOL keepBlank : {TRUE, FALSE}) {
        SCOPED_TRACE(keepBlank);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t.addWavelength(QStringLiteral("Ext"));
        // The kind is written straight into the node, which makes an ordinary wavelength column
        // count as an external data-set column.
        t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE)->m_nColumnKind = 20;
        ASSERT_EQ(
            t->Automation().AddEquationColumn(QStringLiteral("Set"), TRUE, QString(), QString(), QString()),
            0);
        auto* set = dynamic_cast<PhotoTbl::CEquationColNode*>(
            t->Model().FindColumnByName(QStringLiteral("Set"), FALSE));
        ASSERT_NE(set, nullptr);
        // Only Set is turned into a data-set calculation. Twice keeps the kind it was made with
        // and must survive, which shows that being an equation column is not enough to be removed.
        set->m_nEquationKind = PhotoTbl::CEquationColNode::kindDataSet;
        ASSERT_EQ(
            t->Automation().AddEquationColumn(QStringLiteral("Twice"), TRUE, QString(), QString(), QString()),
            0);
        t->UnknownAutomation().SetRepeatCount(2);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
        t.read(QStringLiteral("A"), QStringLiteral("S"), 0.5); // one repeat of two
        t->Automation().ClearAllData(keepBlank);
        EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Ext"), TRUE), nullptr);
        EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("Set"), TRUE), nullptr);
        for (const char* name : {"A", "Twice"}) {
            // The model's position and the header text in grid row 0 have to agree after the
            // removed columns have closed up.
            const short pos = t->Model().GetColumnTblPos(QString::fromLatin1(name));
            ASSERT_GE(pos, 1) << name;
            EXPECT_EQ(t.cellAt(0, pos), QString::fromLatin1(name));
        }
        auto* a = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QStringLiteral("A"), FALSE));
        ASSERT_NE(a, nullptr);
        // The clearing came after one repeat of two. A count left at 1 would make the next
        // sample's first reading pass for its second repeat.
        EXPECT_EQ(a->m_nRepeatsReceived, 0);
        // The next sample's two repeats give its average.
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("T")), 0);
        t.read(QStringLiteral("A"), QStringLiteral("T"), 1.0);
        t.read(QStringLiteral("A"), QStringLiteral("T"), 3.0);
        // (1.0 + 3.0) / 2 gives 2.000, so both readings of T went into one group.
        EXPECT_EQ(t.cell(QStringLiteral("T-Avg"), QStringLiteral("A")), QStringLiteral("2.000"));
    }
}
