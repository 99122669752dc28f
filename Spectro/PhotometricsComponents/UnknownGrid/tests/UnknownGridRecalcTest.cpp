// The host's method and the table: calibration records (typed only), whole-column equations,
// the columns a curve reads, and row deletion with repeats.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

#include <QSignalSpy>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using PhotoTbl::CTableCalibrationData;
using UnknownGridTest::Table;

namespace UnknownGridRecalcTesting {

// Keeps the first argument of each recorded signal, in the order they were emitted.
QStringList historyOf(const QSignalSpy& spy)
{
    QStringList lines;
    for (const auto& args : spy)
        lines << args[0].toString();
    return lines;
}

// Sets only the name, the type and the units; the remaining fields keep what the constructor gave
// them, so two records made with the same arguments count as unchanged.
CTableCalibrationData record(int type, const char* curve)
{
    CTableCalibrationData r;
    r.m_strName = QString::fromLatin1(curve);
    r.m_nCalibrationType = type;
    r.m_strUnits = QStringLiteral("mg/L");
    return r;
}

// Both cases start from the rows S, S-2, S-Avg, T. Which rows go depends on the acquire mode and
// on the row deleted.
TEST(UnknownGridRecalc, DeletingRowsOfRepeats)
{
    struct Case {
        short acquire;   // 1 instrument, 0 user entry
        int row;         // the row deleted (S-Avg, S-2)
        bool hiddenOnly; // the row stays with its sample, hidden
    } cases[] = {
        {1, 3, false}, // the average: S, S-2 and S-Avg go, T moves up
        {0, 2, true},  // one typed repeat: only hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acquire);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->UserEntry().SetDataAcquireModeHelper(c.acquire);
        t->UnknownAutomation().SetRepeatCount(2);
        for (const char* id : {"S", "T"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        for (double v : {1.0, 3.0})
            t.read(QStringLiteral("A"), QStringLiteral("S"), v);
        ASSERT_EQ(t.cellAt(3, 1), QStringLiteral("S-Avg"));
        // The name is read before the deletion, because another sample may stand in this row
        // afterwards.
        const QString id = t.cellAt(c.row, 1);
        ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(short(c.row), FALSE));
        // One check serves both cases: the name must still be found at its old row if it is only
        // hidden, and must not be found there if the row is gone.
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(id) == c.row, c.hiddenOnly);
        EXPECT_EQ(t->Grid()->IsRowHidden(TevGrid::ROWCOL(c.row)) != FALSE, c.hiddenOnly);
        if (c.hiddenOnly) {
            EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("S"));
        } else {
            // A name that is not in the table is answered with a position below 1.
            for (const char* gone : {"S", "S-2", "S-Avg"})
                EXPECT_LT(t->Model().GetRowPosBySampleIdName(QString::fromLatin1(gone)), 1) << gone;
            EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("T"));
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("T")), 1);
        }
    }
}

TEST(UnknownGridRecalc, RawDataParameters)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    QSignalSpy curve(t.control, &CPhotoTblCtrl::AddedCalCurveParams);
    ASSERT_TRUE(t->Equations().SetCalibrationParameters(record(3, "A")));
    // A record of type 3 hides the Conc column, whereas the type 2 record in the next test leaves
    // it shown.
    EXPECT_FALSE(t->Model().FindColumnByName(QStringLiteral("Conc"), FALSE)->m_bShown);
    EXPECT_EQ(historyOf(history), QStringList{QStringLiteral("Sample - Added Raw Data Parameters")});
    ASSERT_EQ(curve.count(), 1);
    EXPECT_EQ(curve[0][0].toString(), QStringLiteral("A"));
    EXPECT_TRUE(t->UnknownAutomation().HaveCalibrationData());
    EXPECT_EQ(t->CurveColumnName(), QStringLiteral("A"));
    // An unchanged record for a table with a curve changes nothing.
    ASSERT_TRUE(t->Equations().SetCalibrationParameters(record(3, "A")));
    // The counts are still those of the first call, so the second one sent neither signal.
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(curve.count(), 1);
}

// The two records differ in three fields but only two lines are expected: the change of m_nFlag
// from its default is not reported. Each line gives the old and the new value with three decimals.
TEST(UnknownGridRecalc, AChangedKFactorRecordWritesOneLinePerItem)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    CTableCalibrationData first = record(2, "A");
    first.m_dKFactor0 = 1.0;
    first.m_dKFactor1 = 1.0;
    ASSERT_TRUE(t->Equations().SetCalibrationParameters(first));
    EXPECT_TRUE(t->Model().FindColumnByName(QStringLiteral("Conc"), FALSE)->m_bShown);
    // Built after the first record is set, so that only the modification's lines are collected.
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    CTableCalibrationData second = first;
    second.m_dKFactor0 = 2.0;
    second.m_dKFactor1 = 3.0;
    second.m_nFlag = 1;
    ASSERT_TRUE(t->Equations().SetCalibrationParameters(second));
    QStringList lines = historyOf(history);
    // Sorted so that the test does not depend on the order in which the items are written.
    lines.sort();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Sample - Modified Calib. Param. K Factor0 [1.000]->[2.000]"),
                           QStringLiteral("Sample - Modified Calib. Param. K Factor1 [1.000]->[3.000]")}));
    EXPECT_DOUBLE_EQ(t->Model().Calibration().m_dKFactor1, 3.0);
}

// The refusal shows in the result value, 1, and not in the HRESULT, which is S_OK because the
// dispatch call itself worked. The table must be left as it was: no calibration data, and Conc
// still shown.
TEST(UnknownGridRecalc, ARecordPassedInAVariantIsRefused)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    // The form that carried a record's address as a double reference: never read as a record.
    double carrier = 0.0;
    VARIANT arg{};
    arg.vt = VT_BYREF | VT_R8;
    arg.pdblVal = &carrier;
    // One positional argument and no named ones.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result{};
    EXPECT_EQ(t->Invoke(PhotoTbl::DISPID_ADDCALCCURVEPARAMS, DISPATCH_METHOD, &params, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_FALSE(t->UnknownAutomation().HaveCalibrationData());
    EXPECT_TRUE(t->Model().FindColumnByName(QStringLiteral("Conc"), FALSE)->m_bShown);
}

TEST(UnknownGridRecalc, AnUnknownFormulaFailsAndLeavesTheCells)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E"), TRUE, QString(), QString(), QString()),
              0);
    auto* e =
        dynamic_cast<PhotoTbl::CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("E"), FALSE));
    ASSERT_NE(e, nullptr);
    // Set directly on the node, so the formula is first met when the equation is evaluated.
    e->m_strFormula = QStringLiteral("Unknown Formula.");
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    const int pos = t->Model().GetColumnTblPos(QStringLiteral("E"));
    // A recognisable value that the failed calculation would have to overwrite or blank out to be
    // noticed.
    t->Grid()->SetCellText(1, TevGrid::ROWCOL(pos), QStringLiteral("7.000"));
    // Drops whatever the setup reported, so the count below covers the equation alone.
    messages.clear();
    double value = 0.0;
    EXPECT_FALSE(t->Equations().DoCustomEquation(e, value, TRUE));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("UnkCtl: DoCustomEquation()."));
    EXPECT_EQ(t.cellAt(1, pos), QStringLiteral("7.000"));
}

// All three columns are added as wavelength columns and only the kind of Ext is changed, so the
// kind alone keeps it out. The others come back in table order.
TEST(UnknownGridRecalc, TheCurveReadsWavelengthColumnsButNoExternalDataSets)
{
    Table t;
    for (const char* name : {"A", "Ext", "B"})
        t.addWavelength(QString::fromLatin1(name));
    t->Model().FindColumnByName(QStringLiteral("Ext"), FALSE)->m_nColumnKind = 20;
    VARIANT names{};
    t->Equations().GetCurveSourceColumns(&names);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&names), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The names were copied into a string list for the comparison, so the array can be released
    // here.
    VariantClear(&names);
}

// The blank in row 1 with a corrected sample below it gives the clearing something to recalculate:
// without the blank, its deletion could not set off a recalculation of its own, and the single
// signal would show nothing.
TEST(UnknownGridRecalc, RecalculatingTellsTheHostOnceButNotWhileRowsAreCleared)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"B", "S1"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    t->Equations().Recalculate();
    EXPECT_EQ(recalibrated.count(), 1);
    // Deleting the blank recalculates the rows after it; the clearing tells the host once.
    recalibrated.clear();
    t->Automation().ClearAllData(FALSE);
    EXPECT_EQ(recalibrated.count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridRecalcTesting
